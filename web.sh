#!/usr/bin/env bash
# The game in a phone's browser: installs what is missing, builds the
# WebAssembly game into build-web/ and serves it.
#
#   ./web.sh                     build, then serve on http://127.0.0.1:8700/
#   ./web.sh --host 0.0.0.0      serve to phones on the same network too
#   ./web.sh --port 8080         another port
#   ./web.sh --build-only        build and stop
#   ./web.sh --test              build and run the browser test
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
source scripts/web_libs.sh

host=127.0.0.1
port=8700
mode=serve
while [ $# -gt 0 ]; do
    case "$1" in
        --host) host="${2:?--host needs an address}"; shift 2 ;;
        --port) port="${2:?--port needs a number}"; shift 2 ;;
        --build-only) mode=build; shift ;;
        --test) mode=test; shift ;;
        -h|--help) sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) echo "web.sh: unknown option $1 (see ./web.sh --help)" >&2; exit 2 ;;
    esac
done

stepstone_web_build
case "$mode" in
    build) echo "stepstone: the web game is in build-web/app/" ;;
    test) stepstone_web_test ;;
    serve) exec node web/serve.mjs --root build-web/app --host "$host" --port "$port" ;;
esac

#!/usr/bin/env bash
# `cmake --install` of the build given as $1 into a scratch folder, then the
# checks every installed copy must pass.
set -euo pipefail
build="$1"
here="$(cd "$(dirname "$0")" && pwd)"
stage="$(mktemp -d "${TMPDIR:-/tmp}/stepstone-install-XXXXXX")"
trap 'rm -rf "$stage"' EXIT
cmake --install "$build" --prefix "$stage/usr" >/dev/null
bash "$here/../../scripts/check-installed.sh" "$stage/usr" 10

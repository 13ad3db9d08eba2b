#!/usr/bin/env bash
# Installs what is missing, builds, and plays. Without a display it plays a few
# seconds headless and writes a screenshot instead of opening a window.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
stepstone_install_deps
stepstone_build
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec ./build/app/stepstone "$@"
fi
shot="$(pwd)/build/stepstone-screenshot.png"
echo "stepstone: no display found; playing headless and writing a screenshot"
# A look at the game without a display is no game of the player's: it leaves
# the saved progress alone unless a save file is named.
store=(--in-memory)
for arg in "$@"; do
    case "$arg" in --save | --save=* | --in-memory) store=() ;; esac
done
./build/app/stepstone --headless --frames 300 --screenshot "$shot" "${store[@]}" "$@"
echo "stepstone: screenshot written to $shot"

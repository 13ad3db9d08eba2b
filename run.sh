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
./build/app/stepstone --headless --frames 300 --screenshot "$shot" "$@"
echo "stepstone: screenshot written to $shot"

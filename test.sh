#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the desktop suite,
# then the web build and its browser test.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
stepstone_install_deps
stepstone_build
(cd build && ctest --output-on-failure -j "$(nproc)" --timeout 300 "$@")
# The same game built for the browser, played by touch in headless Chromium.
source scripts/web_libs.sh
stepstone_web_build
stepstone_web_test

#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
stepstone_install_deps
stepstone_build
cd build
ctest --output-on-failure -j "$(nproc)" --timeout 300 "$@"

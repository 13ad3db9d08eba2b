#!/usr/bin/env bash
# The long kill -9 durability run of the saved-progress store: a child writes
# frames of progress and is killed at random moments; after every kill the
# store must open and hold every frame the child acknowledged.
#   scripts/kill-test.sh [KILLS (default 300)] [SEED (default: the time)]
# Prints "store kill test: survived K of N kills ..." and fails unless K = N.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
stepstone_install_deps
stepstone_build >/dev/null
kills="${1:-300}"
seed="${2:-$(date +%s)}"
exec build/tests/services/store_kill_harness --kills "$kills" --seed "$seed" --max-delay-ms 1500

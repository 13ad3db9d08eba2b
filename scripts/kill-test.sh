#!/usr/bin/env bash
# The long kill -9 durability run of the saved-progress store.
#   scripts/kill-test.sh [KILLS (default 300)] [GAME_KILLS (default 50)] [SEED (default: the time)]
# 1. A child writes frames of progress and is killed at random moments; after
#    every kill the store must open and hold exactly the frames the child
#    acknowledged (build/tests/services/store_kill_harness).
# 2. The game itself plays headless (the built-in player) on one save and is
#    killed at random moments; after every kill the save must open without a
#    word, pass SQLite's integrity check, and its dice-press counter (kept
#    over all runs) must never go back.
# Prints how many kills each part survived and fails unless all did.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
stepstone_install_deps
stepstone_build >/dev/null
kills="${1:-300}"
game_kills="${2:-50}"
seed="${3:-$(date +%s)}"
harness=build/tests/services/store_kill_harness

status=0
"$harness" --kills "$kills" --seed "$seed" --max-delay-ms 1500 || status=1

scripts/game-kill-check.sh build "$game_kills" "$seed" || status=1
exit "$status"

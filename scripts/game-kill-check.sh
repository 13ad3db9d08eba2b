#!/usr/bin/env bash
# The playing game killed at random moments: the built-in player plays headless
# on one save and is killed with SIGKILL; after every kill the save must open
# without a word, pass SQLite's integrity check, and its dice-press counter
# (kept over all runs) must never go back.
#   scripts/game-kill-check.sh BUILD_DIR KILLS SEED [MAX_DELAY_S (default 3)]
# Used by scripts/kill-test.sh (long run) and by the test suite (a short one).
set -euo pipefail
build="${1:?build folder}"
kills="${2:?number of kills}"
seed="${3:?seed}"
max_delay="${4:-3}"
game="$build/app/stepstone"
harness="$build/tests/services/store_kill_harness"

dir="$(mktemp -d "${TMPDIR:-/tmp}/stepstone-game-kill-XXXXXX")"
trap 'rm -rf "$dir"' EXIT
save="$dir/progress.db"
RANDOM=$((seed % 32768))
survived=0
last=0
status=0
for ((k = 1; k <= kills; ++k)); do
    "$game" --headless --autoplay 400 --seed "$k" --save "$save" >/dev/null 2>&1 &
    pid=$!
    sleep "$((RANDOM % max_delay)).$((RANDOM % 1000))"
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    if presses="$("$harness" --check "$save" DicePress)" && [ "$presses" -ge "$last" ]; then
        survived=$((survived + 1))
        last="$presses"
    else
        echo "game kill $k: the save did not hold (dice presses ${presses:-?}, before $last)" >&2
        status=1
        break
    fi
done
echo "game kill test: survived $survived of $kills kills of the playing game ($last dice presses saved)"
exit "$status"

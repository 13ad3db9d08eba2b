#!/usr/bin/env bash
# The pace of the first hour: the guided player plays the objective chain on
# several seeds at once (each on a fresh progress in memory) and the turns each
# objective began and ended are gathered into one table.
#
# usage: scripts/pace.sh [TURNS] [SEED...]   (default: 300 turns, seeds 1 to 5)
# Needs a built build/app/stepstone. Prints a Markdown table and a line of
# figures per seed; the per-seed logs stay in $PACE_DIR (default a temporary folder).
set -euo pipefail
cd "$(dirname "$0")/.."
turns="${1:-300}"
shift || true
seeds=("$@")
[ ${#seeds[@]} -gt 0 ] || seeds=(1 2 3 4 5)
bin=./build/app/stepstone
[ -x "$bin" ] || { echo "pace.sh: build first: $bin is missing" >&2; exit 1; }
dir="${PACE_DIR:-$(mktemp -d)}"
mkdir -p "$dir"

status=0
# PACE_REUSE=1 only redraws the table from the logs already in $PACE_DIR.
if [ -z "${PACE_REUSE:-}" ]; then
    pids=()
    for s in "${seeds[@]}"; do
        "$bin" --headless --autoplay "$turns" --guided --pace --seed "$s" >"$dir/seed$s.txt" 2>&1 &
        pids+=($!)
    done
    for i in "${!pids[@]}"; do
        if ! wait "${pids[$i]}"; then
            echo "pace.sh: seed ${seeds[$i]} stopped early: $(tail -n 1 "$dir/seed${seeds[$i]}.txt")" >&2
            status=1
        fi
    done
fi

# One column per seed: "began-ended (turns)".
header="| # | objective |"
rule="|---|---|"
for s in "${seeds[@]}"; do
    header+=" seed $s |"
    rule+="---|"
done
echo "$header"
echo "$rule"
awk -F' \\| ' -v n="${#seeds[@]}" '
    FNR == 1 { file++ }
    /^pace: \| [0-9]+ \|/ {
        idx = $2
        name[idx] = $3
        took = $6; sub(/ \|$/, "", took)
        cell = ($4 == "-" ? "not begun" : ($5 == "-" ? $4 "-" : $4 "-" $5 " (" took ")"))
        row[idx, file] = cell
        if (idx + 0 > last) last = idx + 0
    }
    END {
        for (i = 1; i <= last; i++) {
            line = "| " i " | " name[i] " |"
            for (f = 1; f <= n; f++) line = line " " row[i, f] " |"
            print line
        }
    }' $(for s in "${seeds[@]}"; do echo "$dir/seed$s.txt"; done)
echo
for s in "${seeds[@]}"; do
    f="$dir/seed$s.txt"
    echo "- seed $s: $(grep '^guided:' "$f" | sed 's/^guided: //'); $(grep '^pace: first purchase' "$f" | sed 's/^pace: //')"
    echo "  $(grep '^pace: features:' "$f" | sed 's/^pace: //')"
done
exit $status

#!/usr/bin/env bash
# Long seeded fuzzing runs of the island file and the saved progress, built
# with AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/, as
# scripts/sanitize.sh makes it), so that a crash or a bad read is found too.
#   scripts/fuzz.sh [island inputs] [save inputs] [seed]
# Each run prints what it tried and what it found; the script fails on any finding.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
islands="${1:-20000}"
saves="${2:-1000}"
seed="${3:-$(date +%s)}"
STEPSTONE_SANITIZE_BUILD_ONLY=1 "$root/scripts/sanitize.sh"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:halt_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
fuzz="$root/build-asan/tests/fuzz/stepstone_fuzz"
status=0
"$fuzz" island "$islands" "$seed" || status=$?
"$fuzz" save "$saves" "$seed" || status=$?

# Coverage-guided: libFuzzer on the island file's checks, where clang is there.
seconds="${STEPSTONE_LIBFUZZER_SECONDS:-120}"
if command -v clang++ >/dev/null 2>&1; then
    lf="$root/build-libfuzzer"
    flags="-fsanitize=address,undefined -fno-sanitize-recover=all -g1"
    cmake -S "$root" -B "$lf" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DSTEPSTONE_BENCH=OFF \
        -DSTEPSTONE_LIBFUZZER=ON -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
        -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
    cmake --build "$lf" -j "${STEPSTONE_JOBS:-$(nproc)}" --target island_libfuzzer
    corpus="$lf/island-corpus"
    mkdir -p "$corpus"
    cp "$root/content/island.json" "$corpus/"
    "$lf/tests/fuzz/island_libfuzzer" -max_total_time="$seconds" -seed="$seed" \
        -print_final_stats=1 "$corpus" || status=$?
else
    echo "fuzz.sh: no clang++ here; the coverage-guided run is skipped"
fi
exit "$status"

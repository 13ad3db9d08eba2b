#!/usr/bin/env bash
# Builds what the test suite runs with AddressSanitizer and
# UndefinedBehaviorSanitizer in its own folder (build-asan/, nothing shared with
# build/) and runs every test under them. Any report fails the run: both
# sanitizers stop at the first finding instead of printing and going on.
#   scripts/sanitize.sh [ctest arguments...]
# STEPSTONE_JOBS sets the parallelism (default: the cores this process may use),
# STEPSTONE_SANITIZE_BUILD the folder.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/deps.sh"
stepstone_install_deps

started=$SECONDS
report_time() {
    local took=$((SECONDS - started))
    echo "sanitize.sh: $1 after $((took / 60)) min $((took % 60)) s (${jobs} jobs)"
}
jobs="${STEPSTONE_JOBS:-$(nproc)}"
build="${STEPSTONE_SANITIZE_BUILD:-$root/build-asan}"
sanitizers="-fsanitize=address,undefined,float-cast-overflow"
# -O1 keeps the build and the run short; -g1 is enough for file:line in a report.
flags="$sanitizers -fno-sanitize-recover=all -fno-omit-frame-pointer -D_GLIBCXX_ASSERTIONS -O1 -g1"
launcher=()
if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

# The build type only names the flags: its own ones are the sanitizers' above.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DSTEPSTONE_BENCH=OFF -DSTEPSTONE_TEST_FLAGS="-O1;-g1" "${launcher[@]}" \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-DNDEBUG" \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="$sanitizers" -DCMAKE_SHARED_LINKER_FLAGS="$sanitizers" >/dev/null
# Other scripts (fuzz.sh) want every program; the suite only its own.
if [ "${STEPSTONE_SANITIZE_BUILD_ONLY:-0}" = 1 ]; then
    cmake --build "$build" -j "$jobs"
    exit 0
fi
cmake --build "$build" -j "$jobs" --target stepstone_suite
report_time "built"

# Leaks fail a test like a bad read does, where LeakSanitizer can work: it
# stops the process's threads through ptrace, which some containers forbid. A
# probe that leaks on purpose says whether it can.
leaks=1
probe_dir="$(mktemp -d "${TMPDIR:-/tmp}/stepstone-lsan-XXXXXX")"
trap 'rm -rf "$probe_dir"' EXIT
printf '#include <cstdlib>\nvoid* volatile kept;\nint main() { kept = std::malloc(24); kept = nullptr; }\n' \
    >"$probe_dir/probe.cpp"
"${CXX:-c++}" -fsanitize=address -O0 "$probe_dir/probe.cpp" -o "$probe_dir/probe"
probe_said="$(ASAN_OPTIONS=detect_leaks=1 "$probe_dir/probe" 2>&1 || true)"
if [[ "$probe_said" != *"detected memory leaks"* ]]; then
    leaks=0
    echo "sanitize.sh: LeakSanitizer cannot run here (no ptrace?); leaks are NOT checked:" >&2
    printf '%s\n' "$probe_said" | head -3 >&2
fi

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=$leaks:abort_on_error=0:halt_on_error=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# Mesa's software GL (llvmpipe) draws with threads of its own; as a one-frame
# run exits, LeakSanitizer's tracer stopping them now and then crashes
# ("Tracer caught signal 11") and fails a clean test. Drawn on the calling
# thread, the pictures are the same and every leak is still looked for.
export LP_NUM_THREADS="${LP_NUM_THREADS:-0}"
cd "$build"
# SDL's offscreen video driver loads the GL driver, which leaks a few bytes and
# is unloaded before the leak check can name it; the runs in a window are
# checked for every other fault, without the leak check.
windowed='^Stepstone\.(TheWindowedLoop|AWindowSession)'
status=0
ctest --output-on-failure -j "$jobs" --timeout 900 -E "$windowed" "$@" || status=$?
ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0" \
    ctest --output-on-failure --timeout 900 -R "$windowed" "$@" || status=$?
if [ "$status" -eq 0 ]; then
    report_time "clean"
else
    report_time "FAILED"
fi
exit "$status"

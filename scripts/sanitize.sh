#!/usr/bin/env bash
# Builds the whole project with AddressSanitizer and UndefinedBehaviorSanitizer
# in build-asan/ and runs every test under them. Any report fails the run: the
# sanitizers stop at the first finding instead of printing and going on.
#   scripts/sanitize.sh [ctest arguments...]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/deps.sh"
stepstone_install_deps

jobs="${STEPSTONE_JOBS:-$(nproc)}"
build="$root/build-asan"
flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -g1"
launcher=()
if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DSTEPSTONE_BENCH=OFF "${launcher[@]}" \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build "$build" -j "$jobs"
# Other scripts (fuzz.sh) only want the build.
if [ "${STEPSTONE_SANITIZE_BUILD_ONLY:-0}" = 1 ]; then exit 0; fi

# Leaks are reported too: a test that leaks fails like one that reads freed memory.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:halt_on_error=1:detect_stack_use_after_return=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
cd "$build"
# SDL's offscreen video driver loads the GL driver, which leaks a few bytes and
# is unloaded before the leak check can name it; the runs in a window are
# checked for every other fault, without the leak check.
windowed='^Stepstone\.(TheWindowedLoop|AWindowSession)'
status=0
ctest --output-on-failure -j "$jobs" --timeout 900 -E "$windowed" "$@" || status=$?
ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0" \
    ctest --output-on-failure --timeout 900 -R "$windowed" "$@" || status=$?
exit "$status"

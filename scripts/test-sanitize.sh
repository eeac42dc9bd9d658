#!/usr/bin/env bash
# Builds the fast test programs with AddressSanitizer and UndefinedBehaviorSanitizer
# into ./build-asan (or $KOVA_ASAN_BUILD_DIR) and runs them: every shell test, and
# the sound and WAV tests that go through the module and kova-host.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KOVA_ASAN_BUILD_DIR:-$here/build-asan}"
jobs="${KOVA_JOBS:-$(nproc 2>/dev/null || echo 2)}"
targets=(kova_tests_shell kova_tests_host kova kova-host)
cmake -S "$here" -B "$build" -DKOVA_SANITIZE=ON -DKOVA_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target "${targets[@]}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
"$build/tests/kova_tests_shell" --gtest_brief=1
# Leak checks stay off where the module is loaded and unloaded again: the OpenCL
# loader it pulls in leaves its platform list behind when it is unloaded.
ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0" \
  "$build/tests/kova_tests_host" --gtest_brief=1 --gtest_filter='Audio*:*Pitched*:Wav*:SoundResample*'
echo "sanitizer tests passed"

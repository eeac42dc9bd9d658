#!/usr/bin/env bash
# Builds every test program with AddressSanitizer and UndefinedBehaviorSanitizer
# (float-to-integer overflow checks included; the first report stops the program;
# LeakSanitizer checks every program, kova-host's runs included) into ./build-asan
# (or $KOVA_ASAN_BUILD_DIR) and runs them all; then builds the module, kova-host
# and the threaded-render tests with ThreadSanitizer into ./build-tsan (or
# $KOVA_TSAN_BUILD_DIR) and runs the renders and sounds made on several threads.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
. "$here/scripts/configure.sh"
jobs="${KOVA_JOBS:-$(nproc 2>/dev/null || echo 2)}"
# One OpenCL kernel cache for every run of the test command: the plain tree's.
kova_test_environment "${KOVA_BUILD_DIR:-$here/build}" "$here"

# The plain tree's CUDA image, where it has one, saves nvcc a run in each tree.
image="${KOVA_BUILD_DIR:-$here/build}/generated/gpu/KOVA_Kernel.fatbin"
[ -f "$image" ] || image=""

asan="${KOVA_ASAN_BUILD_DIR:-$here/build-asan}"
kova_configure "$here" "$asan" -DKOVA_SANITIZE=ON -DKOVA_BUILD_BENCH=OFF -DKOVA_CUDA_IMAGE="$image"
cmake --build "$asan" -j "$jobs"
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# The test programs run $jobs at a time (most of their tests use one core), the
# longest first; each one's output is printed whole when all have ended, and any
# failure fails the run.
logs="$(mktemp -d "${TMPDIR:-/tmp}/kova-sanitize.XXXXXX")"
running=0
areas=(host gpu engine presets shell platform)
for area in "${areas[@]}"; do
  ( set +e; "$asan/tests/kova_tests_$area" --gtest_brief=1 > "$logs/$area.log" 2>&1; echo $? > "$logs/$area.rc" ) &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait
failed=0
for area in "${areas[@]}"; do
  cat "$logs/$area.log"
  if [ "$(cat "$logs/$area.rc" 2>/dev/null)" != "0" ]; then
    echo "kova_tests_$area failed under the address and undefined-behaviour sanitizers" >&2
    failed=1
  fi
done
rm -rf "$logs"
[ "$failed" = "0" ]
echo "address and undefined-behaviour sanitizer tests passed"

tsan="${KOVA_TSAN_BUILD_DIR:-$here/build-tsan}"
kova_configure "$here" "$tsan" -DKOVA_SANITIZE_THREAD=ON -DKOVA_BUILD_BENCH=OFF -DKOVA_CUDA_IMAGE="$image"
cmake --build "$tsan" -j "$jobs" --target kova_tests_threads kova kova-host
export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}"
"$tsan/tests/kova_tests_threads" --gtest_brief=1 \
  --gtest_filter='*RenderDeterminism*:*SessionsAtOnce*:Threads/IterateSuites*:PrGPUFilterTest.TwoDevices*:SourceFrameSnapshotTest.Threads*'
echo "thread sanitizer tests passed"

#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test: first the fast
# tests built with AddressSanitizer and UndefinedBehaviorSanitizer (skip with
# KOVA_SKIP_SANITIZE=1), then a bounded run of the preset reader's fuzz target
# (skip with KOVA_SKIP_FUZZ=1), then the whole suite through ctest, whose
# summary closes the output.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
. "$here/scripts/configure.sh"
bash "$here/scripts/setup.sh"
bash "$here/scripts/build.sh"
build="${KOVA_BUILD_DIR:-$here/build}"
kova_test_environment "$build" "$here"
if [ "${KOVA_SKIP_SANITIZE:-0}" != "1" ]; then
  bash "$here/scripts/test-sanitize.sh"
fi
if [ "${KOVA_SKIP_FUZZ:-0}" != "1" ]; then
  bash "$here/scripts/fuzz.sh"
fi
cd "$build"
ctest --output-on-failure -j "$(nproc 2>/dev/null || echo 2)"

#!/usr/bin/env bash
# Configures and builds KOVA into ./build (or $KOVA_BUILD_DIR).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
. "$here/scripts/configure.sh"
build="${KOVA_BUILD_DIR:-$here/build}"
jobs="${KOVA_JOBS:-$(nproc 2>/dev/null || echo 2)}"
kova_configure "$here" "$build" -DCMAKE_BUILD_TYPE="${KOVA_BUILD_TYPE:-RelWithDebInfo}" "$@"
cmake --build "$build" -j "$jobs"

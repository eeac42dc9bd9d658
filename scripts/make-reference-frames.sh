#!/usr/bin/env bash
# Makes the reference pictures that the picture guard (tests/host/PictureGuardTest.cpp)
# holds renders to, under tests/data/reference/. Only missing pictures are made:
# an existing one is never replaced. Run it deliberately, when a new reference
# case is added or after removing a reference whose picture was meant to change.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KOVA_BUILD_DIR:-$here/build}"
cmake --build "$build" --target kova_make_reference_frames -j "${KOVA_JOBS:-2}"
"$build/tests/kova_make_reference_frames"

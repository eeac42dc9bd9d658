#!/usr/bin/env bash
# Sets up the machine, builds KOVA and renders the built-in test picture through
# the module into out/kova-test-picture.png.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$here/scripts/setup.sh"
bash "$here/scripts/build.sh"
build="${KOVA_BUILD_DIR:-$here/build}"
mkdir -p "$here/out"
"$build/kova-host" render --out "$here/out/kova-test-picture.png" "$@"
echo "wrote $here/out/kova-test-picture.png"

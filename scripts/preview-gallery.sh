#!/usr/bin/env bash
# Writes the library preview's bitmaps as PNG files into out/preview-gallery/ (or
# $KOVA_PREVIEW_GALLERY_DIR): looks 2, 16, 80 and 136 over kova-host's test
# picture and a photograph (first argument, default tests/data/photos/coffee.png)
# on the CPU and on the CUDA stand-in, the photograph as the editing host's last
# frame, the built-in test card, and the preview pane painted with the
# photograph's bitmaps. Compare with kova-host render --look N.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KOVA_BUILD_DIR:-$here/build}"
out="${KOVA_PREVIEW_GALLERY_DIR:-$here/out/preview-gallery}"
photo="${1:-$here/tests/data/photos/coffee.png}"
mkdir -p "$out"
cmake --build "$build" -j "${KOVA_JOBS:-3}" --target kova_preview_gallery
"$build/tests/kova_preview_gallery" "$out" "$photo"
ls "$out"/*.png

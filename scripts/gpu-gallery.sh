#!/usr/bin/env bash
# Writes the GPU gallery: for every look of the final parity table, one PNG with
# both passes on PoCL (left), on the C++ stand-in (middle) and the CPU float
# kernel rendering the same block (right), into out/gpu-gallery/ (or
# $KOVA_GPU_GALLERY_DIR). An input photograph may be given as the first argument
# (default tests/data/photos/coffee.png). Needs an OpenCL platform (PoCL).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KOVA_BUILD_DIR:-$here/build}"
out="${KOVA_GPU_GALLERY_DIR:-$here/out/gpu-gallery}"
mkdir -p "$out"
cmake --build "$build" -j "${KOVA_JOBS:-3}" --target kova_gpu_gallery
export KOVA_GPU_GALLERY_DIR="$out"
if [ $# -gt 0 ]; then export KOVA_GPU_GALLERY_PHOTO="$1"; fi
"$build/tests/kova_gpu_gallery"
ls "$out"/*.png

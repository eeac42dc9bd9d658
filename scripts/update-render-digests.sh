#!/usr/bin/env bash
# Writes every render digest file anew after a deliberate change to the picture:
# the module's fixed renders at 8 bits, 16 bits and in float
# (tests/data/render_digests*.tsv), the frames through each pixel kernel
# (tests/data/kernel_digests.tsv) and both GPU passes on the stand-in
# (tests/data/gpu_digests.tsv). Builds the three test programs first. Look at the
# gallery (scripts/gallery.sh, scripts/gpu-gallery.sh) before committing the files.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KOVA_BUILD_DIR:-$here/build}"
cmake --build "$build" -j "${KOVA_JOBS:-$(nproc 2>/dev/null || echo 2)}" \
  --target kova_tests_host kova_tests_engine kova_tests_gpu
export KOVA_UPDATE_RENDER_DIGESTS=1
"$build/tests/kova_tests_host" --gtest_filter='RenderDigests.Fixed*'
"$build/tests/kova_tests_engine" --gtest_filter='KernelDigests.*'
"$build/tests/kova_tests_gpu" --gtest_filter='GpuDigests.*'
git -C "$here" status --short -- tests/data/

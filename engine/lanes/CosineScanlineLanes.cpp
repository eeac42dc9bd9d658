/*
 * Runs one scanline formula over a span of pixels a vector at a time. The five input arrays are
 * copied into padded local rows, the factors are worked out there, and only the first n go back,
 * so nothing past n in the caller's arrays is read or written. Highway includes the file again for
 * each target to build the vector part; the entry point under HWY_ONCE is built once and picks a
 * target at run time.
 */
#include "engine/lanes/CosineScanlineLanes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/kernels/PixelSpans.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/lanes/CosineScanlineLanes.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"
#include "engine/lanes/VectorMath-inl.h"

HWY_BEFORE_NAMESPACE();
namespace kova {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#include "engine/lanes/LaneTypes-inl.h"

using ScanlineTag = SpanLaneTag;

namespace cosine_scanline {
#include "engine/kernels/CosineScanlineFormula.inc"
}  // namespace cosine_scanline

// The formula's operations on a vector.
using LaneCosineScanlineOps = VectorLane<ScanlineTag>;

void CosineScanlineFactorVectors(const CosineScanlineSettings& k, const float* row, const float* t, const float* r,
                                 const float* g, const float* b, size_t n, float* factor) {
  const ScanlineTag d;
  const size_t N = hn::Lanes(d);
  // Whole vectors over a padded copy: the lanes past n take finite values.
  HWY_ALIGN float in[5][kPixelSpanWidth] = {};
  HWY_ALIGN float out[kPixelSpanWidth];
  const float* from[5] = {row, t, r, g, b};
  // n must not exceed kPixelSpanWidth, or these copies would run past the rows; the places after n
  // keep their zeros.
  for (int j = 0; j < 5; ++j) std::memcpy(in[j], from[j], n * sizeof(float));
  // With n = 5 and four lanes, the loop runs at i = 0 and i = 4, and lanes 5 to 7 work on the
  // padding. Their results are dropped by the final copy.
  for (size_t i = 0; i < n; i += N) {
    const auto f = cosine_scanline::CosineScanlineFactorOf<LaneCosineScanlineOps>(
        k, hn::Load(d, in[0] + i), hn::Load(d, in[1] + i), hn::Load(d, in[2] + i), hn::Load(d, in[3] + i),
        hn::Load(d, in[4] + i));
    hn::Store(f, d, out + i);
  }
  std::memcpy(factor, out, n * sizeof(float));
}

}  // namespace HWY_NAMESPACE
}  // namespace kova
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace kova {

HWY_EXPORT(CosineScanlineFactorVectors);

void CosineScanlineFactorsInLanes(const CosineScanlineSettings& k, const float* row, const float* t, const float* r,
                                  const float* g, const float* b, size_t n, float* factor) {
  HWY_DYNAMIC_DISPATCH(CosineScanlineFactorVectors)(k, row, t, r, g, b, n, factor);
}

}  // namespace kova
#endif  // HWY_ONCE

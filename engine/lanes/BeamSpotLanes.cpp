#include "engine/lanes/BeamSpotLanes.h"

#include <cstddef>
#include <cstdint>

#include "engine/base/Samplers.h"
#include "engine/kernels/PixelSpans.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/lanes/BeamSpotLanes.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

#include "engine/lanes/VectorMath-inl.h"

HWY_BEFORE_NAMESPACE();
#include "engine/base/GaussianTapsForm-inl.h"
namespace kova {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#include "engine/lanes/LaneTypes-inl.h"

using SpotTag = SpanLaneTag;
using SpotVectorLane = VectorLane<SpotTag>;

void DefocusedSpotsOverSpanVectors(DefocusedSpanSpots& spots, int32_t n) {
  using V = SpotVectorLane::V;
  const SpotTag d;
  const size_t N = hn::Lanes(d);
  constexpr size_t W = kPixelSpanWidth;
  for (size_t i = 0; i < size_t(n); i += N) {
    const V weights[3] = {hn::LoadU(d, spots.w0 + i), hn::LoadU(d, spots.w1 + i), hn::LoadU(d, spots.w2 + i)};
    for (int32_t k = 0; k < DefocusedSpanSpots::kSpots; ++k) {
      V sr, sg, sb;
      GaussianFromTapsOf<SpotVectorLane>(
          weights,
          [&](int32_t t, V& tr, V& tg, V& tb) {
            const size_t at = size_t(k * kGaussianTaps + t) * W + i;
            tr = hn::LoadU(d, spots.reds + at);
            tg = hn::LoadU(d, spots.greens + at);
            tb = hn::LoadU(d, spots.blues + at);
          },
          sr, sg, sb);
      // The places past n are in the arrays too (16 of them, whole vectors).
      hn::StoreU(sr, d, spots.spotR[k] + i);
      hn::StoreU(sg, d, spots.spotG[k] + i);
      hn::StoreU(sb, d, spots.spotB[k] + i);
    }
  }
}

}  // namespace HWY_NAMESPACE
}  // namespace kova
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace kova {

HWY_EXPORT(DefocusedSpotsOverSpanVectors);

void DefocusedSpotsOverSpan(DefocusedSpanSpots& spots, int32_t n) {
  HWY_DYNAMIC_DISPATCH(DefocusedSpotsOverSpanVectors)(spots, n);
}

}  // namespace kova
#endif  // HWY_ONCE

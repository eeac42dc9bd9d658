#include "engine/lanes/BeamSpotLanes.h"

#include <algorithm>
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
  const hn::RebindToSigned<SpotTag> di;
  const size_t N = hn::Lanes(d);
  // Lanes past n repeat pixel n − 1.
  HWY_ALIGN int32_t first[kPixelSpanWidth];
  HWY_ALIGN float w[3][kPixelSpanWidth];
  for (size_t i = 0; i < kPixelSpanWidth; ++i) {
    const size_t p = std::min(i, size_t(n) - 1);
    first[i] = spots.first[p];
    w[0][i] = spots.w0[p];
    w[1][i] = spots.w1[p];
    w[2][i] = spots.w2[p];
  }
  HWY_ALIGN float r[kPixelSpanWidth], g[kPixelSpanWidth], b[kPixelSpanWidth];
  for (size_t i = 0; i < size_t(n); i += N) {
    const auto base = hn::Load(di, first + i);
    const V weights[3] = {hn::Load(d, w[0] + i), hn::Load(d, w[1] + i), hn::Load(d, w[2] + i)};
    for (int32_t k = 0; k < DefocusedSpanSpots::kSpots; ++k) {
      V sr, sg, sb;
      GaussianFromTapsOf<SpotVectorLane>(
          weights,
          [&](int32_t t, V& tr, V& tg, V& tb) {
            const auto at = hn::Add(base, hn::Set(di, k * kGaussianTaps + t));
            tr = hn::GatherIndex(d, spots.reds, at);
            tg = hn::GatherIndex(d, spots.greens, at);
            tb = hn::GatherIndex(d, spots.blues, at);
          },
          sr, sg, sb);
      hn::Store(sr, d, r);
      hn::Store(sg, d, g);
      hn::Store(sb, d, b);
      for (size_t j = 0; j < N && i + j < size_t(n); ++j) {
        spots.spotR[k][i + j] = r[j];
        spots.spotG[k][i + j] = g[j];
        spots.spotB[k][i + j] = b[j];
      }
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

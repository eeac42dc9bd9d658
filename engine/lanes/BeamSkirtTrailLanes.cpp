#include "engine/lanes/BeamSkirtTrailLanes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "engine/kernels/PixelSpans.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/lanes/BeamSkirtTrailLanes.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

#include "engine/lanes/VectorMath-inl.h"

HWY_BEFORE_NAMESPACE();
#include "engine/stages/BeamSkirtForm-inl.h"
#include "engine/stages/DiffusionForm-inl.h"
#include "engine/stages/RadialDefocusForm-inl.h"
#include "engine/stages/RfColourForm-inl.h"
namespace kova {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#include "engine/lanes/LaneTypes-inl.h"

using SkirtTag = SpanLaneTag;
using SkirtVectorLane = VectorLane<SkirtTag>;

// Pixels i .. i + N − 1 of row[0 .. n − 1]; lanes past n repeat row[n − 1].
HWY_INLINE SkirtVectorLane::V SkirtRowLanes(const float* row, size_t i, size_t n) {
  const SkirtTag d;
  const size_t N = hn::Lanes(d);
  if (i + N <= n) return hn::LoadU(d, row + i);
  HWY_ALIGN float padded[kPixelSpanWidth];
  for (size_t k = 0; k < N; ++k) padded[k] = row[std::min(i + k, n - 1)];
  return hn::Load(d, padded);
}

// Row k's pixels i .. i + N − 1 of rows laid n apart, summed (from 0, in row order).
HWY_INLINE SkirtVectorLane::V SpanRowsSum(const float* rows, size_t taps, size_t i, size_t n) {
  SkirtVectorLane::V sum = hn::Zero(SkirtTag());
  for (size_t k = 0; k < taps; ++k) sum = hn::Add(sum, SkirtRowLanes(rows + k * n, i, n));
  return sum;
}

void MixDiffusionOverSpanVectors(PixelState* s, int32_t n, float df, const float* reds, const float* greens,
                                 const float* blues, size_t taps) {
  using V = SkirtVectorLane::V;
  const size_t N = hn::Lanes(SkirtTag());
  for (size_t i = 0; i < size_t(n); i += N) {
    const SpanStateLanes<SkirtTag> states(s, n, i);
    V R = states.At(offsetof(PixelState, R)), G = states.At(offsetof(PixelState, G)),
      B = states.At(offsetof(PixelState, B));
    MixDiffusionOf<SkirtVectorLane>(df, states.At(offsetof(PixelState, spotGain)),
                                    SpanRowsSum(reds, taps, i, size_t(n)), SpanRowsSum(greens, taps, i, size_t(n)),
                                    SpanRowsSum(blues, taps, i, size_t(n)), R, G, B);
    StoreStateColour(SkirtTag(), s, n, i, R, G, B);
  }
}

void RfColourPushesOverSpanVectors(const RfColourTerms& f, const PixelState* s, int32_t n, bool byBaseTime,
                                   float* o) {
  const SkirtTag d;
  const size_t N = hn::Lanes(d);
  HWY_ALIGN float pushes[kPixelSpanWidth];
  for (size_t i = 0; i < size_t(n); i += N) {
    const SpanStateLanes<SkirtTag> states(s, n, i);
    const auto push = RfColourPushOf<SkirtVectorLane>(
        f, states.At(byBaseTime ? offsetof(PixelState, tBase) : offsetof(PixelState, t)),
        states.At(offsetof(PixelState, tubeX)), states.At(offsetof(PixelState, tubeY)),
        states.At(offsetof(PixelState, edgeGrad)));
    hn::Store(push, d, pushes);
    for (size_t k = 0; k < N && i + k < size_t(n); ++k) o[i + k] = pushes[k];
  }
}

// One side of the kept crosses of a vector of the span's pixels (the state's
// WorkPixel at byte offset `side`: crossL, crossR, crossU or crossD) as a lane
// colour.
HWY_INLINE SkirtColourOf<SkirtVectorLane> CrossSideLanes(const SpanStateLanes<SkirtTag>& states, size_t side) {
  return {states.At(side + offsetof(WorkPixel, r)), states.At(side + offsetof(WorkPixel, g)),
          states.At(side + offsetof(WorkPixel, b))};
}

void RadialDefocusOverSpanVectors(float gain, PixelState* s, int32_t n) {
  using L = SkirtVectorLane;
  using V = L::V;
  const SkirtTag d;
  const size_t N = hn::Lanes(d);
  HWY_ALIGN float radius[kPixelSpanWidth];
  for (size_t i = 0; i < size_t(n); i += N) {
    const SpanStateLanes<SkirtTag> states(s, n, i);
    const V tubeR =
        RadialDefocusRadiusOf<L>(states.At(offsetof(PixelState, tubeX)), states.At(offsetof(PixelState, tubeY)));
    V R = states.At(offsetof(PixelState, R)), G = states.At(offsetof(PixelState, G)),
      B = states.At(offsetof(PixelState, B));
    RadialDefocusMixOf<L>(gain, tubeR, CrossSideLanes(states, offsetof(PixelState, crossL)),
                          CrossSideLanes(states, offsetof(PixelState, crossR)),
                          CrossSideLanes(states, offsetof(PixelState, crossU)),
                          CrossSideLanes(states, offsetof(PixelState, crossD)), R, G, B);
    StoreStateColour(d, s, n, i, R, G, B);
    hn::Store(tubeR, d, radius);
    for (size_t k = 0; k < N && i + k < size_t(n); ++k) s[i + k].tubeR = radius[k];
  }
}

void BeamSkirtOverSpanVectors(const BeamSkirtFrameTerms& f, PixelState* s, int32_t n, const float* farR, const float* farG, const float* farB) {
  using L = SkirtVectorLane;
  using V = L::V;
  using Colour = SkirtColourOf<L>;
  const size_t N = hn::Lanes(SkirtTag());
  for (size_t i = 0; i < size_t(n); i += N) {
    const SpanStateLanes<SkirtTag> states(s, n, i);
    auto side = [&](size_t offset) { return CrossSideLanes(states, offset); };
    V R = states.At(offsetof(PixelState, R)), G = states.At(offsetof(PixelState, G)),
      B = states.At(offsetof(PixelState, B));
    const Colour l = side(offsetof(PixelState, crossL)), r = side(offsetof(PixelState, crossR));
    V k, g;
    BeamSkirtSpreadAndGainOf<L>(f, R, G, B, l, r, side(offsetof(PixelState, crossU)), side(offsetof(PixelState, crossD)),
                                k, g);
    BeamSkirtBlurOf<L>(f, R, G, B, l, r, k, g, [&](int32_t j, Colour& right, Colour& left) {
      const size_t at = size_t(2 * (j - 2)) * size_t(n), next = at + size_t(n);
      right = Colour{SkirtRowLanes(farR + at, i, size_t(n)), SkirtRowLanes(farG + at, i, size_t(n)),
                     SkirtRowLanes(farB + at, i, size_t(n))};
      left = Colour{SkirtRowLanes(farR + next, i, size_t(n)), SkirtRowLanes(farG + next, i, size_t(n)),
                    SkirtRowLanes(farB + next, i, size_t(n))};
    });
    StoreStateColour(SkirtTag(), s, n, i, R, G, B);
  }
}

void SpanTapPositionsVectors(const float* fx, const float* fy, size_t n, const float* dx, const float* dy,
                             size_t taps, float* xs, float* ys) {
  const hn::ScalableTag<float> df;
  const size_t N = hn::Lanes(df);
  const size_t whole = n - n % N;
  for (size_t k = 0; k < taps; ++k) {
    const auto ox = hn::Set(df, dx[k]), oy = hn::Set(df, dy[k]);
    for (size_t i = 0; i < whole; i += N) {
      hn::StoreU(hn::Add(hn::LoadU(df, fx + i), ox), df, xs + k * n + i);
      hn::StoreU(hn::Add(hn::LoadU(df, fy + i), oy), df, ys + k * n + i);
    }
  }
  SpanTapPositionsFrom(whole, fx, fy, n, dx, dy, taps, xs, ys);
}

}  // namespace HWY_NAMESPACE
}  // namespace kova
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace kova {

HWY_EXPORT(SpanTapPositionsVectors);
HWY_EXPORT(BeamSkirtOverSpanVectors);
HWY_EXPORT(MixDiffusionOverSpanVectors);
HWY_EXPORT(RfColourPushesOverSpanVectors);
HWY_EXPORT(RadialDefocusOverSpanVectors);

void RadialDefocusOverSpan(float gain, PixelState* s, int32_t n) {
  HWY_DYNAMIC_DISPATCH(RadialDefocusOverSpanVectors)(gain, s, n);
}

void RfColourPushesOverSpan(const RfColourTerms& f, const PixelState* s, int32_t n, bool byBaseTime, float* o) {
  HWY_DYNAMIC_DISPATCH(RfColourPushesOverSpanVectors)(f, s, n, byBaseTime, o);
}

void MixDiffusionOverSpan(PixelState* s, int32_t n, float df, const float* reds, const float* greens,
                          const float* blues, size_t taps) {
  HWY_DYNAMIC_DISPATCH(MixDiffusionOverSpanVectors)(s, n, df, reds, greens, blues, taps);
}

void BeamSkirtOverSpan(const BeamSkirtFrameTerms& f, PixelState* s, int32_t n, const float* farR, const float* farG,
                       const float* farB) {
  HWY_DYNAMIC_DISPATCH(BeamSkirtOverSpanVectors)(f, s, n, farR, farG, farB);
}

void SpanTapPositions(const float* fx, const float* fy, size_t n, const float* dx, const float* dy, size_t taps,
                      float* xs, float* ys) {
  HWY_DYNAMIC_DISPATCH(SpanTapPositionsVectors)(fx, fy, n, dx, dy, taps, xs, ys);
}


}  // namespace kova
#endif  // HWY_ONCE

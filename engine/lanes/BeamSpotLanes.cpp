/*
 * Places the taps of defocused beam spots and, once the caller has read the picture there, sums
 * them into Gaussians and mixes five Gaussians a pixel into one colour. Positions and reads share
 * one layout, a block of stride values for each tap, so one load takes the same tap of
 * neighbouring pixels. DefocusedSpotPositionsOverSpan runs first, the caller's reads follow, and
 * DefocusedSpotsOverSpan comes last; GaussianSpotsOverSpan does the sum alone for one Gaussian a
 * pixel.
 */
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
#include "engine/stages/DefocusedMixLaneFormula-inl.h"

using SpotTag = SpanLaneTag;
using SpotVectorLane = VectorLane<SpotTag>;

static_assert(DefocusedSpanSpots::kTapsPerSpot == kGaussianTaps, "nine taps a spot");

void DefocusedSpotPositionsOverSpanVectors(const DefocusedSpanSpots& spots, float* xs, float* ys) {
  using V = SpotVectorLane::V;
  const SpotTag d;
  const size_t N = hn::Lanes(d);
  const size_t W = spots.stride;
  const V hxk = hn::Set(d, spots.hxPerRadius), hyk = hn::Set(d, spots.hyPerRadius);
  // Tap (i + 1)·3 + (j + 1) at (0.8·j + x, 0.8·i + y), as GaussianTapPositions.
  const V step[3] = {hn::Set(d, 0.8f * -1.0f), hn::Set(d, 0.8f * 0.0f), hn::Set(d, 0.8f * 1.0f)};
  // There is no tail loop: W must be a whole number of vectors, or the last one would run past its
  // block. DefocusedSpanStride gives such a W.
  for (size_t p = 0; p < W; p += N) {
    // The spots' centres as DefocusedSpotCentres places them.
    const V x = hn::LoadU(d, spots.x + p), y = hn::LoadU(d, spots.y + p), r = hn::LoadU(d, spots.focusRadius + p);
    const V hx = hn::Mul(hxk, r), hy = hn::Mul(hyk, r);
    // The order is the centre, then minus and plus hx, then minus and plus hy. The final mix picks
    // the sums by the same index, so the two must agree.
    const V cx[DefocusedSpanSpots::kSpots] = {x, hn::Sub(x, hx), hn::Add(x, hx), x, x};
    const V cy[DefocusedSpanSpots::kSpots] = {y, y, y, hn::Sub(y, hy), hn::Add(y, hy)};
    float* tx = xs + p;
    float* ty = ys + p;
#pragma GCC unroll 5
    for (int32_t k = 0; k < DefocusedSpanSpots::kSpots; ++k) {
      const V across[3] = {hn::Add(step[0], cx[k]), hn::Add(step[1], cx[k]), hn::Add(step[2], cx[k])};
#pragma GCC unroll 3
      for (int32_t i = 0; i < 3; ++i) {
        const V down = hn::Add(step[i], cy[k]);
#pragma GCC unroll 3
        // Each tap moves both pointers on by one block, across within down within spot. With W =
        // 16 and p = 0, spot 1's tap 2 is block 11 and lands at xs[176].
        for (int32_t j = 0; j < 3; ++j, tx += W, ty += W) {
          hn::StoreU(across[j], d, tx);
          hn::StoreU(down, d, ty);
        }
      }
    }
    // After 45 taps the pointers stand at block 45, so xs and ys need room for 46 · W values.
    hn::StoreU(x, d, tx);  // the centre block
    hn::StoreU(y, d, ty);
  }
}

// The Gaussian of the nine taps in blocks of W from first on (tap t at
// first + t·W), a vector of places.
HWY_INLINE void GaussianSpotOf(const SpotVectorLane::V (&weights)[3], const float* reds, const float* greens,
                               const float* blues, size_t first, size_t W, SpotVectorLane::V& r,
                               SpotVectorLane::V& g, SpotVectorLane::V& b) {
  using V = SpotVectorLane::V;
  const SpotTag d;
  GaussianFromTapsOf<SpotVectorLane>(
      weights,
      [&](int32_t t, V& tr, V& tg, V& tb) {
        const size_t at = first + size_t(t) * W;
        tr = hn::LoadU(d, reds + at);
        tg = hn::LoadU(d, greens + at);
        tb = hn::LoadU(d, blues + at);
      },
      r, g, b);
}

void DefocusedSpotsOverSpanVectors(DefocusedSpanSpots& spots, const float* reds, const float* greens,
                                   const float* blues) {
  using V = SpotVectorLane::V;
  const SpotTag d;
  const size_t N = hn::Lanes(d);
  const size_t W = spots.stride;
  for (size_t p = 0; p < W; p += N) {
    const V weights[3] = {hn::Set(d, 1.0f), hn::LoadU(d, spots.w1 + p), hn::LoadU(d, spots.w2 + p)};
    V sr[DefocusedSpanSpots::kSpots], sg[DefocusedSpanSpots::kSpots], sb[DefocusedSpanSpots::kSpots];
#pragma GCC unroll 5
    // Spot k starts at block 9k: with W = 16 and p = 0, spot 2 starts at 288 and its tap 4 is read
    // at 352, which is block 22.
    for (int32_t k = 0; k < DefocusedSpanSpots::kSpots; ++k)
      GaussianSpotOf(weights, reds, greens, blues, size_t(k * kGaussianTaps) * W + p, W, sr[k], sg[k], sb[k]);
    auto mix = [](const V* c) { return MixCentreThenSides<SpanLanes>(c[0], c[1], c[2], c[3], c[4]).v; };
    hn::StoreU(mix(sr), d, spots.r + p);
    hn::StoreU(mix(sg), d, spots.g + p);
    hn::StoreU(mix(sb), d, spots.b + p);
  }
}

void GaussianSpotsOverSpanVectors(const float* w1, const float* w2, size_t W, const float* reds,
                                  const float* greens, const float* blues, float* r, float* g, float* b) {
  using V = SpotVectorLane::V;
  const SpotTag d;
  const size_t N = hn::Lanes(d);
  for (size_t p = 0; p < W; p += N) {
    const V weights[3] = {hn::Set(d, 1.0f), hn::LoadU(d, w1 + p), hn::LoadU(d, w2 + p)};
    V sr, sg, sb;
    // With a single Gaussian a pixel there is no spot offset, so the first tap's block starts at
    // index 0 and first is just p.
    GaussianSpotOf(weights, reds, greens, blues, p, W, sr, sg, sb);
    hn::StoreU(sr, d, r + p);
    hn::StoreU(sg, d, g + p);
    hn::StoreU(sb, d, b + p);
  }
}

}  // namespace HWY_NAMESPACE
}  // namespace kova
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace kova {

// Rounds m up to a multiple of kStep, which is fixed at build time and not taken from the
// processor's own vector width. With a step of 16, m = 5 gives 16 and m = 17 gives 32; m = 0 gives
// 0, and the loops then do nothing.
size_t DefocusedSpanStride(int32_t m) {
  constexpr size_t kStep =
      std::min<size_t>(kPixelSpanWidth, std::max<size_t>(16, HWY_MAX_BYTES / sizeof(float)));
  // Because the span width is itself a multiple of the step, rounding up an m within the span
  // can't pass the end of the arrays in DefocusedSpanSpots.
  static_assert(kPixelSpanWidth % kStep == 0, "whole vectors fill a span");
  return (size_t(m) + kStep - 1) / kStep * kStep;
}

HWY_EXPORT(DefocusedSpotPositionsOverSpanVectors);
HWY_EXPORT(DefocusedSpotsOverSpanVectors);
HWY_EXPORT(GaussianSpotsOverSpanVectors);

void GaussianSpotsOverSpan(const float* w1, const float* w2, size_t stride, const float* reds, const float* greens,
                           const float* blues, float* r, float* g, float* b) {
  HWY_DYNAMIC_DISPATCH(GaussianSpotsOverSpanVectors)(w1, w2, stride, reds, greens, blues, r, g, b);
}

void DefocusedSpotPositionsOverSpan(const DefocusedSpanSpots& spots, float* xs, float* ys) {
  HWY_DYNAMIC_DISPATCH(DefocusedSpotPositionsOverSpanVectors)(spots, xs, ys);
}

// spots is not const because the mixed colours go into its own r, g and b. Its stride must still
// be the one the positions were laid out with, as it locates every tap.
void DefocusedSpotsOverSpan(DefocusedSpanSpots& spots, const float* reds, const float* greens, const float* blues) {
  HWY_DYNAMIC_DISPATCH(DefocusedSpotsOverSpanVectors)(spots, reds, greens, blues);
}

}  // namespace kova
#endif  // HWY_ONCE

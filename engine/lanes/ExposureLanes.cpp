/*
 * Applies exposure and sensor noise to the colours of a span, a vector of pixels at a time. The
 * terms and the per-channel hash constants are worked out once per call; each vector then draws
 * three hashes from its pixels' coordinates and passes them to the shared formula with the
 * vignette gain. The two entry points differ only in the seed they hand over.
 */
#include "engine/lanes/ExposureLanes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "engine/base/HashNoise.h"
#include "engine/kernels/PixelSpans.h"
#include "engine/stages/InlineExposure.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/lanes/ExposureLanes.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

#include "engine/lanes/VectorMath-inl.h"

#include "engine/lanes/SeededHashLanes-inl.h"

HWY_BEFORE_NAMESPACE();
namespace kova {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#include "engine/lanes/LaneTypes-inl.h"
#include "engine/base/YiqLaneFormulas-inl.h"
#include "engine/stages/InlineExposureForm-inl.h"

void InlineExposureVectors(const KOVARenderContext& ctx, int32_t seed, PixelState* s, int32_t n) {
  const hn::RebindToUnsigned<SpanLaneTag> du;
  const InlineExposureTerms k = InlineExposureTermsOf(ctx);
  // The part of the hash that depends only on seed and channel, kept out of the pixel loop. The
  // products wrap modulo 2^32 as unsigned arithmetic, which the hash relies on.
  uint32_t cMix[3];
  for (int32_t c = 0; c < 3; ++c)
    cMix[c] = (uint32_t(kSensorNoiseSalts[c]) ^ (uint32_t(seed) * kHashPrimeC)) * kHashPrimeC;
  // The vignette gain, the pixel's place and the colour taken from the states
  // a vector at a time, the colour given back once.
  OverSpanStateLanes(s, n, [&](const SpanStateLanes<SpanLaneTag>& f, SpanLanes& r, SpanLanes& g, SpanLanes& b) {
    // py is taken as the field straight after px, so moving either one must stop the build.
    static_assert(offsetof(PixelState, py) == offsetof(PixelState, px) + sizeof(int32_t), "px, py neighbours");
    hn::Vec<SpanLaneTag> place[4];  // px, py taken together
    StateQuadOf(f, n, offsetof(PixelState, px), place);
    // The coordinates travel in float vectors but are still integer bits, so they are
    // reinterpreted, not converted.
    const auto x = hn::BitCast(du, place[0]);
    const auto y = hn::BitCast(du, place[1]);
    const auto hash = [&](int32_t c) HWY_ATTR {
      return SpanLanes(hash_lanes::MixedHash(du, x, y, hn::Set(du, cMix[c])));
    };
    HWY_NAMESPACE::InlineExposureOf<SpanLaneOps>(k, SpanLanes(f.At(offsetof(PixelState, vignetteGain))), hash(0),
                                                 hash(1), hash(2), r, g, b);
  });
}

}  // namespace HWY_NAMESPACE
}  // namespace kova
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace kova {

HWY_EXPORT(InlineExposureVectors);

void InlineExposure8Lanes(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  HWY_DYNAMIC_DISPATCH(InlineExposureVectors)(ctx, ctx.wireSeed, s, n);
}

void InlineExposure16Lanes(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  // A zero seed cancels the seed product, leaving each channel's constant as its salt times
  // kHashPrimeC.
  HWY_DYNAMIC_DISPATCH(InlineExposureVectors)(ctx, 0, s, n);
}

}  // namespace kova
#endif  // HWY_ONCE

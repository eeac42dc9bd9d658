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

void InlineExposure8Vectors(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  const SpanLaneTag df;
  const hn::RebindToUnsigned<SpanLaneTag> du;
  const size_t N = hn::Lanes(df);
  const InlineExposureTerms k = InlineExposureTermsOf(ctx);
  uint32_t cMix[3];
  for (int32_t c = 0; c < 3; ++c)
    cMix[c] = (uint32_t(kSensorNoiseSalts[c]) ^ (uint32_t(ctx.wireSeed) * kHashPrimeC)) * kHashPrimeC;
  SpanColourArrays c;
  TakeSpanColour(c, s, n);
  alignas(64) float vg[kPixelSpanWidth] = {};
  alignas(64) uint32_t px[kPixelSpanWidth] = {}, py[kPixelSpanWidth] = {};
  for (int32_t i = 0; i < n; ++i) {
    vg[i] = s[i].vignetteGain;
    px[i] = uint32_t(s[i].px);
    py[i] = uint32_t(s[i].py);
  }
  for (size_t p = 0; p < size_t(n); p += N) {
    const auto a = hn::Load(du, px + p), b = hn::Load(du, py + p);
    SpanLanes r = LoadSpanLanes(c.R + p), g = LoadSpanLanes(c.G + p), bl = LoadSpanLanes(c.B + p);
    HWY_NAMESPACE::InlineExposureOf<SpanLaneOps>(k, SpanLanes(hn::Load(df, vg + p)),
                                                 SpanLanes(hash_lanes::MixedHash(du, a, b, hn::Set(du, cMix[0]))),
                                                 SpanLanes(hash_lanes::MixedHash(du, a, b, hn::Set(du, cMix[1]))),
                                                 SpanLanes(hash_lanes::MixedHash(du, a, b, hn::Set(du, cMix[2]))), r, g,
                                                 bl);
    StoreSpanColour(c, p, r, g, bl);
  }
  GiveSpanColour(c, s, n);
}

}  // namespace HWY_NAMESPACE
}  // namespace kova
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace kova {

HWY_EXPORT(InlineExposure8Vectors);

void InlineExposure8Lanes(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  HWY_DYNAMIC_DISPATCH(InlineExposure8Vectors)(ctx, s, n);
}

}  // namespace kova
#endif  // HWY_ONCE

#include "engine/lanes/ExposureLanes.h"

#include <cstddef>
#include <cstdint>

#include "engine/base/HashNoise.h"
#include "engine/kernels/PixelSpans.h"
#include "engine/stages/InlineExposure.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/lanes/ExposureLanes.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

HWY_BEFORE_NAMESPACE();
namespace kova {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#include "engine/lanes/SpanFloatLanes-inl.h"
#include "engine/base/YiqLaneFormulas-inl.h"
#include "engine/stages/InlineExposureForm-inl.h"

// HashNoiseWithSeed(seed, a, b, c) lane by lane, the third input's share
// (c ^ seed × C) × C given as cMix: the same wrapping 32-bit products, the
// polynomial's low 31 bits, then the float mapping.
HWY_INLINE hn::Vec<SpanLaneTag> HashUnitLanes(hn::Vec<hn::RebindToUnsigned<SpanLaneTag>> a,
                                              hn::Vec<hn::RebindToUnsigned<SpanLaneTag>> b, uint32_t cMix) {
  const SpanLaneTag df;
  const hn::RebindToUnsigned<SpanLaneTag> du;
  const hn::RebindToSigned<SpanLaneTag> di;
  auto v = hn::Xor(hn::Xor(hn::Mul(a, hn::Set(du, kHashPrimeA)), hn::Mul(b, hn::Set(du, kHashPrimeB))),
                   hn::Set(du, cMix));
  v = hn::Xor(v, hn::ShiftLeft<13>(v));
  const auto poly = hn::Add(hn::Mul(hn::Mul(v, v), hn::Set(du, 15731u)), hn::Set(du, 789221u));
  const auto v31 = hn::And(hn::Sub(hn::Mul(v, poly), hn::Set(du, 771171059u)), hn::Set(du, 0x7FFFFFFFu));
  return hn::Mul(hn::ConvertTo(df, hn::BitCast(di, v31)), hn::Set(df, 4.656613e-10f));
}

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
                                                 SpanLanes(HashUnitLanes(a, b, cMix[0])),
                                                 SpanLanes(HashUnitLanes(a, b, cMix[1])),
                                                 SpanLanes(HashUnitLanes(a, b, cMix[2])), r, g, bl);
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

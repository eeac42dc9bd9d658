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

HWY_BEFORE_NAMESPACE();
namespace kova {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

using ExposureTag = hn::ScalableTag<float>;

// The most lanes any target has, and the arrays a span's values are laid out in.
constexpr size_t kExposureLaneArray = std::max<size_t>(size_t(kPixelSpanWidth), HWY_MAX_BYTES / sizeof(float));

// A vector of floats as the formula's lane type: + − × on vectors, a float
// constant taken as that value in every lane; plain adds and multiplies (never
// fused), so each lane rounds as the one-float formula does.
struct ExposureLanes {
  hn::Vec<ExposureTag> v;
  ExposureLanes();
  ExposureLanes(hn::Vec<ExposureTag> x);  // NOLINT(google-explicit-constructor)
  ExposureLanes(float c);                 // NOLINT(google-explicit-constructor)
};
HWY_INLINE ExposureLanes::ExposureLanes() : v(hn::Zero(ExposureTag())) {}
HWY_INLINE ExposureLanes::ExposureLanes(hn::Vec<ExposureTag> x) : v(x) {}
HWY_INLINE ExposureLanes::ExposureLanes(float c) : v(hn::Set(ExposureTag(), c)) {}
HWY_INLINE ExposureLanes operator+(ExposureLanes a, ExposureLanes b) { return hn::Add(a.v, b.v); }
HWY_INLINE ExposureLanes operator-(ExposureLanes a, ExposureLanes b) { return hn::Sub(a.v, b.v); }
HWY_INLINE ExposureLanes operator*(ExposureLanes a, ExposureLanes b) { return hn::Mul(a.v, b.v); }

// Clamp01 lane by lane: below 0 to 0, above 1 to 1, a NaN passed through.
struct ExposureVectorLane {
  static HWY_INLINE ExposureLanes Clamp01(ExposureLanes x) {
    const ExposureTag df;
    const auto zero = hn::Zero(df), one = hn::Set(df, 1.0f);
    return hn::IfThenElse(hn::Lt(x.v, zero), zero, hn::IfThenElse(hn::Gt(x.v, one), one, x.v));
  }
};

#include "engine/base/YiqLaneFormulas-inl.h"
#include "engine/stages/InlineExposureForm-inl.h"

// HashNoiseWithSeed(seed, a, b, c) lane by lane, the third input's share
// (c ^ seed × C) × C given as cMix: the same wrapping 32-bit products, the
// polynomial's low 31 bits, then the float mapping.
HWY_INLINE hn::Vec<ExposureTag> HashUnitLanes(hn::Vec<hn::RebindToUnsigned<ExposureTag>> a,
                                              hn::Vec<hn::RebindToUnsigned<ExposureTag>> b, uint32_t cMix) {
  const ExposureTag df;
  const hn::RebindToUnsigned<ExposureTag> du;
  const hn::RebindToSigned<ExposureTag> di;
  auto v = hn::Xor(hn::Xor(hn::Mul(a, hn::Set(du, kHashPrimeA)), hn::Mul(b, hn::Set(du, kHashPrimeB))),
                   hn::Set(du, cMix));
  v = hn::Xor(v, hn::ShiftLeft<13>(v));
  const auto poly = hn::Add(hn::Mul(hn::Mul(v, v), hn::Set(du, 15731u)), hn::Set(du, 789221u));
  const auto v31 = hn::And(hn::Sub(hn::Mul(v, poly), hn::Set(du, 771171059u)), hn::Set(du, 0x7FFFFFFFu));
  return hn::Mul(hn::ConvertTo(df, hn::BitCast(di, v31)), hn::Set(df, 4.656613e-10f));
}

void InlineExposure8Vectors(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  const ExposureTag df;
  const hn::RebindToUnsigned<ExposureTag> du;
  const size_t N = hn::Lanes(df);
  const InlineExposureTerms k = InlineExposureTermsOf(ctx);
  uint32_t cMix[3];
  for (int32_t c = 0; c < 3; ++c)
    cMix[c] = (uint32_t(kSensorNoiseSalts[c]) ^ (uint32_t(ctx.wireSeed) * kHashPrimeC)) * kHashPrimeC;
  alignas(64) float R[kExposureLaneArray] = {}, G[kExposureLaneArray] = {}, B[kExposureLaneArray] = {},
                    vg[kExposureLaneArray] = {};
  alignas(64) uint32_t px[kExposureLaneArray] = {}, py[kExposureLaneArray] = {};
  for (int32_t i = 0; i < n; ++i) {
    R[i] = s[i].R;
    G[i] = s[i].G;
    B[i] = s[i].B;
    vg[i] = s[i].vignetteGain;
    px[i] = uint32_t(s[i].px);
    py[i] = uint32_t(s[i].py);
  }
  for (size_t p = 0; p < size_t(n); p += N) {
    const auto a = hn::Load(du, px + p), b = hn::Load(du, py + p);
    ExposureLanes r(hn::Load(df, R + p)), g(hn::Load(df, G + p)), bl(hn::Load(df, B + p));
    HWY_NAMESPACE::InlineExposureOf<ExposureVectorLane>(k, ExposureLanes(hn::Load(df, vg + p)),
                                                        ExposureLanes(HashUnitLanes(a, b, cMix[0])),
                                                        ExposureLanes(HashUnitLanes(a, b, cMix[1])),
                                                        ExposureLanes(HashUnitLanes(a, b, cMix[2])), r, g, bl);
    hn::Store(r.v, df, R + p);
    hn::Store(g.v, df, G + p);
    hn::Store(bl.v, df, B + p);
  }
  for (int32_t i = 0; i < n; ++i) {
    s[i].R = R[i];
    s[i].G = G[i];
    s[i].B = B[i];
  }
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

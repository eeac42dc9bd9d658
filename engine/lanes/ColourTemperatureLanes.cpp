#include "engine/lanes/ColourTemperatureLanes.h"

#include "engine/base/PixelShared.h"
#include "engine/kernels/PixelSpans.h"
#include "engine/stages/ColourTemperature.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/lanes/ColourTemperatureLanes.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"
#include "engine/lanes/VectorMath-inl.h"

HWY_BEFORE_NAMESPACE();
namespace kova {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// At most a span's width of lanes, so that whole vectors fit the span's arrays.
using TemperatureTag = hn::CappedTag<float, kPixelSpanWidth>;

// A vector of floats as the formulas' lane type: + − × on vectors, a float
// constant taken as that value in every lane; plain adds and multiplies (never
// fused), so each lane rounds as the one-float formula does.
struct TemperatureLanes {
  hn::Vec<TemperatureTag> v;
  TemperatureLanes();
  TemperatureLanes(hn::Vec<TemperatureTag> x);  // NOLINT(google-explicit-constructor)
  TemperatureLanes(float c);                    // NOLINT(google-explicit-constructor)
};
HWY_INLINE TemperatureLanes::TemperatureLanes() : v(hn::Zero(TemperatureTag())) {}
HWY_INLINE TemperatureLanes::TemperatureLanes(hn::Vec<TemperatureTag> x) : v(x) {}
HWY_INLINE TemperatureLanes::TemperatureLanes(float c) : v(hn::Set(TemperatureTag(), c)) {}
HWY_INLINE TemperatureLanes operator+(TemperatureLanes a, TemperatureLanes b) { return hn::Add(a.v, b.v); }
HWY_INLINE TemperatureLanes operator-(TemperatureLanes a, TemperatureLanes b) { return hn::Sub(a.v, b.v); }
HWY_INLINE TemperatureLanes operator*(TemperatureLanes a, TemperatureLanes b) { return hn::Mul(a.v, b.v); }

struct TemperatureVectorLane {
  static HWY_INLINE hn::Mask<TemperatureTag> Lt(TemperatureLanes a, TemperatureLanes b) { return hn::Lt(a.v, b.v); }
  static HWY_INLINE TemperatureLanes Select(hn::Mask<TemperatureTag> m, TemperatureLanes yes, TemperatureLanes no) {
    return hn::IfThenElse(m, yes.v, no.v);
  }
};

#include "engine/base/YiqLaneFormulas-inl.h"
#include "engine/stages/ColourTemperatureForm-inl.h"

void ColourTemperatureVectors(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  const TemperatureTag df;
  const size_t N = hn::Lanes(df);  // a power of two up to kPixelSpanWidth: it divides the arrays' length
  const ColourTemperatureTerms k = ColourTemperatureTermsOf(ctx);
  alignas(64) float R[kPixelSpanWidth] = {}, G[kPixelSpanWidth] = {}, B[kPixelSpanWidth] = {},
                    tb[kPixelSpanWidth] = {}, ty[kPixelSpanWidth] = {}, tr[kPixelSpanWidth] = {};
  for (int32_t i = 0; i < n; ++i) {
    R[i] = s[i].R;
    G[i] = s[i].G;
    B[i] = s[i].B;
    tb[i] = s[i].tBase;
    ty[i] = s[i].tubeY;
    tr[i] = s[i].tubeR;
  }
  for (size_t p = 0; p < size_t(n); p += N) {
    TemperatureLanes red, green, blue;
    HWY_NAMESPACE::ColourDriftPhasesOf(TemperatureLanes(hn::Load(df, tb + p)), TemperatureLanes(hn::Load(df, ty + p)),
                                       red, green, blue);
    TemperatureLanes r(hn::Load(df, R + p)), g(hn::Load(df, G + p)), b(hn::Load(df, B + p));
    HWY_NAMESPACE::ColourTemperatureOf<TemperatureVectorLane>(
        k, TemperatureLanes(vmath::Sin(df, red.v)), TemperatureLanes(vmath::Sin(df, green.v)),
        TemperatureLanes(vmath::Sin(df, blue.v)), TemperatureLanes(hn::Load(df, tr + p)), r, g, b);
    hn::Store(r.v, df, R + p);
    hn::Store(g.v, df, G + p);
    hn::Store(b.v, df, B + p);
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

HWY_EXPORT(ColourTemperatureVectors);

void ColourTemperatureLanes(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  HWY_DYNAMIC_DISPATCH(ColourTemperatureVectors)(ctx, s, n);
}

}  // namespace kova
#endif  // HWY_ONCE

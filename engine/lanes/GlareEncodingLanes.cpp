#include "engine/lanes/GlareEncodingLanes.h"

#include <algorithm>

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/lanes/GlareEncodingLanes.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

#include "engine/lanes/VectorMath-inl.h"

HWY_BEFORE_NAMESPACE();
namespace kova {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// At most a span's width of lanes, so that whole vectors fit the span's arrays.
using GlareEncodingTag = hn::CappedTag<float, kPixelSpanWidth>;

// A vector of floats as the formulas' value: + − × ÷ and negation on vectors,
// a float constant on either side taken as that value in every lane. Plain
// adds and multiplies (never fused), so each lane rounds as the one-float
// formula does.
struct GlareEncodingValue {
  hn::Vec<GlareEncodingTag> v;
  GlareEncodingValue(hn::Vec<GlareEncodingTag> x);  // NOLINT(google-explicit-constructor)
  GlareEncodingValue(float c);                 // NOLINT(google-explicit-constructor)
};
// (Defined out of the class: the target's compile options reach only functions
// defined at namespace scope here.)
HWY_INLINE GlareEncodingValue::GlareEncodingValue(hn::Vec<GlareEncodingTag> x) : v(x) {}
HWY_INLINE GlareEncodingValue::GlareEncodingValue(float c) : v(hn::Set(GlareEncodingTag(), c)) {}
HWY_INLINE GlareEncodingValue operator+(GlareEncodingValue a, GlareEncodingValue b) { return hn::Add(a.v, b.v); }
HWY_INLINE GlareEncodingValue operator-(GlareEncodingValue a, GlareEncodingValue b) { return hn::Sub(a.v, b.v); }
HWY_INLINE GlareEncodingValue operator*(GlareEncodingValue a, GlareEncodingValue b) { return hn::Mul(a.v, b.v); }
HWY_INLINE GlareEncodingValue operator/(GlareEncodingValue a, GlareEncodingValue b) { return hn::Div(a.v, b.v); }
HWY_INLINE GlareEncodingValue operator-(GlareEncodingValue a) { return hn::Neg(a.v); }

// The vector lane of the formulas: every operation lane by lane as
// GlareEncodingScalarLane does it.
struct GlareEncodingVectorLane {
  using V = GlareEncodingValue;
  using M = hn::Mask<GlareEncodingTag>;
  static HWY_INLINE V C(float c) { return V(c); }
  static HWY_INLINE M Lt(V a, V b) { return hn::Lt(a.v, b.v); }
  static HWY_INLINE V Select(M m, V yes, V no) { return hn::IfThenElse(m, yes.v, no.v); }
  // std::min(a, b): b where b < a, else a; std::max(a, b): b where a < b, else a.
  static HWY_INLINE V Min(V a, V b) { return hn::IfThenElse(hn::Lt(b.v, a.v), b.v, a.v); }
  static HWY_INLINE V Max(V a, V b) { return hn::IfThenElse(hn::Lt(a.v, b.v), b.v, a.v); }
  static HWY_INLINE V Floor(V v) { return hn::Floor(v.v); }
  static HWY_INLINE V Abs(V v) { return hn::Abs(v.v); }
  static HWY_INLINE V Sqrt(V v) { return hn::Sqrt(v.v); }
  static HWY_INLINE V Pow(V v, float e) { return vmath::Pow(GlareEncodingTag(), v.v, hn::Set(GlareEncodingTag(), e)); }
  static HWY_INLINE V Exp(V v) { return vmath::Exp(GlareEncodingTag(), v.v); }
};

// The written-once formulas, compiled here for this target (the copies in
// namespace kova are the one-float ones).
#include "engine/base/YiqLaneFormulas-inl.h"
#include "engine/base/YiqTurnLaneFormulas-inl.h"
#include "engine/stages/ColourEncodingLaneFormulas-inl.h"
#include "engine/stages/GlassGlareLaneFormulas-inl.h"
#include "engine/stages/GrainToGammaLaneFormulas-inl.h"
#include "engine/stages/LineBlendLaneFormulas-inl.h"
#include "engine/stages/ScanlineProfileLaneFormulas-inl.h"
#include "engine/stages/TubePowerLaneFormulas-inl.h"

// RotatePixelChromaBy over the lanes: to YIQ, the turn, back, each channel clamped.
HWY_INLINE void ChromaTurnClamped(GlareEncodingValue ca, GlareEncodingValue sa, GlareEncodingValue& r,
                                  GlareEncodingValue& g, GlareEncodingValue& b) {
  GlareEncodingValue y = 0.0f, i = 0.0f, q = 0.0f, i2 = 0.0f, q2 = 0.0f;
  HWY_NAMESPACE::ToYIQOf(r, g, b, y, i, q);
  HWY_NAMESPACE::RotateChromaByOf(i, q, ca, sa, i2, q2);
  HWY_NAMESPACE::FromYIQOf(y, i2, q2, r, g, b);
  r = TubePowerClamp01<GlareEncodingVectorLane>(r);
  g = TubePowerClamp01<GlareEncodingVectorLane>(g);
  b = TubePowerClamp01<GlareEncodingVectorLane>(b);
}

void ChromaTurnVectors(const float* ca, const float* sa, float* r, float* g, float* b, size_t n) {
  const GlareEncodingTag d;
  const size_t N = hn::Lanes(d);
  for (size_t i = 0; i < n; i += N) {
    GlareEncodingValue vr = hn::LoadU(d, r + i), vg = hn::LoadU(d, g + i), vb = hn::LoadU(d, b + i);
    ChromaTurnClamped(hn::LoadU(d, ca + i), hn::LoadU(d, sa + i), vr, vg, vb);
    hn::StoreU(vr.v, d, r + i);
    hn::StoreU(vg.v, d, g + i);
    hn::StoreU(vb.v, d, b + i);
  }
}

void GrainToGammaVectors(const GrainToGammaSteps& steps, GrainToGammaSpan& span, size_t n) {
  const GlareEncodingTag d;
  const size_t N = hn::Lanes(d);
  for (size_t i = 0; i < n; i += N) {
    GlareEncodingValue vr = hn::LoadU(d, span.r + i), vg = hn::LoadU(d, span.g + i), vb = hn::LoadU(d, span.b + i);
    HWY_NAMESPACE::GrainToGammaOf<GlareEncodingVectorLane>(steps, hn::LoadU(d, span.g1 + i), hn::LoadU(d, span.g2 + i),
                                                hn::LoadU(d, span.h0 + i), hn::LoadU(d, span.h1 + i),
                                                hn::LoadU(d, span.h2 + i), vr, vg, vb);
    hn::StoreU(vr.v, d, span.r + i);
    hn::StoreU(vg.v, d, span.g + i);
    hn::StoreU(vb.v, d, span.b + i);
  }
}

void EncodeDecodeVectors(const EncodeDecodeTerms& e, EncodeDecodeSpan& span, size_t n) {
  const GlareEncodingTag d;
  const size_t N = hn::Lanes(d);
  for (size_t i = 0; i < n; i += N) {
    GlareEncodingValue vr = hn::LoadU(d, span.r + i), vg = hn::LoadU(d, span.g + i), vb = hn::LoadU(d, span.b + i);
    HWY_NAMESPACE::EncodeDecodeOf<GlareEncodingVectorLane>(
        e, hn::LoadU(d, span.wave + i), hn::LoadU(d, span.rightY + i), hn::LoadU(d, span.leftY + i),
        hn::LoadU(d, span.rf + i), hn::Lt(hn::Zero(d), hn::LoadU(d, span.odd + i)),
        [](GlareEncodingValue, GlareEncodingValue) { return GlareEncodingValue(0.0f); }, vr, vg, vb);
    hn::StoreU(vr.v, d, span.r + i);
    hn::StoreU(vg.v, d, span.g + i);
    hn::StoreU(vb.v, d, span.b + i);
  }
}

void BleedTurnVectors(float gain, BleedTurnSpan& span, size_t n) {
  const GlareEncodingTag d;
  const size_t N = hn::Lanes(d);
  for (size_t i = 0; i < n; i += N) {
    GlareEncodingValue vr = hn::LoadU(d, span.r + i), vg = hn::LoadU(d, span.g + i), vb = hn::LoadU(d, span.b + i);
    HWY_NAMESPACE::VerticalBleedOf<GlareEncodingVectorLane>(
        gain, hn::LoadU(d, span.upR + i), hn::LoadU(d, span.upG + i), hn::LoadU(d, span.upB + i),
        hn::LoadU(d, span.dnR + i), hn::LoadU(d, span.dnG + i), hn::LoadU(d, span.dnB + i), vr, vg, vb);
    ChromaTurnClamped(hn::LoadU(d, span.ca + i), hn::LoadU(d, span.sa + i), vr, vg, vb);
    hn::StoreU(vr.v, d, span.r + i);
    hn::StoreU(vg.v, d, span.g + i);
    hn::StoreU(vb.v, d, span.b + i);
  }
}

void EncodingColourStepsVectors(const TubePowerTerms& p, float rows, const ScanlineProfileConsts* profile,
                                EncodingColourSpan& span, size_t n) {
  const GlareEncodingTag d;
  const size_t N = hn::Lanes(d);
  for (size_t i = 0; i < n; i += N) {
    GlareEncodingValue vr = hn::LoadU(d, span.r + i), vg = hn::LoadU(d, span.g + i), vb = hn::LoadU(d, span.b + i);
    ChromaTurnClamped(hn::LoadU(d, span.ca + i), hn::LoadU(d, span.sa + i), vr, vg, vb);
    const GlareEncodingValue row = hn::LoadU(d, span.row + i);
    // TubePowerRowFraction over the lanes.
    const GlareEncodingValue y =
        rows <= 1.0f ? GlareEncodingValue(0.0f)
                     : TubePowerClamp01<GlareEncodingVectorLane>(row / std::max(1.0f, rows - 1.0f));
    HWY_NAMESPACE::TubePowerEffectsOf<GlareEncodingVectorLane>(p, y, 0.2126f * vr + 0.7152f * vg + 0.0722f * vb, vr,
                                                               vg, vb);
    GlareEncodingValue gain = 1.0f;
    if (profile)
      gain = HWY_NAMESPACE::ScanlineProfileFactorOf<GlareEncodingVectorLane>(*profile, row, vr, vg, vb, 0.0f);
    gain = HWY_NAMESPACE::EdgeReliefOf<GlareEncodingVectorLane>(gain, hn::LoadU(d, span.grad + i), vr, vg, vb);
    hn::StoreU(vr.v, d, span.r + i);
    hn::StoreU(vg.v, d, span.g + i);
    hn::StoreU(vb.v, d, span.b + i);
    hn::StoreU(gain.v, d, span.lineGain + i);
  }
}

void ScanlineProfileFactorsVectors(const ScanlineProfileConsts& k, const float* row, const float* r, const float* g,
                                   const float* b, const float* halfLine, size_t n, float* factor) {
  const GlareEncodingTag d;
  const size_t N = hn::Lanes(d);  // a power of two up to kPixelSpanWidth: it divides the arrays' length
  for (size_t i = 0; i < n; i += N) {
    const GlareEncodingValue f = HWY_NAMESPACE::ScanlineProfileFactorOf<GlareEncodingVectorLane>(
        k, hn::LoadU(d, row + i), hn::LoadU(d, r + i), hn::LoadU(d, g + i), hn::LoadU(d, b + i),
        hn::LoadU(d, halfLine + i));
    hn::StoreU(f.v, d, factor + i);
  }
}

void TubePowerEffectsVectors(const TubePowerTerms& p, float rows, const float* row, float* r, float* g, float* b,
                             size_t n) {
  const GlareEncodingTag d;
  const size_t N = hn::Lanes(d);
  for (size_t i = 0; i < n; i += N) {
    GlareEncodingValue vr = hn::LoadU(d, r + i), vg = hn::LoadU(d, g + i), vb = hn::LoadU(d, b + i);
    // TubePowerRowFraction over the lanes.
    const GlareEncodingValue y = rows <= 1.0f ? GlareEncodingValue(0.0f)
                                         : TubePowerClamp01<GlareEncodingVectorLane>(GlareEncodingValue(hn::LoadU(d, row + i)) /
                                                                                std::max(1.0f, rows - 1.0f));
    const GlareEncodingValue lum = 0.2126f * vr + 0.7152f * vg + 0.0722f * vb;
    HWY_NAMESPACE::TubePowerEffectsOf<GlareEncodingVectorLane>(p, y, lum, vr, vg, vb);
    hn::StoreU(vr.v, d, r + i);
    hn::StoreU(vg.v, d, g + i);
    hn::StoreU(vb.v, d, b + i);
  }
}

void GlassGlareVectors(float a, bool flicker, const float* fl, const float* nx, const float* ny, const float* wave,
                       const float* contrast, float* r, float* g, float* b, size_t n) {
  const GlareEncodingTag d;
  const size_t N = hn::Lanes(d);
  for (size_t i = 0; i < n; i += N) {
    GlareEncodingValue vr = hn::LoadU(d, r + i), vg = hn::LoadU(d, g + i), vb = hn::LoadU(d, b + i);
    const GlareEncodingValue base =
        HWY_NAMESPACE::GlassGlareHotspotBaseOf<GlareEncodingVectorLane>(hn::LoadU(d, nx + i), hn::LoadU(d, ny + i));
    HWY_NAMESPACE::GlassGlareAddOf<GlareEncodingVectorLane>(a, flicker, hn::LoadU(d, fl + i), hn::LoadU(d, wave + i),
                                                            GlareEncodingVectorLane::Pow(base, 5.0f),
                                                            hn::LoadU(d, contrast + i), vr, vg, vb);
    hn::StoreU(vr.v, d, r + i);
    hn::StoreU(vg.v, d, g + i);
    hn::StoreU(vb.v, d, b + i);
  }
}

void HighlightRolloffVectors(float k, float* r, float* g, float* b, size_t n) {
  const GlareEncodingTag d;
  const size_t N = hn::Lanes(d);
  for (size_t i = 0; i < n; i += N) {
    GlareEncodingValue vr = HWY_NAMESPACE::CompressHighlightOf<GlareEncodingVectorLane>(k, hn::LoadU(d, r + i));
    GlareEncodingValue vg = HWY_NAMESPACE::CompressHighlightOf<GlareEncodingVectorLane>(k, hn::LoadU(d, g + i));
    GlareEncodingValue vb = HWY_NAMESPACE::CompressHighlightOf<GlareEncodingVectorLane>(k, hn::LoadU(d, b + i));
    HWY_NAMESPACE::DesaturateHighlightsOf<GlareEncodingVectorLane>(k, vr, vg, vb);
    hn::StoreU(vr.v, d, r + i);
    hn::StoreU(vg.v, d, g + i);
    hn::StoreU(vb.v, d, b + i);
  }
}

}  // namespace HWY_NAMESPACE
}  // namespace kova
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace kova {

HWY_EXPORT(ScanlineProfileFactorsVectors);
HWY_EXPORT(TubePowerEffectsVectors);
HWY_EXPORT(GlassGlareVectors);
HWY_EXPORT(ChromaTurnVectors);
HWY_EXPORT(BleedTurnVectors);
HWY_EXPORT(EncodeDecodeVectors);
HWY_EXPORT(GrainToGammaVectors);

void GrainToGammaLanes(const GrainToGammaSteps& steps, GrainToGammaSpan& span, size_t n) {
  HWY_DYNAMIC_DISPATCH(GrainToGammaVectors)(steps, span, n);
}

void EncodeDecodeLanes(const EncodeDecodeTerms& e, EncodeDecodeSpan& span, size_t n) {
  HWY_DYNAMIC_DISPATCH(EncodeDecodeVectors)(e, span, n);
}

void BleedTurnLanes(float gain, BleedTurnSpan& span, size_t n) { HWY_DYNAMIC_DISPATCH(BleedTurnVectors)(gain, span, n); }
HWY_EXPORT(EncodingColourStepsVectors);

void ChromaTurnLanes(const float* ca, const float* sa, float* r, float* g, float* b, size_t n) {
  HWY_DYNAMIC_DISPATCH(ChromaTurnVectors)(ca, sa, r, g, b, n);
}

void EncodingColourStepsLanes(const TubePowerTerms& p, float rows, const ScanlineProfileConsts* profile,
                              EncodingColourSpan& span, size_t n) {
  HWY_DYNAMIC_DISPATCH(EncodingColourStepsVectors)(p, rows, profile, span, n);
}
HWY_EXPORT(HighlightRolloffVectors);

void GlassGlareLanes(float a, bool flicker, const float* fl, const float* nx, const float* ny, const float* wave,
                     const float* contrast, float* r, float* g, float* b, size_t n) {
  HWY_DYNAMIC_DISPATCH(GlassGlareVectors)(a, flicker, fl, nx, ny, wave, contrast, r, g, b, n);
}

void HighlightRolloffLanes(float k, float* r, float* g, float* b, size_t n) {
  HWY_DYNAMIC_DISPATCH(HighlightRolloffVectors)(k, r, g, b, n);
}

void ScanlineProfileFactorsLanes(const ScanlineProfileConsts& k, const float* row, const float* r, const float* g,
                                 const float* b, const float* halfLine, size_t n, float* factor) {
  HWY_DYNAMIC_DISPATCH(ScanlineProfileFactorsVectors)(k, row, r, g, b, halfLine, n, factor);
}

void TubePowerEffectsLanes(const TubePowerTerms& p, float rows, const float* row, float* r, float* g, float* b,
                           size_t n) {
  HWY_DYNAMIC_DISPATCH(TubePowerEffectsVectors)(p, rows, row, r, g, b, n);
}

}  // namespace kova
#endif  // HWY_ONCE

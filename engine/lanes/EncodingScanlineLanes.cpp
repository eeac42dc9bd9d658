#include "engine/lanes/EncodingScanlineLanes.h"

#include <algorithm>

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/lanes/EncodingScanlineLanes.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

#include "engine/lanes/VectorMath-inl.h"

HWY_BEFORE_NAMESPACE();
namespace kova {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// At most a span's width of lanes, so that whole vectors fit the span's arrays.
using EncodingTag = hn::CappedTag<float, kPixelSpanWidth>;

// A vector of floats as the formulas' value: + − × ÷ and negation on vectors,
// a float constant on either side taken as that value in every lane. Plain
// adds and multiplies (never fused), so each lane rounds as the one-float
// formula does.
struct EncodingValue {
  hn::Vec<EncodingTag> v;
  EncodingValue(hn::Vec<EncodingTag> x);  // NOLINT(google-explicit-constructor)
  EncodingValue(float c);                 // NOLINT(google-explicit-constructor)
};
// (Defined out of the class: the target's compile options reach only functions
// defined at namespace scope here.)
HWY_INLINE EncodingValue::EncodingValue(hn::Vec<EncodingTag> x) : v(x) {}
HWY_INLINE EncodingValue::EncodingValue(float c) : v(hn::Set(EncodingTag(), c)) {}
HWY_INLINE EncodingValue operator+(EncodingValue a, EncodingValue b) { return hn::Add(a.v, b.v); }
HWY_INLINE EncodingValue operator-(EncodingValue a, EncodingValue b) { return hn::Sub(a.v, b.v); }
HWY_INLINE EncodingValue operator*(EncodingValue a, EncodingValue b) { return hn::Mul(a.v, b.v); }
HWY_INLINE EncodingValue operator/(EncodingValue a, EncodingValue b) { return hn::Div(a.v, b.v); }
HWY_INLINE EncodingValue operator-(EncodingValue a) { return hn::Neg(a.v); }

// The vector lane of the formulas: every operation lane by lane as
// EncodingScalarLane does it.
struct EncodingVectorLane {
  using V = EncodingValue;
  using M = hn::Mask<EncodingTag>;
  static HWY_INLINE V C(float c) { return V(c); }
  static HWY_INLINE M Lt(V a, V b) { return hn::Lt(a.v, b.v); }
  static HWY_INLINE V Select(M m, V yes, V no) { return hn::IfThenElse(m, yes.v, no.v); }
  // std::min(a, b): b where b < a, else a; std::max(a, b): b where a < b, else a.
  static HWY_INLINE V Min(V a, V b) { return hn::IfThenElse(hn::Lt(b.v, a.v), b.v, a.v); }
  static HWY_INLINE V Max(V a, V b) { return hn::IfThenElse(hn::Lt(a.v, b.v), b.v, a.v); }
  static HWY_INLINE V Floor(V v) { return hn::Floor(v.v); }
  static HWY_INLINE V Pow(V v, float e) { return vmath::Pow(EncodingTag(), v.v, hn::Set(EncodingTag(), e)); }
  static HWY_INLINE V Exp(V v) { return vmath::Exp(EncodingTag(), v.v); }
};

// The written-once formulas, compiled here for this target (the copies in
// namespace kova are the one-float ones).
#include "engine/stages/ScanlineProfileLaneFormulas-inl.h"
#include "engine/stages/TubePowerLaneFormulas-inl.h"

void ScanlineProfileFactorsVectors(const ScanlineProfileConsts& k, const float* row, const float* r, const float* g,
                                   const float* b, const float* halfLine, size_t n, float* factor) {
  const EncodingTag d;
  const size_t N = hn::Lanes(d);  // a power of two up to kPixelSpanWidth: it divides the arrays' length
  for (size_t i = 0; i < n; i += N) {
    const EncodingValue f = HWY_NAMESPACE::ScanlineProfileFactorOf<EncodingVectorLane>(
        k, hn::LoadU(d, row + i), hn::LoadU(d, r + i), hn::LoadU(d, g + i), hn::LoadU(d, b + i),
        hn::LoadU(d, halfLine + i));
    hn::StoreU(f.v, d, factor + i);
  }
}

void TubePowerEffectsVectors(const TubePowerTerms& p, float rows, const float* row, float* r, float* g, float* b,
                             size_t n) {
  const EncodingTag d;
  const size_t N = hn::Lanes(d);
  for (size_t i = 0; i < n; i += N) {
    EncodingValue vr = hn::LoadU(d, r + i), vg = hn::LoadU(d, g + i), vb = hn::LoadU(d, b + i);
    // TubePowerRowFraction over the lanes.
    const EncodingValue y = rows <= 1.0f ? EncodingValue(0.0f)
                                         : TubePowerClamp01<EncodingVectorLane>(EncodingValue(hn::LoadU(d, row + i)) /
                                                                                std::max(1.0f, rows - 1.0f));
    const EncodingValue lum = 0.2126f * vr + 0.7152f * vg + 0.0722f * vb;
    HWY_NAMESPACE::TubePowerEffectsOf<EncodingVectorLane>(p, y, lum, vr, vg, vb);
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

#include "engine/lanes/LineJitterLanes.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/lanes/LineJitterLanes.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

HWY_BEFORE_NAMESPACE();
namespace kova {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// At most a span's width of lanes, so that whole vectors fit the span's arrays.
using JitterTag = hn::CappedTag<float, kPixelSpanWidth>;

// A vector of floats as the formulas' lane type: + − × ÷ on vectors, a float
// constant taken as that value in every lane; plain adds and multiplies (never
// fused), so each lane rounds as the one-float formula does.
struct JitterLanes {
  hn::Vec<JitterTag> v;
  JitterLanes();
  JitterLanes(hn::Vec<JitterTag> x);  // NOLINT(google-explicit-constructor)
  JitterLanes(float c);               // NOLINT(google-explicit-constructor)
};
HWY_INLINE JitterLanes::JitterLanes() : v(hn::Zero(JitterTag())) {}
HWY_INLINE JitterLanes::JitterLanes(hn::Vec<JitterTag> x) : v(x) {}
HWY_INLINE JitterLanes::JitterLanes(float c) : v(hn::Set(JitterTag(), c)) {}
HWY_INLINE JitterLanes operator+(JitterLanes a, JitterLanes b) { return hn::Add(a.v, b.v); }
HWY_INLINE JitterLanes operator-(JitterLanes a, JitterLanes b) { return hn::Sub(a.v, b.v); }
HWY_INLINE JitterLanes operator*(JitterLanes a, JitterLanes b) { return hn::Mul(a.v, b.v); }
HWY_INLINE JitterLanes operator/(JitterLanes a, JitterLanes b) { return hn::Div(a.v, b.v); }

struct JitterVectorLane {
  using M = hn::Mask<JitterTag>;
  static HWY_INLINE M Lt(JitterLanes a, JitterLanes b) { return hn::Lt(a.v, b.v); }
  static HWY_INLINE M Gt(JitterLanes a, JitterLanes b) { return hn::Gt(a.v, b.v); }
  static HWY_INLINE JitterLanes Select(M m, JitterLanes yes, JitterLanes no) { return hn::IfThenElse(m, yes.v, no.v); }
  static HWY_INLINE JitterLanes Floor(JitterLanes x) { return hn::Floor(x.v); }
};

#include "engine/stages/LineJitterForm-inl.h"

HWY_INLINE JitterLanes LoadJitter(const float* p) { return hn::Load(JitterTag(), p); }

void LineJitterSlotsVectors(const LineJitterTerms& k, LineJitterSpanValues& v, size_t n) {
  const JitterTag df;
  const size_t N = hn::Lanes(df);  // a power of two up to kPixelSpanWidth: it divides the arrays' length
  for (size_t p = 0; p < n; p += N) {
    JitterLanes jf, kf, sb, st;
    HWY_NAMESPACE::LineJitterSlotsOf<JitterVectorLane>(k, LoadJitter(v.fy + p), LoadJitter(v.tBase + p), jf, kf, sb,
                                                       st);
    hn::Store(jf.v, df, v.jf + p);
    hn::Store(kf.v, df, v.kf + p);
    hn::Store(sb.v, df, v.sb + p);
    hn::Store(st.v, df, v.st + p);
  }
}

void LineJitterMovesVectors(const LineJitterTerms& k, LineJitterSpanValues& v, size_t n) {
  const JitterTag df;
  const size_t N = hn::Lanes(df);
  for (size_t p = 0; p < n; p += N) {
    const JitterLanes fx = HWY_NAMESPACE::LineJitterMoveOf<JitterVectorLane>(
        k, LoadJitter(v.h00 + p), LoadJitter(v.h10 + p), LoadJitter(v.h01 + p), LoadJitter(v.h11 + p),
        LoadJitter(v.glitch + p), LoadJitter(v.sb + p), LoadJitter(v.st + p), LoadJitter(v.fy + p),
        LoadJitter(v.gL + p), LoadJitter(v.wireSeverity + p), LoadJitter(v.fx + p));
    hn::Store(fx.v, df, v.fx + p);
  }
}

}  // namespace HWY_NAMESPACE
}  // namespace kova
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace kova {

HWY_EXPORT(LineJitterSlotsVectors);
HWY_EXPORT(LineJitterMovesVectors);

void LineJitterSlotsInLanes(const LineJitterTerms& k, LineJitterSpanValues& v, size_t n) {
  HWY_DYNAMIC_DISPATCH(LineJitterSlotsVectors)(k, v, n);
}
void LineJitterMovesInLanes(const LineJitterTerms& k, LineJitterSpanValues& v, size_t n) {
  HWY_DYNAMIC_DISPATCH(LineJitterMovesVectors)(k, v, n);
}

}  // namespace kova
#endif  // HWY_ONCE

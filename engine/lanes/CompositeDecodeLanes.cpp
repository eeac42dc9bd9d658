#include "engine/lanes/CompositeDecodeLanes.h"

#include "engine/base/PixelShared.h"
#include "engine/stages/CompositeDecode.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/lanes/CompositeDecodeLanes.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"
#include "engine/lanes/VectorMath-inl.h"

HWY_BEFORE_NAMESPACE();
namespace kova {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// At most a span's width of lanes, so that whole vectors fit the span's arrays.
using LaneTag = hn::CappedTag<float, kPixelSpanWidth>;

// A vector of floats as a lane type of the written-once formulas: + − × ÷ and
// negation on vectors, a float constant taken as that value in every lane.
// Plain adds and multiplies (never fused), so each lane rounds as the scalar
// formula does.
struct FloatLanes {
  hn::Vec<LaneTag> v;
  FloatLanes();
  FloatLanes(hn::Vec<LaneTag> x);  // NOLINT(google-explicit-constructor)
  FloatLanes(float c);             // NOLINT(google-explicit-constructor)
};
// (Defined out of the class: the target's compile options reach only functions
// defined at namespace scope here.)
HWY_INLINE FloatLanes::FloatLanes() : v(hn::Zero(LaneTag())) {}
HWY_INLINE FloatLanes::FloatLanes(hn::Vec<LaneTag> x) : v(x) {}
HWY_INLINE FloatLanes::FloatLanes(float c) : v(hn::Set(LaneTag(), c)) {}
HWY_INLINE FloatLanes operator+(FloatLanes a, FloatLanes b) { return hn::Add(a.v, b.v); }
HWY_INLINE FloatLanes operator-(FloatLanes a, FloatLanes b) { return hn::Sub(a.v, b.v); }
HWY_INLINE FloatLanes operator*(FloatLanes a, FloatLanes b) { return hn::Mul(a.v, b.v); }
HWY_INLINE FloatLanes operator/(FloatLanes a, FloatLanes b) { return hn::Div(a.v, b.v); }
HWY_INLINE FloatLanes operator-(FloatLanes a) { return hn::Neg(a.v); }

// The written-once formulas, compiled here for this target (the copies in
// namespace kova are the scalar ones).
#include "engine/base/YiqLaneFormulas-inl.h"
#include "engine/stages/CompositeDecodeLaneFormulas-inl.h"

void DecodeCompositeSpanVectors(const CompositeSpanTaps& t, size_t n, float* outR, float* outG, float* outB) {
  const LaneTag df;
  const size_t N = hn::Lanes(df);  // a power of two up to kPixelSpanWidth: it divides the arrays' length
  for (size_t p = 0; p < n; p += N) {
    FloatLanes y[kCompositeTaps], i[kCompositeTaps], q[kCompositeTaps];
    for (int32_t j = 0; j < kCompositeTaps; ++j)
      ToYIQOf(FloatLanes(hn::LoadU(df, t.r[j] + p)), FloatLanes(hn::LoadU(df, t.g[j] + p)),
              FloatLanes(hn::LoadU(df, t.b[j] + p)), y[j], i[j], q[j]);
    FloatLanes y0, i0, q0;
    ToYIQOf(FloatLanes(hn::LoadU(df, t.r0 + p)), FloatLanes(hn::LoadU(df, t.g0 + p)),
            FloatLanes(hn::LoadU(df, t.b0 + p)), y0, i0, q0);
    hn::Vec<LaneTag> sinC, cosC;
    vmath::SinCos(df, hn::LoadU(df, t.phase + p), sinC, cosC);
    FloatLanes r, g, b;
    DecodeCompositeTaps(y, i, q, t.weight, FloatLanes(cosC), FloatLanes(sinC), y0, i0, q0, r, g, b);
    hn::StoreU(r.v, df, outR + p);
    hn::StoreU(g.v, df, outG + p);
    hn::StoreU(b.v, df, outB + p);
  }
}

}  // namespace HWY_NAMESPACE
}  // namespace kova
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace kova {

HWY_EXPORT(DecodeCompositeSpanVectors);

void DecodeCompositeSpan(const CompositeSpanTaps& taps, size_t n, float* r, float* g, float* b) {
  HWY_DYNAMIC_DISPATCH(DecodeCompositeSpanVectors)(taps, n, r, g, b);
}

}  // namespace kova
#endif  // HWY_ONCE

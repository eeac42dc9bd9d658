#include "engine/lanes/SignalPathLanes.h"

#include "engine/base/PixelShared.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/lanes/SignalPathLanes.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

HWY_BEFORE_NAMESPACE();
namespace kova {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// At most a span's width of lanes, so that whole vectors fit the span's arrays.
using SignalTag = hn::CappedTag<float, kPixelSpanWidth>;

// A vector of floats as the formulas' lane type: + − × ÷ and negation, a float
// constant taken as that value in every lane; plain adds and multiplies (never
// fused), so each lane rounds as the one-float formula does.
struct SignalLanes {
  hn::Vec<SignalTag> v;
  SignalLanes();
  SignalLanes(hn::Vec<SignalTag> x);  // NOLINT(google-explicit-constructor)
  SignalLanes(float c);               // NOLINT(google-explicit-constructor)
};
HWY_INLINE SignalLanes::SignalLanes() : v(hn::Zero(SignalTag())) {}
HWY_INLINE SignalLanes::SignalLanes(hn::Vec<SignalTag> x) : v(x) {}
HWY_INLINE SignalLanes::SignalLanes(float c) : v(hn::Set(SignalTag(), c)) {}
HWY_INLINE SignalLanes operator+(SignalLanes a, SignalLanes b) { return hn::Add(a.v, b.v); }
HWY_INLINE SignalLanes operator-(SignalLanes a, SignalLanes b) { return hn::Sub(a.v, b.v); }
HWY_INLINE SignalLanes operator*(SignalLanes a, SignalLanes b) { return hn::Mul(a.v, b.v); }
HWY_INLINE SignalLanes operator/(SignalLanes a, SignalLanes b) { return hn::Div(a.v, b.v); }
HWY_INLINE SignalLanes operator-(SignalLanes a) { return hn::Neg(a.v); }

struct SignalVectorLane {
  using M = hn::Mask<SignalTag>;
  static HWY_INLINE M Lt(SignalLanes a, SignalLanes b) { return hn::Lt(a.v, b.v); }
  static HWY_INLINE M Gt(SignalLanes a, SignalLanes b) { return hn::Gt(a.v, b.v); }
  static HWY_INLINE SignalLanes Select(M m, SignalLanes yes, SignalLanes no) { return hn::IfThenElse(m, yes.v, no.v); }
};

#include "engine/base/YiqLaneFormulas-inl.h"
#include "engine/stages/SignalPathForm-inl.h"

HWY_INLINE SignalLanes LoadLanes(const float* p) { return hn::Load(SignalTag(), p); }
HWY_INLINE SignalLanes LumaAt(const float (&c)[3][kPixelSpanWidth], size_t p) {
  return L709Of(LoadLanes(c[0] + p), LoadLanes(c[1] + p), LoadLanes(c[2] + p));
}

void SignalPathSpanVectors(SignalPathSpanValues& v, size_t n) {
  const SignalTag df;
  const size_t N = hn::Lanes(df);  // a power of two up to kPixelSpanWidth: it divides the arrays' length
  using L = SignalVectorLane;
  for (size_t p = 0; p < n; p += N) {
    SignalLanes R = LoadLanes(v.R + p), G = LoadLanes(v.G + p), B = LoadLanes(v.B + p);
    HWY_NAMESPACE::ChromaSmearOf<L>(v.smearMix, LoadLanes(v.smearL[0] + p), LoadLanes(v.smearL[1] + p),
                                    LoadLanes(v.smearL[2] + p), LoadLanes(v.smearR[0] + p),
                                    LoadLanes(v.smearR[1] + p), LoadLanes(v.smearR[2] + p), R, G, B);
    HWY_NAMESPACE::RingingOf<L>(v.ringStrength, LumaAt(v.ring[0], p), LumaAt(v.ring[1], p), LumaAt(v.ring[2], p),
                                LumaAt(v.ring[3], p), R, G, B);
    if (v.jitter) HWY_NAMESPACE::TurnChromaOf<L>(LoadLanes(v.jitterCos + p), LoadLanes(v.jitterSin + p), R, G, B);
    if (v.fringe) {
      const auto on = hn::Gt(LoadLanes(v.fringeOn + p).v, hn::Zero(df));
      HWY_NAMESPACE::CurvatureFringeOf<L>(on, LoadLanes(v.fringeA + p), LoadLanes(v.fringeRed + p),
                                          LoadLanes(v.fringeBlue + p), R, B);
    }
    if (v.edge)
      HWY_NAMESPACE::SourceEdgeBrightnessOf<L>(v.edgeStrength, LumaAt(v.centre, p), LumaAt(v.edgeL, p),
                                               LumaAt(v.edgeR, p), R, G, B);
    hn::Store(R.v, df, v.R + p);
    hn::Store(G.v, df, v.G + p);
    hn::Store(B.v, df, v.B + p);
  }
}

}  // namespace HWY_NAMESPACE
}  // namespace kova
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace kova {

HWY_EXPORT(SignalPathSpanVectors);

void SignalPathSpanInLanes(SignalPathSpanValues& v, size_t n) { HWY_DYNAMIC_DISPATCH(SignalPathSpanVectors)(v, n); }

}  // namespace kova
#endif  // HWY_ONCE

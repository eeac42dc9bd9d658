// The signal loss's per-pixel arithmetic written once over a lane type: the
// chroma turned and scaled, the flicker on the luma, the edge cross-colour,
// the line-pair dropout's gains, the snow, the luma floor and the way back to
// a clamped colour. `L` supplies the lane interface of PhosphorMaskForm-inl.h
// (V, M, I, C, Abs, Min, Lt, Gt, Select, And, Clamp01) and H(ctx, I a, I b,
// I c) (the kernel's hash). The one-float lane (ScalarHashLane) is what the
// one-pixel forms of SignalLoss.h run; the lane form
// (engine/lanes/SignalLossLanes.cpp) gives the same bits in every lane. The
// YIQ formulas are engine/base/YiqLaneFormulas-inl.h's, taken from namespace
// kova for the one-float lane and from the target's namespace for vectors.
//
// Included once per Highway target, as GlassReflectionForm-inl.h is.
#if defined(KOVA_SIGNAL_LOSS_FORM_TOGGLE) == defined(HWY_TARGET_TOGGLE)
#ifdef KOVA_SIGNAL_LOSS_FORM_TOGGLE
#undef KOVA_SIGNAL_LOSS_FORM_TOGGLE
#else
#define KOVA_SIGNAL_LOSS_FORM_TOGGLE
#endif

#include <cstdint>

#include "engine/base/PixelShared.h"
#include "engine/frame/KOVARenderContext.h"
#include "engine/stages/PhosphorMaskForm-inl.h"

#if defined(HWY_NAMESPACE)
#define KOVA_SIGNAL_LOSS_FORM_NAMESPACE HWY_NAMESPACE
#define KOVA_SIGNAL_LOSS_YIQ ::kova::HWY_NAMESPACE
#else
#define KOVA_SIGNAL_LOSS_FORM_NAMESPACE scalar_form
#define KOVA_SIGNAL_LOSS_YIQ ::kova
#endif

namespace kova {
namespace KOVA_SIGNAL_LOSS_FORM_NAMESPACE {

// The chroma (i, q) of the colour turned by φ (cosine cp, sine sp) and × g =
// Smoothstep(0.06, 0.18, a) × a × gScale.
template <class L>
inline void SignalLossChromaOf(typename L::V R, typename L::V G, typename L::V B, typename L::V a,
                               typename L::V cp, typename L::V sp, float gScale, typename L::V& i,
                               typename L::V& q) {
  using V = typename L::V;
  V y0, i0, q0;
  KOVA_SIGNAL_LOSS_YIQ::ToYIQOf(R, G, B, y0, i0, q0);
  const V g = SmoothstepOf<L>(0.06f, 0.18f, a) * a * L::C(gScale);
  i = (i0 * cp - q0 * sp) * g;
  q = (q0 * cp + i0 * sp) * g;
}

// The flickering luma: factor × the colour's Rec. 601 luma.
template <class L>
inline typename L::V SignalLossFlickerOf(typename L::V R, typename L::V G, typename L::V B, typename L::V factor) {
  return factor * KOVA_SIGNAL_LOSS_YIQ::L601Of(R, G, B);
}

// The edge cross-colour: e = min(1, (|y − Y(right)| + |y − Y(left)|) × 4) ×
// ((loss × 0.6 + 0.2) × chromaLoss) × wave, with the lumas of the side samples
// given; i += 0.12 e, q −= 0.11 e.
template <class L>
inline void SignalLossEdgeCrossColourOf(typename L::V y, typename L::V rightY, typename L::V leftY,
                                        typename L::V loss, typename L::V chromaLoss, typename L::V wave,
                                        typename L::V& i, typename L::V& q) {
  using V = typename L::V;
  const V e = L::Min(L::C(1.0f), (L::Abs(y - rightY) + L::Abs(y - leftY)) * L::C(4.0f)) *
              ((loss * L::C(0.6f) + L::C(0.2f)) * chromaLoss) * wave;
  i = i + e * L::C(0.12f);
  q = q - e * L::C(0.11f);
}

// A dropped line pair's gains: the chroma × cg, the luma × yg.
template <class L>
inline void SignalLossDropoutGainsOf(typename L::V cg, typename L::V yg, typename L::V& y, typename L::V& i,
                                     typename L::V& q) {
  i = i * cg;
  q = q * cg;
  y = y * yg;
}

// The snow at (x, y) where on: where flakes, the flake H(x, y, c11) > 0.5
// mixed in by v = wNoise × 0.55; then the grain (H(x, y, c3) − 0.5) ×
// (wNoise × 0.06 + 0.01) × m added.
template <class L>
inline void SignalLossSnowOf(const KOVARenderContext& ctx, typename L::M on, typename L::M flakes,
                             typename L::V m, typename L::V wNoise, typename L::I x, typename L::I y,
                             typename L::I c11, typename L::I c3, typename L::V& luma) {
  using V = typename L::V;
  const V v = wNoise * L::C(0.55f);
  const V flake = L::Select(L::Gt(L::H(ctx, x, y, c11), L::C(0.5f)), L::C(1.0f), L::C(0.0f));
  const V flaked = L::Select(flakes, (L::C(1.0f) - v) * luma + v * flake, luma);
  const V grained =
      flaked + (L::H(ctx, x, y, c3) - L::C(0.5f)) * (wNoise * L::C(0.06f) + L::C(0.01f)) * m;
  luma = L::Select(on, grained, luma);
}

// The luma floor (above a loss of 0.6 the luma stays at 0.1 or more) and the
// way back to the colour, each channel clamped to 0..1.
template <class L>
inline void SignalLossBackOf(typename L::V loss, typename L::V y, typename L::V i, typename L::V q,
                             typename L::V& R, typename L::V& G, typename L::V& B) {
  y = L::Select(L::And(L::Gt(loss, L::C(0.6f)), L::Lt(y, L::C(0.1f))), L::C(0.1f), y);
  KOVA_SIGNAL_LOSS_YIQ::FromYIQOf(y, i, q, R, G, B);
  R = L::Clamp01(R);
  G = L::Clamp01(G);
  B = L::Clamp01(B);
}

}  // namespace KOVA_SIGNAL_LOSS_FORM_NAMESPACE
}  // namespace kova

#undef KOVA_SIGNAL_LOSS_FORM_NAMESPACE
#undef KOVA_SIGNAL_LOSS_YIQ

#endif  // KOVA_SIGNAL_LOSS_FORM_TOGGLE

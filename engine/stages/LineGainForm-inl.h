// The line gain group's per-pixel formulas written once over a lane type: the
// luma and chroma noise, the IF bars, the RF bar, the picture-level sag, the
// horizontal blanking, the
// ripple and lineGain applied to the colour, and the highlight knee. `L`
// supplies the lane interface of PhosphorMaskForm-inl.h (V, M, C, Lt, Gt,
// Select) plus: I (a whole number per lane), Int(int32_t), Or(M, M), Neg(V),
// Floor(V), Trunc(V) (TruncToInt32), IntLt(I, I), ToFloat(I), Half(I) (an
// arithmetic shift right by one), H(ctx, I a, I b, I c) (the kernel's hash of
// a, b, c), and the colour's Pow(V, float), Sin(V) and Exp(V) (the budgeted
// maths). The one-float lane
// (LineGainScalarLane.h) is what the one-pixel forms run; the lane form
// (engine/lanes/LineGainLanes.cpp) gives the same bits in every lane.
//
// Included once per Highway target, as PhosphorMaskForm-inl.h is.
#if defined(KOVA_LINE_GAIN_FORM_TOGGLE) == defined(HWY_TARGET_TOGGLE)
#ifdef KOVA_LINE_GAIN_FORM_TOGGLE
#undef KOVA_LINE_GAIN_FORM_TOGGLE
#else
#define KOVA_LINE_GAIN_FORM_TOGGLE
#endif

#include <cstdint>

#include "engine/base/PixelShared.h"
#include "engine/frame/KOVARenderContext.h"
#include "engine/stages/PhosphorMaskForm-inl.h"

#if defined(HWY_NAMESPACE)
#define KOVA_LINE_GAIN_FORM_NAMESPACE HWY_NAMESPACE
#else
#define KOVA_LINE_GAIN_FORM_NAMESPACE scalar_form
#endif

namespace kova {
namespace KOVA_LINE_GAIN_FORM_NAMESPACE {

// Back to RGB from Y, I, Q, each channel clamped to 0..1 (FromYIQClamped).
template <class L>
inline void FromYIQClampedOf(typename L::V y, typename L::V i, typename L::V q, typename L::V& R, typename L::V& G,
                             typename L::V& B) {
  R = Clamp01Of<L>(y + L::C(0.956f) * i + L::C(0.621f) * q);
  G = Clamp01Of<L>(y - L::C(0.272f) * i - L::C(0.647f) * q);
  B = Clamp01Of<L>(y - L::C(1.106f) * i + L::C(1.703f) * q);
}

// The line gain group's second wire noise's amount for the pixel's wire noise
// w: ((R + G + B) × 0.4 / 3 + 0.1) × w.
template <class L>
inline typename L::V SecondWireNoiseAmountOf(typename L::V w, typename L::V R, typename L::V G, typename L::V B) {
  return ((R + G + B) * L::C(0.4f) / L::C(3.0f) + L::C(0.1f)) * w;
}

// Luma noise per pixel and frame and chroma noise at half the horizontal
// resolution, for the pixel's wire severity ws: the amounts
// yn = min(0.2, (c × 0.2 + 0.12) × n) and cn = min(0.12, (c × 0.18 + 0.08) × n)
// (c the RF interference, n the signal noise amount); a pixel whose amounts
// are both 0.0001 or less keeps its colour.
template <class L>
inline void ChromaLumaNoiseOf(const KOVARenderContext& ctx, typename L::V ws, typename L::I px, typename L::I py,
                              typename L::I pf, typename L::V& R, typename L::V& G, typename L::V& B) {
  using V = typename L::V;
  const float c = ctx.rfEnabled ? float(ctx.rfStrength) / 100.0f : 0.0f;
  const float gain = ClampF(float(ctx.gainMul), 1.0f, 3.0f);
  const V n = (ws * L::C(2.0f) + L::C(1.0f)) * L::C(float(ctx.noise) / 100.0f * gain);
  const V yn = MinOf<L>(L::C(0.2f), L::C(c * 0.2f + 0.12f) * n);
  const V cn = MinOf<L>(L::C(0.12f), L::C(c * 0.18f + 0.08f) * n);
  const typename L::M on = L::Or(L::Gt(yn, L::C(0.0001f)), L::Gt(cn, L::C(0.0001f)));
  const typename L::I half = L::Half(px);
  const V di = L::H(ctx, half, py, L::Int(777)), dq = L::H(ctx, py, half, L::Int(313));
  const V y = L::C(0.299f) * R + L::C(0.587f) * G + L::C(0.114f) * B + (L::H(ctx, px, py, pf) - L::C(0.5f)) * yn;
  const V i = L::C(0.596f) * R - L::C(0.275f) * G - L::C(0.321f) * B + (di - L::C(0.5f)) * cn;
  const V q = L::C(0.212f) * R - L::C(0.523f) * G + L::C(0.311f) * B + (dq - L::C(0.5f)) * cn;
  V r, g, b;
  FromYIQClampedOf<L>(y, i, q, r, g, b);
  R = L::Select(on, r, R);
  G = L::Select(on, g, G);
  B = L::Select(on, b, B);
}

// The picture-level sag with its slow wave given: the factor
// wave × amp × (0.48 − level) + 1 within 0.88 − 0.18 ws .. 1.12 + 0.25 ws.
template <class L>
inline typename L::V PictureLevelSagOf(const KOVARenderContext& ctx, typename L::V wave, typename L::V ws,
                                       typename L::V R, typename L::V G, typename L::V B, typename L::V lineGain) {
  using V = typename L::V;
  const V lum = L709Of<L>(R, G, B);
  const V amp = MinOf<L>(L::C(0.22f), L::C(float(ctx.beamGain) * 0.04f + 0.04f) * (ws * L::C(3.0f) + L::C(1.0f)));
  const V level = L::C(Clamp01(float(ctx.apl)) * 0.9f) + lum * L::C(0.1f);
  const V m = wave * amp * (L::C(0.48f) - level) + L::C(1.0f);
  return lineGain * MinOf<L>(ws * L::C(0.25f) + L::C(1.12f), MaxOf<L>(L::C(0.88f) - ws * L::C(0.18f), m));
}

// The horizontal blanking's factor for a column px (hb = hBlankPercent / 100 >
// 0.0001): the leftmost and rightmost hb of the columns fade out with a smoothstep.
template <class L>
inline typename L::V HorizontalBlankingOf(const KOVARenderContext& ctx, float hb, typename L::I px) {
  using V = typename L::V;
  const V u = L::ToFloat(px) / L::C(float(ctx.width));
  const V a = ClampOf<L>(MinOf<L>(u, L::C(1.0f) - u) / L::C(std::max(0.0001f, hb)), 0.0f, 1.0f);
  return a * a * (L::C(3.0f) - L::C(2.0f) * a);
}

// The IF bars' factor at time t (with ifBarStrength > 0.0001): bands across the
// tube, within 0.3..1.8.
template <class L>
inline typename L::V IfBarsFactorOf(const KOVARenderContext& ctx, typename L::V t, typename L::V tubeY) {
  using V = typename L::V;
  const V wave =
      L::Sin((t * L::C(float(ctx.ifBarSpeed)) * L::C(0.2f) + L::C(float(ctx.ifBarFreq)) * tubeY) * L::C(kTwoPi));
  return ClampOf<L>(wave * L::C(float(ctx.ifBarStrength)) / L::C(100.0f) * L::C(0.6f) + L::C(1.0f), 0.3f, 1.8f);
}

// The RF bar's factor at time t (r = rfStrength / 100): a shimmering band
// centred at 92 % of the picture height, within 0.7..1.3.
template <class L>
inline typename L::V RfBarFactorOf(const KOVARenderContext& ctx, float r, typename L::V t, typename L::V fx,
                                   typename L::V fy) {
  using V = typename L::V;
  const float hgt = float(ctx.height);
  const V z = fy - L::C(hgt * 0.92f);
  const float w = hgt * 0.08f;
  const V e = L::Exp(L::Neg(z * z) / L::C(w * w));
  const V wave = L::Sin((t * L::C(0.8f) + fx * L::C(0.083333336f)) * L::C(kTwoPi));
  return ClampOf<L>(e * L::C(r * 0.25f) * wave + L::C(1.0f), 0.7f, 1.3f);
}

// The sag's slow wave: sin((tubeY × 0.15 + tBase × 0.25) × 2π) × 0.4 + 0.6.
template <class L>
inline typename L::V PictureLevelSagWaveOf(typename L::V tubeY, typename L::V tBase) {
  return L::Sin((tubeY * L::C(0.15f) + tBase * L::C(0.25f)) * L::C(kTwoPi)) * L::C(0.4f) + L::C(0.6f);
}

// The ripple's two waves at `time`: the faint ripple's sin((time × 0.6 +
// tubeY × 1.3) × 2π), and with voltageRippleStrength > 0.01 % the voltage
// ripple's factor sin((voltageRippleFreq × time + tubeY × 0.15) × 2π) × vr ×
// coupling + 1 (else 1).
template <class L>
inline void RippleWavesOf(const KOVARenderContext& ctx, typename L::V tubeY, typename L::V time, typename L::V& faint,
                          typename L::V& voltage) {
  faint = L::Sin((time * L::C(0.6f) + tubeY * L::C(1.3f)) * L::C(kTwoPi));
  voltage = L::C(1.0f);
  const float vr = float(ctx.voltageRippleStrength) / 100.0f;
  if (vr > 0.0001f) {
    const float coupling = (float(ctx.apl) * 0.5f + 0.5f) * (float(ctx.voltageSagCoupling) / 100.0f) * 0.7f + 0.3f;
    voltage = L::Sin((L::C(float(ctx.voltageRippleFreq)) * time + tubeY * L::C(0.15f)) * L::C(kTwoPi)) * L::C(vr) *
                  L::C(coupling) +
              L::C(1.0f);
  }
}

// The ripple (faint: its sine; voltage: the voltage ripple's factor, used when
// voltageRippleStrength > 0.01 %) and lineGain applied to the colour, bright
// colour losing a little more with the beam gain.
template <class L>
inline void RippleAndLineGainOf(const KOVARenderContext& ctx, typename L::V faint, typename L::V voltage,
                                typename L::V lineGain, typename L::V& R, typename L::V& G, typename L::V& B) {
  using V = typename L::V;
  const V lum = L709Of<L>(R, G, B);
  V rf = faint * L::C(0.02f) * lum + L::C(1.0f);
  if (float(ctx.voltageRippleStrength) / 100.0f > 0.0001f) rf = rf * voltage;
  const V beam = L::C(1.0f) - L::Pow(lum, 1.5f) * L::C(std::min(0.05f, float(ctx.beamGain) * 0.02f));
  R = R * beam * rf * lineGain;
  G = G * beam * rf * lineGain;
  B = B * beam * rf * lineGain;
}

// The retrace leak (rate = retraceLeakRate / 100 > 0.0001): around the middle
// of the top blanking band (rows above vBlankLines) or of the bottom one, the
// lines brighten when the hash of the time slot (59 a second), the row and
// the picture width falls below the rate, then shimmer with gain × rate.
// Each channel limited to 1.
template <class L>
inline void RetraceLeakOf(const KOVARenderContext& ctx, float rate, typename L::I py, typename L::V fx,
                          typename L::V fy, typename L::V tBase, typename L::V tubeX, typename L::V& R,
                          typename L::V& G, typename L::V& B) {
  using V = typename L::V;
  const float gain = float(ctx.retraceLeakGain) / 100.0f;
  const int32_t vb = ctx.vBlankLines;
  const float half = float(vb) / 2.0f;
  const V centre = L::Select(L::IntLt(py, L::Int(vb)), L::C(half), L::C(float(ctx.height) - half));
  const V z = fy - centre;
  const float wv = std::max(1.0f, float(vb));
  auto scaled = [](V m, V c) { return MinOf<L>(L::C(1.0f), m * c); };
  if (vb >= 1) {
    const typename L::M struck =
        L::Lt(L::H(ctx, L::Trunc(L::Floor(tBase * L::C(59.0f))), py, L::Int(ctx.width)), L::C(rate));
    const float w = wv * 0.5f;
    const V shimmer = L::Sin((tBase * L::C(0.4f) + tubeX * L::C(2.0f)) * L::C(kTwoPi)) * L::C(0.4f) + L::C(0.6f);
    const V m = L::Exp(L::Neg(z * z) / L::C(w * w)) * shimmer * L::C(gain) + L::C(1.0f);
    R = L::Select(struck, scaled(m, R), R);
    G = L::Select(struck, scaled(m, G), G);
    B = L::Select(struck, scaled(m, B), B);
  }
  if (gain > 0.0001f && vb > 0) {
    const float w = wv * 0.4f;
    const V m = L::Exp(L::Neg(z * z) / L::C(w * w)) * L::C(gain * rate) *
                    L::Sin((L::C(3.0f / float(ctx.width)) * fx + tBase * L::C(0.25f)) * L::C(kTwoPi)) * L::C(0.18f) +
                L::C(1.0f);
    R = scaled(m, R);
    G = scaled(m, G);
    B = scaled(m, B);
  }
}

// The highlight knee: channels at or below 0.72 keep their value; above it the
// excess is divided by 1 + min(0.6, clamp01(L − 0.72) × (beamGain × 0.35 + 0.25)).
template <class L>
inline void HighlightKneeOf(const KOVARenderContext& ctx, typename L::V& R, typename L::V& G, typename L::V& B) {
  using V = typename L::V;
  const V k = MinOf<L>(L::C(0.6f), Clamp01Of<L>(L709Of<L>(R, G, B) - L::C(0.72f)) *
                                       L::C(float(ctx.beamGain) * 0.35f + 0.25f)) +
              L::C(1.0f);
  auto knee = [&k](V c) {
    return MinOf<L>(L::C(1.0f), MaxOf<L>(L::C(0.0f), c - L::C(0.72f)) / k + MinOf<L>(c, L::C(0.72f)));
  };
  R = knee(R);
  G = knee(G);
  B = knee(B);
}

}  // namespace KOVA_LINE_GAIN_FORM_NAMESPACE
}  // namespace kova

#undef KOVA_LINE_GAIN_FORM_NAMESPACE

#endif  // KOVA_LINE_GAIN_FORM_TOGGLE

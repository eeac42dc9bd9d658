// The per-pixel arithmetic of the noise and glow group written once over a
// lane type (the lane interface of PhosphorMaskForm-inl.h): the chroma comb's
// mix once its centre chroma and subcarrier sine are known, the signal noise
// once its hashes are drawn, and the glow spread's light once its five reads
// are taken. The one-float lane (PhosphorMaskScalarLane) is what NoiseGlow.cpp
// runs for every kernel; the lane form (engine/lanes/NoiseGlowLanes.cpp) gives
// the same bits in every lane: the same operations in the same order.
//
// Included once per Highway target, as PhosphorMaskForm-inl.h is.
#if defined(KOVA_NOISE_GLOW_FORM_TOGGLE) == defined(HWY_TARGET_TOGGLE)
#ifdef KOVA_NOISE_GLOW_FORM_TOGGLE
#undef KOVA_NOISE_GLOW_FORM_TOGGLE
#else
#define KOVA_NOISE_GLOW_FORM_TOGGLE
#endif

#include <algorithm>
#include <cstdint>

#include "engine/base/PixelShared.h"
#include "engine/frame/KOVARenderContext.h"
#include "engine/stages/Glow16.h"
#include "engine/stages/PhosphorMaskForm-inl.h"

#if defined(HWY_NAMESPACE)
#define KOVA_NOISE_GLOW_FORM_NAMESPACE HWY_NAMESPACE
#else
#define KOVA_NOISE_GLOW_FORM_NAMESPACE scalar_form
#endif

namespace kova {
namespace KOVA_NOISE_GLOW_FORM_NAMESPACE {

// A colour of the group's formulas: red, green, blue.
template <class L>
struct GlowColourOf {
  typename L::V r, g, b;
};

// The I and Q of a colour, and its Rec. 601 luma.
template <class L>
inline typename L::V CombIOf(const GlowColourOf<L>& c) {
  return L::C(0.596f) * c.r - L::C(0.275f) * c.g - L::C(0.321f) * c.b;
}
template <class L>
inline typename L::V CombQOf(const GlowColourOf<L>& c) {
  return L::C(0.212f) * c.r - L::C(0.523f) * c.g + L::C(0.311f) * c.b;
}
template <class L>
inline typename L::V CombL601Of(const GlowColourOf<L>& c) {
  return L::C(0.299f) * c.r + L::C(0.587f) * c.g + L::C(0.114f) * c.b;
}

// Back from Y, I, Q with each channel clamped to 0..1.
template <class L>
inline void FromCombYIQOf(typename L::V y, typename L::V i, typename L::V q, GlowColourOf<L>& c) {
  c.r = Clamp01Of<L>(y + L::C(0.956f) * i + L::C(0.621f) * q);
  c.g = Clamp01Of<L>(y - L::C(0.272f) * i - L::C(0.647f) * q);
  c.b = Clamp01Of<L>(y - L::C(1.106f) * i + L::C(1.703f) * q);
}

// What the settings alone decide of the chroma comb: the neighbours' shares of
// I and Q, the cross-colour's scale and the quality setting.
struct ChromaCombFrame {
  float ki, kq, crossColour;
  int32_t quality;
};
inline ChromaCombFrame ChromaCombFrameOf(const KOVARenderContext& ctx) {
  const float k = float(ctx.colorBleed) / 100.0f;
  return ChromaCombFrame{std::min(1.0f, k * 0.3f + 0.3f), std::min(1.0f, k * 0.35f + 0.55f),
                         std::max(0.0f, 1.0f - float(ctx.combQuality) / 100.0f) * 0.15f + k * 0.06f, ctx.quality};
}

// The chroma comb on colour c (read and written): the chroma of the centre
// colour mixed with the left and right neighbours' by the colour bleed, filtered by
// the quality (Low only desaturates), the cross-colour of the subcarrier (sine
// sn) at luminance edges added, and back with the luminance c had before.
template <class L>
inline void ChromaCombOf(const ChromaCombFrame& f, GlowColourOf<L>& c, const GlowColourOf<L>& nL,
                         const GlowColourOf<L>& nR, const GlowColourOf<L>& nU, const GlowColourOf<L>& nD,
                         const GlowColourOf<L>& centre, typename L::V sn) {
  using V = typename L::V;
  const V y = CombL601Of<L>(c);
  const V ic = CombIOf<L>(centre), qc = CombQOf<L>(centre);
  const V iL = CombIOf<L>(nL), iR = CombIOf<L>(nR), iU = CombIOf<L>(nU), iD = CombIOf<L>(nD);
  const V qL = CombQOf<L>(nL), qR = CombQOf<L>(nR), qU = CombQOf<L>(nU), qD = CombQOf<L>(nD);
  V i2 = (iL + iR) * L::C(0.5f) * L::C(f.ki) + L::C(1.0f - f.ki) * ic;
  V q2 = (qL + qR) * L::C(0.5f) * L::C(f.kq) + L::C(1.0f - f.kq) * qc;
  const V i4 = (iL + iR + iU + iD) * L::C(0.25f);
  const V q4 = (qL + qR + qU + qD) * L::C(0.25f);
  if (f.quality == 3) {
    i2 = L::C(0.5f) * i4 + L::C(0.5f) * i2;
    q2 = L::C(0.6f) * q4 + L::C(0.4f) * q2;
  } else if (f.quality == 2) {
    i2 = L::C(0.7f) * i2 + L::C(0.3f) * i4;
    q2 = L::C(0.45f) * q4 + L::C(0.55f) * q2;
  } else {
    i2 = i2 * L::C(0.85f);
    q2 = q2 * L::C(0.7f);
  }
  const V edge = L::Abs(CombL601Of<L>(nR) - CombL601Of<L>(nL)) + L::Abs(iR - iL) * L::C(0.5f) +
                 L::Abs(qR - qL) * L::C(0.5f);
  const V e = MinOf<L>(L::C(1.0f), edge) * sn * L::C(f.crossColour);
  i2 = i2 + e;
  q2 = q2 - e;
  FromCombYIQOf<L>(y, i2, q2, c);
}

// The signal noise on colour c once its hashes are drawn: h1 the luma's, h2
// and h3 the chroma's; where chew, the sync chew's terms chewI and chewQ added
// to I and taken from Q; lift the noise flicker, rf the RF pattern; clamped.
template <class L>
inline void SignalNoiseOf(GlowColourOf<L>& c, float k, typename L::V h1, typename L::V h2, typename L::V h3,
                          typename L::M chew, typename L::V chewI, typename L::V chewQ, typename L::V lift,
                          typename L::V rf) {
  using V = typename L::V;
  const V yn = ((L::C(1.0f) - L709Of<L>(c.r, c.g, c.b)) * L::C(0.6f) + L::C(0.4f)) * (h1 - L::C(0.5f)) *
               L::C(2.0f) * L::C(k) * L::C(0.12f);
  V in = (h2 - L::C(0.5f)) * L::C(2.0f) * L::C(k) * L::C(0.06f);
  V qn = (h3 - L::C(0.5f)) * L::C(2.0f) * L::C(k) * L::C(0.05f);
  in = L::Select(chew, in + chewI, in);
  qn = L::Select(chew, qn - chewQ, qn);
  c.r = Clamp01Of<L>(c.r + yn + L::C(0.956f) * in + L::C(0.621f) * qn + lift + rf);
  c.g = Clamp01Of<L>(c.g + yn - L::C(0.272f) * in - L::C(0.647f) * qn + lift + rf);
  c.b = Clamp01Of<L>(c.b + yn - L::C(1.106f) * in + L::C(1.703f) * qn + lift + rf);
}

// The glow spread's light on colour c from its five reads t (the four
// neighbours, then the coarser sample): a lift towards the brightest
// neighbour, a pull towards their mean, a blend with the coarser sample.
// t: an array of the reads, or anything whose t[i] gives read i.
template <class L, class Reads>
inline __attribute__((always_inline)) void GlowSpreadLightOf(GlowColourOf<L>& c, float d, const Reads& t) {
  using V = typename L::V;
  const V l0 = L709Of<L>(t[0].r, t[0].g, t[0].b);
  const V l1 = L709Of<L>(t[1].r, t[1].g, t[1].b);
  const V l2 = L709Of<L>(t[2].r, t[2].g, t[2].b);
  const V l3 = L709Of<L>(t[3].r, t[3].g, t[3].b);
  const V lum = L709Of<L>(c.r, c.g, c.b);

  const V a = MaxOf<L>(L::C(0.0f), MaxOf<L>(MaxOf<L>(l0, l1), MaxOf<L>(l2, l3)) - lum) * L::C(d * 0.45f + 0.35f);
  c.r = Clamp01Of<L>(c.r + a);
  c.g = Clamp01Of<L>(c.g + a);
  c.b = Clamp01Of<L>(c.b + a);

  const V b = ((l0 + l1 + l2 + l3) * L::C(0.25f) - lum) * L::C(d) * L::C(0.2f);
  c.r = Clamp01Of<L>(c.r + b);
  c.g = Clamp01Of<L>(c.g + b);
  c.b = Clamp01Of<L>(c.b + b);

  const float k = d * 0.12f;
  c.r = Clamp01Of<L>(t[4].r * L::C(k) + c.r * L::C(1.0f - k));
  c.g = Clamp01Of<L>(t[4].g * L::C(k) + c.g * L::C(1.0f - k));
  c.b = Clamp01Of<L>(t[4].b * L::C(k) + c.b * L::C(1.0f - k));
}

// The glow colour from its eight reads t (the diagonals, then the sides): the
// sides weighted 1.5, the diagonals 1, the sum × 0.1. t: an array of the
// reads, or anything whose t[i] gives read i.
template <class L, class Reads>
inline __attribute__((always_inline)) GlowColourOf<L> GlowColourFromReadsOf(const Reads& t) {
  GlowColourOf<L> gc;
  gc.r = (L::C(1.5f) * (t[4].r + t[5].r + t[6].r + t[7].r) + (t[0].r + t[1].r + t[2].r + t[3].r)) * L::C(0.1f);
  gc.g = (L::C(1.5f) * (t[4].g + t[5].g + t[6].g + t[7].g) + (t[0].g + t[1].g + t[2].g + t[3].g)) * L::C(0.1f);
  gc.b = (L::C(1.5f) * (t[4].b + t[5].b + t[6].b + t[7].b) + (t[0].b + t[1].b + t[2].b + t[3].b)) * L::C(0.1f);
  return gc;
}

// The glow's strength v for glow colour gc (beamGain bg, g = glow / 100).
template <class L>
inline typename L::V GlowLightAmountOf(const GlowColourOf<L>& gc, float bg, float g) {
  return (L709Of<L>(gc.r, gc.g, gc.b) * L::C(0.7f) * L::C(bg * 0.5f + 1.0f) + L::C(0.3f)) * L::C(g) * L::C(0.5f);
}

// v × gc added to colour c (no clamp).
template <class L>
inline void AddGlowColourOf(GlowColourOf<L>& c, typename L::V v, const GlowColourOf<L>& gc) {
  c.r = c.r + v * gc.r;
  c.g = c.g + v * gc.g;
  c.b = c.b + v * gc.b;
}

// The warm-up hue drift's phase at tube position (tubeX, tubeY) and time t.
template <class L>
inline typename L::V WarmupHueDriftPhaseOf(typename L::V tubeX, typename L::V tubeY, typename L::V t) {
  return (tubeY * L::C(0.6f) + tubeX * L::C(0.4f)) * L::C(kTwoPi) + t * L::C(1.2f);
}

// Colour c's chroma turned by the angle whose sine and cosine are sa, ca;
// clamped.
template <class L>
inline void WarmupRotateOf(GlowColourOf<L>& c, typename L::V sa, typename L::V ca) {
  using V = typename L::V;
  const V y = CombL601Of<L>(c), i = CombIOf<L>(c), q = CombQOf<L>(c);
  FromCombYIQOf<L>(y, i * ca - q * sa, q * ca + i * sa, c);
}

// The curvature shading on colour c (k the strength, power the edge's power).
template <class L>
inline void CurvatureShadingOf(GlowColourOf<L>& c, float k, typename L::V power) {
  const typename L::V f =
      L::C(1.0f) - power * L::C(std::min(0.08f, k)) * ((L::C(1.0f) - L709Of<L>(c.r, c.g, c.b)) * L::C(0.1f) + L::C(0.9f));
  c.r = Clamp01Of<L>(c.r * f);
  c.g = Clamp01Of<L>(c.g * f);
  c.b = Clamp01Of<L>(c.b * f);
}

// What the settings alone decide of the tie wires: the wires' places from the
// centre (count of them, as fractions of the height), the height, the dip's
// half depth in those fractions, and the darkening's scale.
struct TieWireFrame {
  float place[3];
  int32_t count;
  float height, reach, scale;
};
inline TieWireFrame TieWireFrameOf(const KOVARenderContext& ctx) {
  TieWireFrame f{{0.0f, 0.0f, 0.0f}, 0, float(ctx.height), 6.0f / float(ctx.height),
                 (float(ctx.beamGain) * 0.2f + 0.8f) * 3.0f * (float(ctx.tieWireDark) / 100.0f)};
  switch (ctx.tieWireCount) {
    case 1: f.count = 1; break;
    case 2: f.place[0] = 0.1666f, f.place[1] = -0.1666f, f.count = 2; break;
    case 3: f.place[0] = 0.25f, f.place[1] = 0.0f, f.place[2] = -0.25f, f.count = 3; break;
    default: break;
  }
  return f;
}

// The tie-wire factor at source row fy: 1 away from every wire (and without
// wires), down to 1 − scale on one.
template <class L>
inline typename L::V TieWireFactorOf(const TieWireFrame& f, typename L::V fy) {
  using V = typename L::V;
  if (f.count == 0) return L::C(1.0f);
  const V yr = fy / L::C(f.height) - L::C(0.5f);
  V a = L::C(0.0f);
  for (int32_t i = 0; i < f.count; ++i)
    a = MaxOf<L>(a, MaxOf<L>(L::C(0.0f), L::C(1.0f) - L::Abs(yr - L::C(f.place[i])) / L::C(f.reach)));
  return ClampOf<L>(L::C(1.0f) - L::C(f.scale) * a, 0.0f, 1.0f);
}

// The glow spread's five read positions around source position (fx, fy) (the
// neighbours left, right, above and below 1.25 px away, then the coarser
// sample jittered by hash h): read i at (xs[i], ys[i]).
template <class L>
inline void GlowSpreadPlacesOf(typename L::V fx, typename L::V fy, typename L::V h, float d, typename L::V* xs,
                               typename L::V* ys) {
  using V = typename L::V;
  xs[0] = fx - L::C(1.25f), ys[0] = fy;
  xs[1] = fx + L::C(1.25f), ys[1] = fy;
  xs[2] = fx, ys[2] = fy - L::C(1.25f);
  xs[3] = fx, ys[3] = fy + L::C(1.25f);
  const V j = (h - L::C(0.5f)) * L::C(0.25f) * L::C(d);
  xs[4] = L::Floor(fx * L::C(0.75f)) / L::C(0.75f) + j;
  ys[4] = L::Floor(fy * L::C(0.75f)) / L::C(0.75f) + j;
}

// The glow's radius in pixels from the tube radius's 2.5th power (tubePower),
// colour c, beam gain bg and the frame's scale.
template <class L>
inline typename L::V GlowRadiusOf(typename L::V tubePower, const GlowColourOf<L>& c, float bg, float scale) {
  return (tubePower * L::C(0.8f) + (L709Of<L>(c.r, c.g, c.b) * L::C(bg) * L::C(1.5f) + L::C(1.0f))) * L::C(scale);
}

// The glow's eight read positions at radius r around (fx, fy): the diagonals
// (−r, −r), (r, −r), (−r, r), (r, r), then 0.6 r above, below, left and right.
template <class L>
inline void GlowPlacesOf(typename L::V fx, typename L::V fy, typename L::V r, typename L::V* xs, typename L::V* ys) {
  const typename L::V c = L::C(0.6f) * r;
  xs[0] = fx - r, ys[0] = fy - r;
  xs[1] = fx + r, ys[1] = fy - r;
  xs[2] = fx - r, ys[2] = fy + r;
  xs[3] = fx + r, ys[3] = fy + r;
  xs[4] = fx, ys[4] = fy - c;
  xs[5] = fx, ys[5] = fy + c;
  xs[6] = fx - c, ys[6] = fy;
  xs[7] = fx + c, ys[7] = fy;
}

// The comb's subcarrier phase at column px (as a float) and tube row tubeY:
// the PAL subcarrier and line rate at a 50 Hz field rate, else NTSC's; W the
// frame's width.
template <class L>
inline typename L::V ChromaCombPhaseOf(typename L::V px, typename L::V tubeY, typename L::V fieldRate, float W) {
  const typename L::M fifty = L::Eq(fieldRate, L::C(50.0f));
  const typename L::V fsc = L::Select(fifty, L::C(4433619.0f), L::C(3579545.0f));
  const typename L::V fl = L::Select(fifty, L::C(15625.0f), L::C(15734.0f));
  return (px / L::C(W) * fsc / fl + tubeY) * L::C(kTwoPi);
}

// The 16-bit kernel's glow radius in pixels from colour c, beam gain bg and
// the frame's scale (max(2, width × 0.004)).
template <class L>
inline typename L::V Glow16RadiusOf(const GlowColourOf<L>& c, float bg, float scale) {
  return (L709Of<L>(c.r, c.g, c.b) * L::C(bg) * L::C(1.5f) + L::C(1.0f)) * L::C(scale);
}

// The 16-bit kernel's nine glow reads at radius r around (fx, fy): the centre,
// (∓0.7 r, ∓0.7 r) in the order (−,−), (+,−), (−,+), (+,+), then 1.2 r up,
// down, left and right; read i at (xs[i], ys[i]).
template <class L>
inline void Glow16PlacesOf(typename L::V fx, typename L::V fy, typename L::V r, typename L::V* xs,
                           typename L::V* ys) {
  using V = typename L::V;
  const V a = L::C(0.7f) * r;
  const V b = L::C(1.2f) * r;
  const V zero = L::C(0.0f);
  const V dx[kGlow16Taps] = {zero, L::Neg(a), a, L::Neg(a), a, zero, zero, L::Neg(b), b};
  const V dy[kGlow16Taps] = {zero, L::Neg(a), L::Neg(a), a, a, L::Neg(b), b, zero, zero};
  for (int32_t i = 0; i < kGlow16Taps; ++i) {
    xs[i] = fx + dx[i];
    ys[i] = fy + dy[i];
  }
}

// The 16-bit kernel's glow colour from its nine reads t: the weighted sums in
// tap order divided by the weight sum (t as GlowColourFromReadsOf takes it).
template <class L, class Reads>
inline __attribute__((always_inline)) GlowColourOf<L> Glow16ColourFromReadsOf(const Reads& t) {
  using V = typename L::V;
  V r = L::C(0.0f), g = L::C(0.0f), b = L::C(0.0f);
  float w = 0.0f;
  for (int32_t i = 0; i < kGlow16Taps; ++i) {
    const float wi = kGlow16TapWeights[i];
    r = r + L::C(wi) * t[i].r;
    g = g + L::C(wi) * t[i].g;
    b = b + L::C(wi) * t[i].b;
    w += wi;
  }
  return GlowColourOf<L>{r / L::C(w), g / L::C(w), b / L::C(w)};
}

// The beam skirt's two side reads of the glow at radius r: 3 r left and right
// of fx (on the pixel's row).
template <class L>
inline void GlowSkirtPlacesOf(typename L::V fx, typename L::V r, typename L::V& left, typename L::V& right) {
  left = fx - L::C(3.0f) * r;
  right = fx + L::C(3.0f) * r;
}

// The beam skirt's light on colour c from its side reads a and b (sk: the
// skirt's share, v: the glow's strength); no clamp.
template <class L>
inline void AddGlowSkirtOf(GlowColourOf<L>& c, const GlowColourOf<L>& a, const GlowColourOf<L>& b, float sk,
                           typename L::V v) {
  c.r = c.r + (a.r + b.r) * L::C(0.5f) * L::C(sk) * v * L::C(0.5f);
  c.g = c.g + (a.g + b.g) * L::C(0.5f) * L::C(sk) * v * L::C(0.5f);
  c.b = c.b + (a.b + b.b) * L::C(0.5f) * L::C(sk) * v * L::C(0.5f);
}

// What the settings alone decide of the voltage ripple: its strength r, its
// frequency, and the sag's and the beam's scales.
struct VoltageRippleFrame {
  float r, frequency, sag, beam;
};
inline VoltageRippleFrame VoltageRippleFrameOf(const KOVARenderContext& ctx) {
  return VoltageRippleFrame{float(ctx.voltageRippleStrength) / 100.0f, float(ctx.voltageRippleFreq),
                            (float(ctx.apl) * 0.5f + 0.5f) * float(ctx.voltageSagCoupling) / 100.0f * 0.7f + 0.3f,
                            std::min(0.03f, float(ctx.beamGain) * 0.01f + 0.02f)};
}
inline bool VoltageRippleOn(const VoltageRippleFrame& f) { return f.r > 0.0001f; }

// The ripple's phase at posterised time tBase and tube row tubeY.
template <class L>
inline typename L::V VoltageRipplePhaseOf(const VoltageRippleFrame& f, typename L::V tBase, typename L::V tubeY) {
  return (tBase * L::C(f.frequency) + tubeY * L::C(0.15f)) * L::C(kTwoPi);
}

// The ripple on colour c from the sine of its phase: red and blue pulled in
// opposite directions; clamped.
template <class L>
inline void VoltageRippleOf(const VoltageRippleFrame& f, GlowColourOf<L>& c, typename L::V sine) {
  const typename L::V sn = sine * L::C(f.r) * L::C(f.sag) * L::C(f.beam);
  c.r = Clamp01Of<L>((L::C(1.0f) + L::C(0.5f) * sn) * c.r);
  c.g = Clamp01Of<L>((L::C(1.0f) + L::C(0.1f) * sn) * c.g);
  c.b = Clamp01Of<L>((L::C(1.0f) - L::C(0.5f) * sn) * c.b);
}

}  // namespace KOVA_NOISE_GLOW_FORM_NAMESPACE
}  // namespace kova

#undef KOVA_NOISE_GLOW_FORM_NAMESPACE
#endif  // KOVA_NOISE_GLOW_FORM_TOGGLE

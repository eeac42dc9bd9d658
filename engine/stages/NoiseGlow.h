// The picture's signal and light after the gammas: the chroma delay and comb
// filter, signal noise with the noise flicker and RF pattern, the glow that
// spreads from brighter neighbours, the shadows of an aperture grille's tie
// wires, the refresh flicker and overall gain, the bloom glow of the beam, the
// darkening of the curved glass towards its edges, the hue drift of a tube just
// switched on, and the supply ripple on the channels.
//
// Each step is written once, over the render context and the pixel's state; the
// steps that hash or sample are templates on the kernel traits K. The 16-bit
// kernel calls the tie wires, refresh flicker and gain (without the shutter
// flicker), curvature shading, glow spread, signal noise (with its own k and
// hash offsets) and the glow's light (with its own taps) in its own order.
#pragma once
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/base/FloatToInt.h"
#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/base/PixelShared.h"
#include "engine/kernels/PixelState.h"
#include "engine/lanes/VectorMath.h"

namespace kova {

namespace noise_glow_detail {

inline int32_t Wrap(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }

}  // namespace noise_glow_detail

// Chroma delay and comb filter (always runs). The centre chroma comes from the
// source ycDelay pixels to the side when |ycDelay| > 0.01, else from the colour;
// it is mixed with the left and right neighbours' chroma by the colour bleed,
// filtered by the quality setting (Low only desaturates: I × 0.85, Q × 0.7),
// given the cross-colour of the subcarrier at luminance edges (sn: the sine of
// ChromaCombPhase, from the budgeted maths), and converted back with the
// luminance of the colour before the delay, clamped.
float ChromaCombPhase(const KOVARenderContext& ctx, const PixelState& s);

// The colour the comb takes its centre chroma from: the signal ycDelay pixels
// to the side when |ycDelay| > 0.01, else the pixel's own colour.
inline bool ChromaDelayOn(const KOVARenderContext& ctx) { return std::fabs(float(ctx.ycDelay)) > 0.01f; }
inline float ChromaDelayX(const KOVARenderContext& ctx, const PixelState& s) { return s.fx + float(ctx.ycDelay); }
template <typename K>
inline WorkPixel ChromaCombCentre(const KOVARenderContext& ctx, const PixelState& s) {
  if (ChromaDelayOn(ctx)) return SampleSignal<K>(ctx, s, ChromaDelayX(ctx, s), s.fy);
  return WorkPixel{0.0f, s.R, s.G, s.B};
}

// The comb on the pixel once its centre colour and subcarrier sine sn are known.
void ApplyChromaCombFrom(const KOVARenderContext& ctx, PixelState& s, const WorkPixel& centre, float sn);

template <typename K>
inline void ApplyChromaDelayCombWith(const KOVARenderContext& ctx, PixelState& s, float sn) {
  ApplyChromaCombFrom(ctx, s, ChromaCombCentre<K>(ctx, s), sn);
}

template <typename K>
inline void ApplyChromaDelayComb(const KOVARenderContext& ctx, PixelState& s) {
  ApplyChromaDelayCombWith<K>(ctx, s, vmath::Sin(ChromaCombPhase(ctx, s)));
}

// The hash offsets of the signal noise: the chroma noise I from H(px + iDx,
// py + iDy, PF), Q from H(px + qDx, py + qDy, PF), and the two sync-chew
// chroma terms likewise. The luma noise always draws H(px, py, PF).
struct SignalNoiseHashes {
  int32_t iDx, iDy, qDx, qDy;
  int32_t chewIDx, chewIDy, chewQDx, chewQDy;
};
inline constexpr SignalNoiseHashes kSignalNoiseHashes8{13, -7, -9, 5, 23, 3, -21, -11};
// The 16-bit kernel's offsets.
inline constexpr SignalNoiseHashes kSignalNoiseHashes16{17, -11, -12, 9, 27, 5, -18, -13};

// The 8-bit kernel's noise amount k: noise / 100.
inline float SignalNoiseAmount8(const KOVARenderContext& ctx) { return float(ctx.noise) / 100.0f; }

// Signal noise in YIQ (luma noise stronger in the dark), the sync-chew chroma
// noise near the left edge, the noise flicker and the RF pattern; each channel
// clamped to 0..1 (always runs). SignalNoiseHashesOf draws the hashes (h1 the
// luma's, h2 and h3 the chroma's) and, where the chew reaches the pixel
// (returning true), its terms for I and Q; AddSignalNoiseFrom adds the noise.
// Whether the sync chew's chroma noise may reach any pixel.
inline bool SignalNoiseChewOn(const KOVARenderContext& ctx) { return float(ctx.syncChewStrength) > 0.0001f; }
// SignalNoiseChewOf draws the chew's terms alone (true where it reaches the
// pixel).
template <typename K>
inline bool SignalNoiseChewOf(const KOVARenderContext& ctx, const PixelState& s, float k, const SignalNoiseHashes& h,
                              float& chewI, float& chewQ) {
  using noise_glow_detail::Wrap;
  const int32_t px = s.px, py = s.py, pf = s.pf;
  const float strength = float(ctx.syncChewStrength);
  const float u = float(px) / float(ctx.width);
  const float cw = float(ctx.syncChewWidth) / 100.0f;
  if (!(SignalNoiseChewOn(ctx) && u < cw)) return false;
  const float f = 1.0f - u / std::max(0.0001f, cw);
  const float sc = strength / 100.0f;
  chewI = (K::H(ctx, Wrap(px, h.chewIDx), Wrap(py, h.chewIDy), pf) - 0.5f) * 2.0f * k * sc * 0.05f * f;
  chewQ = (K::H(ctx, Wrap(px, h.chewQDx), Wrap(py, h.chewQDy), pf) - 0.5f) * 2.0f * k * sc * 0.04f * f;
  return true;
}
template <typename K>
inline bool SignalNoiseHashesOf(const KOVARenderContext& ctx, const PixelState& s, float k, const SignalNoiseHashes& h,
                                float& h1, float& h2, float& h3, float& chewI, float& chewQ) {
  using noise_glow_detail::Wrap;
  const int32_t px = s.px, py = s.py, pf = s.pf;
  h1 = K::H(ctx, px, py, pf);
  h2 = K::H(ctx, Wrap(px, h.iDx), Wrap(py, h.iDy), pf);
  h3 = K::H(ctx, Wrap(px, h.qDx), Wrap(py, h.qDy), pf);
  return SignalNoiseChewOf<K>(ctx, s, k, h, chewI, chewQ);
}
void AddSignalNoiseFrom(PixelState& s, float k, float h1, float h2, float h3, bool chew, float chewI, float chewQ);

template <typename K>
inline void AddSignalNoise(const KOVARenderContext& ctx, PixelState& s, float k, const SignalNoiseHashes& h) {
  float h1, h2, h3, chewI = 0.0f, chewQ = 0.0f;
  const bool chew = SignalNoiseHashesOf<K>(ctx, s, k, h, h1, h2, h3, chewI, chewQ);
  AddSignalNoiseFrom(s, k, h1, h2, h3, chew, chewI, chewQ);
}

// Glow spread (the glass's diffusion), when d = clamp(diffusion / 100, 0, 1) >
// 0.0001: a lift towards the brightest of four neighbours 1.25 px away, a pull
// towards their mean, and a blend with a coarser, jittered sample.
inline float GlowSpreadAmount(const KOVARenderContext& ctx) {
  return ClampF(float(ctx.diffusion) / 100.0f, 0.0f, 1.0f);
}

// The glow spread's five reads of the signal: the neighbours left, right, above
// and below, then the coarser, jittered sample; read i at (xs[i], ys[i]).
inline constexpr int32_t kGlowSpreadTaps = 5;
// h: the pixel's hash K::H(px, py, pf), which jitters the coarser sample.
void GlowSpreadTapPositionsFrom(const PixelState& s, float h, float d, float* xs, float* ys);
template <typename K>
inline void GlowSpreadTapPositions(const KOVARenderContext& ctx, const PixelState& s, float d, float* xs, float* ys) {
  GlowSpreadTapPositionsFrom(s, K::H(ctx, s.px, s.py, s.pf), d, xs, ys);
}

// The glow spread's light from its five reads, in GlowSpreadTapPositions' order
// (taps[i] gives read i as a WorkPixel).
void GlowSpreadFrom(PixelState& s, float d, const WorkPixel* taps);
template <typename Taps>
inline void GlowSpreadFromTaps(PixelState& s, float d, const Taps& taps) {
  const WorkPixel t[kGlowSpreadTaps] = {taps[0], taps[1], taps[2], taps[3], taps[4]};
  GlowSpreadFrom(s, d, t);
}

template <typename K>
inline void ApplyGlowSpread(const KOVARenderContext& ctx, PixelState& s) {
  const float d = GlowSpreadAmount(ctx);
  if (!(d > 0.0001f)) return;
  float xs[kGlowSpreadTaps], ys[kGlowSpreadTaps];
  GlowSpreadTapPositions<K>(ctx, s, d, xs, ys);
  const WorkPixel taps[kGlowSpreadTaps] = {
      SampleSignal<K>(ctx, s, xs[0], ys[0]), SampleSignal<K>(ctx, s, xs[1], ys[1]),
      SampleSignal<K>(ctx, s, xs[2], ys[2]), SampleSignal<K>(ctx, s, xs[3], ys[3]),
      SampleSignal<K>(ctx, s, xs[4], ys[4])};
  GlowSpreadFromTaps(s, d, taps);
}

// The horizontal tie wires of an aperture grille (maskType 2), when
// tieWireCount > 0 and tieWireDark / 100 > 0.0001: one wire at the centre, two
// at ±0.1666 of the height from it, or three at +0.25, 0 and -0.25; each a dip
// 6 rows deep on either side; the colour × m.
void ApplyTieWires(const KOVARenderContext& ctx, PixelState& s);
bool TieWiresOn(const KOVARenderContext& ctx);

// The tie-wire factor m at source row fy (1 away from every wire), for the
// kernels and the tests alike.
float TieWireFactor(const KOVARenderContext& ctx, float fy);

// Refresh flicker and the overall gain (no clamp): gainMul × a slight sine at
// the field rate × refreshFlicker, the flicker optionally further scaled by the
// camera shutter's per-frame flicker (the 16-bit kernel leaves it out).
template <typename K>
inline float RefreshFlickerGainFactor(const KOVARenderContext& ctx, const PixelState& s, bool withShutterFlicker) {
  float fl = float(ctx.refreshFlicker);
  if (withShutterFlicker && ctx.shutterEnabled && float(ctx.shutterFlicker) > 0.0001f) {
    const float k = float(ctx.shutterFlicker) / 100.0f;
    fl = fl * (K::H(ctx, TruncToInt32(s.t * 60.0f), 99, 1) * k + (1.0f - k * 0.5f));
  }
  return float(ctx.gainMul) * (GainRippleSine(ctx.preparedConstants, s.tBase, s.fieldRate) * 0.02f + 1.0f) * fl;
}

// Whether RefreshFlickerGainFactor is the same for pixels a and b: the times and
// field rates it reads are the same bits.
inline bool SameRefreshFlickerGainTimes(const PixelState& a, const PixelState& b) {
  return std::bit_cast<uint32_t>(a.t) == std::bit_cast<uint32_t>(b.t) &&
         std::bit_cast<uint32_t>(a.tBase) == std::bit_cast<uint32_t>(b.tBase) &&
         std::bit_cast<uint32_t>(a.fieldRate) == std::bit_cast<uint32_t>(b.fieldRate);
}

// The colour × m, m from RefreshFlickerGainFactor.
inline void ScaleByRefreshFlickerGain(PixelState& s, float m) {
  s.R *= m;
  s.G *= m;
  s.B *= m;
}

template <typename K>
inline void ApplyRefreshFlickerGain(const KOVARenderContext& ctx, PixelState& s, bool withShutterFlicker) {
  ScaleByRefreshFlickerGain(s, RefreshFlickerGainFactor<K>(ctx, s, withShutterFlicker));
}

// The light of the glow once its colour gc is gathered (r: the glow radius in
// pixels; g = glow / 100): the beam skirt's side taps 3r away when
// beamSkirtGain / 100 > 0.01, then v × gc added (no clamp). The 16-bit kernel
// gathers gc with its own taps and calls this.
float GlowLightAmount(const KOVARenderContext& ctx, float gcR, float gcG, float gcB, float g);
void AddGlowColour(PixelState& s, float v, float gcR, float gcG, float gcB);
// Whether the glow's light takes the beam skirt's side taps.
inline float GlowSkirtShare(const KOVARenderContext& ctx) { return float(ctx.beamSkirtGain) / 100.0f; }
inline bool GlowSkirtOn(float sk) { return sk > 0.01f; }
// The skirt's side reads at radius r (left, right: their columns, on the
// pixel's row) and their light (a, b: the reads; v: the glow's strength).
void GlowSkirtPlaces(const PixelState& s, float r, float& left, float& right);
void AddGlowSkirt(PixelState& s, const WorkPixel& a, const WorkPixel& b, float sk, float v);
template <typename K>
inline void AddGlowLight(const KOVARenderContext& ctx, PixelState& s, float r, float gcR, float gcG, float gcB,
                         float g) {
  const float v = GlowLightAmount(ctx, gcR, gcG, gcB, g);
  const float sk = GlowSkirtShare(ctx);
  if (GlowSkirtOn(sk)) {
    float left, right;
    GlowSkirtPlaces(s, r, left, right);
    AddGlowSkirt(s, SampleSignal<K>(ctx, s, left, s.fy), SampleSignal<K>(ctx, s, right, s.fy), sk, v);
  }
  AddGlowColour(s, v, gcR, gcG, gcB);
}

// The beam's glow, when g = glow / 100 > 0.001: eight taps around the sample
// position at a radius that grows towards the tube edge and with brightness;
// adds light only.
inline float GlowAmount(const KOVARenderContext& ctx) { return float(ctx.glow) / 100.0f; }

// The glow's radius r in pixels for the pixel's colour and place on the tube;
// `scale` is the frame's GlowRadiusScale.
inline float GlowRadiusScale(const KOVARenderContext& ctx) { return std::max(2.0f, float(ctx.width) * 0.004f); }
// The tube radius's 2.5th power (exact: it moves the glow's reads).
inline float GlowTubePower(const PixelState& s) { return std::pow(s.tubeR, 2.5f); }
float GlowRadius(const KOVARenderContext& ctx, const PixelState& s, float scale);

// The glow's eight reads of the signal at radius r: the diagonals (-r, -r),
// (r, -r), (-r, r), (r, r), then 0.6 r above, below, left and right; read i at
// (xs[i], ys[i]).
inline constexpr int32_t kGlowTaps = 8;
void GlowTapPositions(const PixelState& s, float r, float* xs, float* ys);

// The glow colour from its eight reads (GlowTapPositions' order; t[i] gives read
// i as a WorkPixel): the sides weighted 1.5, the diagonals 1, the sum × 0.1.
WorkPixel GlowColourFrom(const WorkPixel* taps);
template <typename Taps>
inline WorkPixel GlowColourFromTaps(const Taps& t) {
  const WorkPixel taps[kGlowTaps] = {t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7]};
  return GlowColourFrom(taps);
}

template <typename K>
inline void ApplyGlow(const KOVARenderContext& ctx, PixelState& s) {
  const float g = GlowAmount(ctx);
  if (!(g > 0.001f)) return;
  const float r = GlowRadius(ctx, s, GlowRadiusScale(ctx));
  float xs[kGlowTaps], ys[kGlowTaps];
  GlowTapPositions(s, r, xs, ys);
  const WorkPixel taps[kGlowTaps] = {
      SampleSignal<K>(ctx, s, xs[0], ys[0]), SampleSignal<K>(ctx, s, xs[1], ys[1]),
      SampleSignal<K>(ctx, s, xs[2], ys[2]), SampleSignal<K>(ctx, s, xs[3], ys[3]),
      SampleSignal<K>(ctx, s, xs[4], ys[4]), SampleSignal<K>(ctx, s, xs[5], ys[5]),
      SampleSignal<K>(ctx, s, xs[6], ys[6]), SampleSignal<K>(ctx, s, xs[7], ys[7])};
  const WorkPixel gc = GlowColourFromTaps(taps);
  AddGlowLight<K>(ctx, s, r, gc.r, gc.g, gc.b, g);
}

// Curvature shading, when k = |curvature| × 0.0008 > 0.00001: the curved glass
// darkens towards the tube edge by min(1, tubeR)^2.2 (the budgeted pow; power:
// that value), dark areas a little more; clamped.
inline float CurvatureShadingStrength(const KOVARenderContext& ctx) {
  return std::fabs(float(ctx.curvature)) * 0.0008f;
}
inline bool CurvatureShadingOn(float k) { return k > 0.00001f; }
inline float CurvatureShadingBase(const PixelState& s) { return std::min(1.0f, s.tubeR); }
inline constexpr float kCurvatureShadingPower = 2.2f;
void ApplyCurvatureShadingWith(PixelState& s, float k, float power);
void ApplyCurvatureShading(const KOVARenderContext& ctx, PixelState& s);

// Warm-up hue drift (always evaluated): a chroma rotation by
// a = sin(phase) × e, e fading with exp(-0.7 t) after the clip starts; applied
// when e is above 0.0001. The sine and the rotation's cosine and sine of a are
// the budgeted maths' (WarmupHueDriftFrom takes sin a and cos a).
inline float WarmupHueDriftSize(const KOVARenderContext& ctx, const PixelState& s) {
  return std::min(0.06f, WarmupFade(ctx.preparedConstants, s.t) * (float(ctx.noise) / 100.0f * 0.02f + 0.04f));
}
inline constexpr float kWarmupHueDriftLeast = 0.0001f;
inline bool WarmupHueDriftOn(float e) { return e > kWarmupHueDriftLeast; }
float WarmupHueDriftPhase(const PixelState& s);
void WarmupHueDriftFrom(PixelState& s, float sinA, float cosA);
void ApplyWarmupHueDrift(const KOVARenderContext& ctx, PixelState& s);

// Voltage ripple on the colour, when voltageRippleStrength / 100 > 0.0001: red
// and blue pulled in opposite directions by the supply's ripple (its sine from
// the budgeted maths); clamped.
void ApplyVoltageRippleColour(const KOVARenderContext& ctx, PixelState& s);
bool VoltageRippleColourOn(const KOVARenderContext& ctx);

}  // namespace kova

// The eight tube-physics controls that act on a pixel's colour, in order: focus
// breathing, vertical bandwidth, grid bias drift, beam diffraction, phosphor
// unevenness, tube aging, dynamic gamma and channel sag. Each runs when its
// control (a percentage) is above 0.001. Shared by the three CPU kernels; the
// samples are taken at the kernel's depth and the kernels' differences are
// TubePhysicsOptions. The grid bias drift follows the plain time.
#pragma once
#include <algorithm>
#include <cmath>

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/base/PixelShared.h"
#include "engine/kernels/PixelState.h"
#include "engine/lanes/VectorMath.h"
#include "engine/stages/GrainToGammaFormulas.h"
#include "engine/stages/Gammas.h"

namespace kova {

// How a kernel runs the eight controls.
struct TubePhysicsOptions {
  // The float kernel takes a = control × 0.01 first and multiplies by a; the
  // 8-bit and 16-bit kernels multiply by the control, then by 0.01 (the two
  // round differently in single precision).
  bool percentFirst = false;
  // Tube aging centred on the screen coordinates (nx, ny) instead of the tube's (tubeX, tubeY).
  bool screenAging = false;
  // Every channel clamped to 0..1 after the eight (the float kernel leaves that to its final clamp).
  bool clampAfter = true;
};

namespace tube_physics_detail {

// x × control × 0.01 in the kernel's order.
inline float TimesPercent(float x, float control, const TubePhysicsOptions& o) {
  return o.percentFirst ? x * (control * 0.01f) : x * control * 0.01f;
}

// The channel sums of the samples left, right, up and down, in that order.
inline WorkPixel CrossSumOf(const WorkPixel& l, const WorkPixel& r, const WorkPixel& u, const WorkPixel& d) {
  return WorkPixel{0.0f, l.r + r.r + u.r + d.r, l.g + r.g + u.g + d.g, l.b + r.b + u.b + d.b};
}

// The channel sums of the four samples at (fx − o, fy), (fx + o, fy), (fx, fy − o) and (fx, fy + o).
template <typename K>
inline WorkPixel CrossSum(const KOVARenderContext& ctx, const PixelState& s, float o) {
  const WorkPixel l = SampleSignal<K>(ctx, s, s.fx - o, s.fy);
  const WorkPixel r = SampleSignal<K>(ctx, s, s.fx + o, s.fy);
  const WorkPixel u = SampleSignal<K>(ctx, s, s.fx, s.fy - o);
  const WorkPixel d = SampleSignal<K>(ctx, s, s.fx, s.fy + o);
  return CrossSumOf(l, r, u, d);
}

}  // namespace tube_physics_detail

// Focus breathing: bright pixels blur with their four neighbours r pixels
// away. Its radius r from the pixel's colour (the blur acts where r > 0.05;
// the radius places reads, so its power is exact), and the blur given the
// cross sum n of the four samples r away (CrossSum).
inline float FocusBreathingRadius(const PixelState& s, float fb, const TubePhysicsOptions& o = {}) {
  return tube_physics_detail::TimesPercent(std::pow(std::max(0.0f, L709(s.R, s.G, s.B)), 0.333f), fb, o) * 2.5f;
}
inline bool FocusBreathingActs(float r) { return r > 0.05f; }
inline void FocusBreathingMix(PixelState& s, float r, const WorkPixel& n) {
  const float k = std::min(0.6f, r * 0.4f);
  s.R = n.r * k * 0.25f + s.R * (1.0f - k);
  s.G = n.g * k * 0.25f + s.G * (1.0f - k);
  s.B = n.b * k * 0.25f + s.B * (1.0f - k);
}
template <typename K>
inline void ApplyFocusBreathing(const KOVARenderContext& ctx, PixelState& s, float fb,
                                const TubePhysicsOptions& o = {}) {
  const float r = FocusBreathingRadius(s, fb, o);
  if (!FocusBreathingActs(r)) return;
  FocusBreathingMix(s, r, tube_physics_detail::CrossSum<K>(ctx, s, r));
}

// Vertical bandwidth: a blur with the samples o pixels above and below
// (VerticalBandwidthOffset), given them.
inline float VerticalBandwidthOffset(float vb) { return vb * 0.01f * 1.5f; }
inline void VerticalBandwidthMix(PixelState& s, float vb, const WorkPixel& u, const WorkPixel& d) {
  const float k = std::min(0.35f, vb * 0.01f * 0.35f);
  s.R = (u.r + d.r) * 0.5f * k + s.R * (1.0f - k);
  s.G = (u.g + d.g) * 0.5f * k + s.G * (1.0f - k);
  s.B = (u.b + d.b) * 0.5f * k + s.B * (1.0f - k);
}
template <typename K>
inline void ApplyVerticalBandwidth(const KOVARenderContext& ctx, PixelState& s, float vb) {
  const float o = VerticalBandwidthOffset(vb);
  VerticalBandwidthMix(s, vb, SampleSignal<K>(ctx, s, s.fx, s.fy - o), SampleSignal<K>(ctx, s, s.fx, s.fy + o));
}

// Grid bias drift: a slow brightness wander over the plain time t (its sines
// the budgeted maths).
inline float GridBiasWander(float t) { return vmath::Sin(t * 0.071f + 2.1f) * 0.4f + vmath::Sin(t * 0.19f) * 0.6f; }
inline void ApplyGridBiasDriftWith(PixelState& s, float gd, float wander, const TubePhysicsOptions& o = {}) {
  const float f = tube_physics_detail::TimesPercent(wander, gd, o) * 0.05f + 1.0f;
  s.R *= f;
  s.G *= f;
  s.B *= f;
}
inline void ApplyGridBiasDrift(PixelState& s, float gd, const TubePhysicsOptions& o = {}) {
  ApplyGridBiasDriftWith(s, gd, GridBiasWander(s.t), o);
}

// Beam diffraction: pixels brighter than 0.15 (BeamDiffractionActs) gather
// light from o pixels away (BeamDiffractionOffset), given the cross sum n of
// the four samples there.
inline bool BeamDiffractionActs(const PixelState& s) { return L709(s.R, s.G, s.B) > 0.15f; }
inline float BeamDiffractionOffset(float bd) { return bd * 0.01f * 2.0f + 1.5f; }
inline void BeamDiffractionMix(PixelState& s, float bd, const WorkPixel& n) {
  const float l = L709(s.R, s.G, s.B);
  const float k = bd * 0.01f * 0.08f * l;
  s.R = std::min(1.0f, s.R + n.r * 0.25f * k);
  s.G = std::min(1.0f, s.G + n.g * 0.25f * k);
  s.B = std::min(1.0f, s.B + n.b * 0.25f * k);
}
template <typename K>
inline void ApplyBeamDiffraction(const KOVARenderContext& ctx, PixelState& s, float bd) {
  if (!BeamDiffractionActs(s)) return;
  BeamDiffractionMix(s, bd, tube_physics_detail::CrossSum<K>(ctx, s, BeamDiffractionOffset(bd)));
}

// Phosphor unevenness: blue a little weaker, red a little stronger.
inline void ApplyPhosphorUnevenness(PixelState& s, float pu) {
  const float j = pu * 0.01f;
  s.B *= 1.0f - j * 0.03f;
  s.R *= 1.0f + j * 0.05f;
}

// Tube aging: the centre of the tube (or of the screen) darkens and yellows.
inline void ApplyTubeAging(PixelState& s, float ta, const TubePhysicsOptions& o = {}) {
  const float x = o.screenAging ? s.nx : s.tubeX, y = o.screenAging ? s.ny : s.tubeY;
  const float c = std::max(0.0f, 1.0f - (x * x + y * y));
  const float n = ta * 0.01f;
  const float k = 1.0f - n * 0.12f * c;
  const float e = n * 0.04f * c;
  s.G = k * s.G;
  s.R = std::min(1.0f, k * s.R + e * 0.5f);
  s.B = std::max(0.0f, k * s.B - e);
}

// Dynamic gamma: the tube's gamma follows the average picture level (none at
// 0.5): the channels raised to the power p (RaiseChannels), which depends on
// the settings only; DynamicGammaRuns says whether the step changes anything.
inline float DynamicGammaExponent(const KOVARenderContext& ctx, float dg, const TubePhysicsOptions& o = {}) {
  const float crt = float(ctx.crtGamma);
  const float swing = tube_physics_detail::TimesPercent(float(ctx.apl) - 0.5f, dg, o) * 0.5f;
  return (swing + crt) / std::max(0.001f, crt);
}
inline bool DynamicGammaRuns(float p) { return std::fabs(p - 1.0f) > 0.005f; }

// Whether any of the controls before the dynamic gamma runs (settings only).
inline bool TubePhysicsBeforeGammaRuns(const KOVARenderContext& ctx) {
  return float(ctx.focusBreathing) > 0.001f || float(ctx.vertBandwidth) > 0.001f ||
         float(ctx.gridBiasDrift) > 0.001f || float(ctx.beamDiffraction) > 0.001f ||
         float(ctx.phosphorUnevenness) > 0.001f || float(ctx.tubeAging) > 0.001f;
}

// The controls before the dynamic gamma (a span form takes the gamma in lanes).
template <typename K>
inline void ApplyTubePhysicsBeforeGamma(const KOVARenderContext& ctx, PixelState& s, const TubePhysicsOptions& o = {}) {
  const float fb = float(ctx.focusBreathing), vb = float(ctx.vertBandwidth), gd = float(ctx.gridBiasDrift);
  const float bd = float(ctx.beamDiffraction), pu = float(ctx.phosphorUnevenness), ta = float(ctx.tubeAging);
  if (fb > 0.001f) ApplyFocusBreathing<K>(ctx, s, fb, o);
  if (vb > 0.001f) ApplyVerticalBandwidth<K>(ctx, s, vb);
  if (gd > 0.001f) ApplyGridBiasDrift(s, gd, o);
  if (bd > 0.001f) ApplyBeamDiffraction<K>(ctx, s, bd);
  if (pu > 0.001f) ApplyPhosphorUnevenness(s, pu);
  if (ta > 0.001f) ApplyTubeAging(s, ta, o);
}

// Whether the dynamic gamma runs and changes the colour, and its exponent p.
inline bool TubeDynamicGammaRuns(const KOVARenderContext& ctx, const TubePhysicsOptions& o, float& p) {
  const float dg = float(ctx.dynamicGamma);
  if (!(dg > 0.001f)) return false;
  p = DynamicGammaExponent(ctx, dg, o);
  return DynamicGammaRuns(p);
}

// The controls after the dynamic gamma: the channel sag (bright pixels lose
// red most and blue least) and the clamp (TubePhysicsAfterGammaOf).
inline void ApplyTubePhysicsAfterGamma(const KOVARenderContext& ctx, PixelState& s, const TubePhysicsOptions& o = {}) {
  TubePhysicsAfterGammaOf<GlareEncodingScalarLane>(float(ctx.channelSag), o.clampAfter, s.R, s.G, s.B);
}

template <typename K>
inline void ApplyTubePhysicsControls(const KOVARenderContext& ctx, PixelState& s, const TubePhysicsOptions& o = {}) {
  ApplyTubePhysicsBeforeGamma<K>(ctx, s, o);
  float p = 1.0f;
  if (TubeDynamicGammaRuns(ctx, o, p)) RaiseChannels(s, p);
  ApplyTubePhysicsAfterGamma(ctx, s, o);
}

}  // namespace kova

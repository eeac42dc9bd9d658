// The scanline's brightness factor lineGain as the beam draws it: the profile
// across the line (wider for bright or saturated colour), a relief at source
// edges, and the modulations of the line by warp, head switching and hum bars.
#pragma once
#include <algorithm>
#include <cmath>

#include "engine/stages/ColourEncoding.h"
#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/stages/NeighbourSamples.h"
#include "engine/base/PixelShared.h"
#include "engine/kernels/PixelState.h"
#include "engine/stages/GlareEncodingScalarLane.h"
#include "engine/lanes/VectorMath.h"

namespace kova {

// The row the scanlines and the tube power count in: the screen-space mask row
// when the kernel renders in screen space, else the source row fy.
inline bool ScanlineRowIsMaskRow(const KOVARenderContext& ctx) {
  return ctx.screenSpaceEnabled && ctx.ssRenderScale > 0.001;
}
inline float ScanlineRow(const KOVARenderContext& ctx, const PixelState& s) {
  return ScanlineRowIsMaskRow(ctx) ? s.maskY : s.fy;
}

// The number of rows that row counts in: the screen-space output height when
// there is one, else the picture height.
inline float ScanlineRows(const KOVARenderContext& ctx) {
  return ctx.screenSpaceEnabled && ctx.ssOutputHeight > 1.0 ? float(ctx.ssOutputHeight) : float(ctx.height);
}

// How a kernel applies the scanline profile.
struct ScanlineProfileOptions {
  float halfLine = 0.0f;     // added to the line position (the 16-bit kernel's field offset, 0 or 0.5)
  bool applyAtOnce = false;  // multiply the colour now and leave lineGain at 1, instead of collecting it
};

// The settings the profile reads, taken once for many pixels: bloom / 100,
// 1 / the scan thickness, scanThickness / 100 × 0.5 + 0.25 (the line's width
// before the colour widens it), rasterBloom / 100 and scanOpacityN.
struct ScanlineProfileConsts {
  float bloom, invThickness, thicknessWidth, raster, opacity;
};

inline ScanlineProfileConsts PrepareScanlineProfile(const KOVARenderContext& ctx) {
  return ScanlineProfileConsts{float(ctx.bloom) / 100.0f, float(ctx.invScanThickness),
                               float(ctx.scanThickness) / 100.0f * 0.5f + 0.25f, float(ctx.rasterBloom) / 100.0f,
                               float(ctx.scanOpacityN)};
}

// The profile's formula over a lane type (ScanlineProfileFactorOf), in namespace kova for the one-float lane.
#include "engine/stages/ScanlineProfileLaneFormulas-inl.h"

// The profile factor across the line at row for the pixel's colour: 1 at a line
// centre, falling towards the gap between lines by up to scanOpacityN. Its
// power and exponential are the budgeted maths (engine/lanes/VectorMath.h).
inline float ScanlineProfileFactor(const KOVARenderContext& ctx, float row, float r, float g, float b,
                                   float halfLine) {
  return ScanlineProfileFactorOf<GlareEncodingScalarLane>(PrepareScanlineProfile(ctx), row, r, g, b, halfLine);
}

// Whether the scanlines are on (scanOpacityN > 0.0001).
inline bool ScanlinesOn(const KOVARenderContext& ctx) { return ctx.scanOpacityN > 0.0001; }

// Applies a profile factor f as the options say.
inline void ApplyScanlineFactor(PixelState& s, float f, ScanlineProfileOptions o) {
  if (o.applyAtOnce) {
    s.R *= f;
    s.G *= f;
    s.B *= f;
  } else {
    s.lineGain = f;
  }
}

// Starts lineGain at 1 and, with the scanlines on, applies the profile at row.
inline void ApplyScanlineProfile(const KOVARenderContext& ctx, PixelState& s, float row,
                                 ScanlineProfileOptions o = {}) {
  s.lineGain = 1.0f;
  if (!ScanlinesOn(ctx)) return;
  ApplyScanlineFactor(s, ScanlineProfileFactor(ctx, row, s.R, s.G, s.B, o.halfLine), o);
}

// The source gradient of a cross (CrossGradientLaneOf on one float).
// CrossGradientOf takes the channels one by one: red, green and blue of the
// right (r), left (l), below (d) and above (u) samples.
inline float CrossGradientOf(float rR, float lR, float dR, float uR, float rG, float lG, float dG, float uG, float rB,
                             float lB, float dB, float uB) {
  return CrossGradientLaneOf<GlareEncodingScalarLane>(rR, lR, dR, uR, rG, lG, dG, uG, rB, lB, dB, uB);
}
inline float SourceCrossGradient(const SourceCross& c) {
  const WorkPixel &r = c.r, &l = c.l, &dn = c.d, &up = c.u;
  return CrossGradientOf(r.r, l.r, dn.r, up.r, r.g, l.g, dn.g, up.g, r.b, l.b, dn.b, up.b);
}

// The source gradient around (fx, fy).
template <typename K>
inline float SourceCrossGradient(const KOVARenderContext& ctx, const PixelState& s, float fx, float fy) {
  return SourceCrossGradient(SampleCross<K>(ctx, s, fx, fy));
}

// Edge relief of the scanlines: lineGain × ((1 − min(1, g)) × 0.08 + 0.92) ×
// ((1 − L709) × 0.05 + 0.95), g the source gradient; so flat white keeps 0.95.
inline void ApplyEdgeRelief(PixelState& s, float g) {
  s.lineGain = EdgeReliefOf<GlareEncodingScalarLane>(s.lineGain, g, s.R, s.G, s.B);
}

// Warp scan modulation, with warpStrength > 0.0001: the warp's stripes darken
// the line by w = |wave| × scale × (min(1, g) × 0.4 + 0.6), at most cap; g is the
// source gradient. The 8-bit kernel uses scale 0.008 and cap 0.06. The sines
// are the budgeted maths (engine/lanes/VectorMath.h), as in the head switch
// and the hum bars below. Each step comes in parts for a span form that takes
// the sines in lanes: the phases, then the step with the sines given.
inline bool WarpScanModulationRuns(const KOVARenderContext& ctx) { return ctx.warpStrength > 0.0001; }
inline void WarpScanModulationPhases(const KOVARenderContext& ctx, const PixelState& s, float& stripes, float& wave) {
  stripes = (float(ctx.warpStripesX) * s.tubeX + s.tBase * 0.1f) * kTwoPi;
  wave = (float(ctx.warpSpeed) * s.tBase * 0.2f + float(ctx.warpFreqY) * s.tubeY) * kTwoPi;
}
inline void WarpScanModulationWith(const KOVARenderContext& ctx, PixelState& s, float g, float stripesSine,
                                   float waveSine, float scale = 0.008f, float cap = 0.06f) {
  const float stripes = stripesSine * 0.5f + 0.5f;
  const float w = std::fabs(waveSine * float(ctx.warpStrength) * stripes) * scale * (std::min(1.0f, g) * 0.4f + 0.6f);
  s.lineGain = s.lineGain * (1.0f - std::min(cap, w));
}
inline void WarpScanModulation(const KOVARenderContext& ctx, PixelState& s, float g, float scale = 0.008f,
                               float cap = 0.06f) {
  if (!WarpScanModulationRuns(ctx)) return;
  float stripes, wave;
  WarpScanModulationPhases(ctx, s, stripes, wave);
  WarpScanModulationWith(ctx, s, g, vmath::Sin(stripes), vmath::Sin(wave), scale, cap);
}

// Head-switch scan modulation at time `time`, with headSwitchStrength > 0.0001:
// near the bottom of the picture the line brightens or darkens by a × 0.25 and
// its chroma turns by a × 0.06. In parts: the sine's phase and the exponential's
// argument, the amount a from the sine and the exponential, then the gain and
// the turn with the turn's cosine and sine given.
inline bool HeadSwitchScanModulationRuns(const KOVARenderContext& ctx) { return ctx.headSwitchStrength > 0.0001; }
// The band's height: headSwitchHeight percent of the picture, at least 2 rows.
inline float HeadSwitchBandHeight(const KOVARenderContext& ctx) {
  return std::max(2.0f, float(ctx.headSwitchHeight) / 100.0f * float(ctx.height));
}
inline void HeadSwitchScanModulationArgs(const KOVARenderContext& ctx, const PixelState& s, float time, float& phase,
                                         float& exponent) {
  HeadSwitchArgsOf<GlareEncodingScalarLane>(float(ctx.height), HeadSwitchBandHeight(ctx), s.fy, s.tubeX, time, phase,
                                            exponent);
}
inline float HeadSwitchScanModulationAmount(const KOVARenderContext& ctx, float sine, float fall) {
  return HeadSwitchAmountOf<GlareEncodingScalarLane>(float(ctx.headSwitchStrength), sine, fall);
}
inline float HeadSwitchChromaTurnOf(float a) { return HeadSwitchTurnOf<GlareEncodingScalarLane>(a); }
inline void HeadSwitchScanModulationGain(PixelState& s, float a) {
  s.lineGain = HeadSwitchGainOf<GlareEncodingScalarLane>(s.lineGain, a);
}
inline void HeadSwitchScanModulationWith(PixelState& s, float a, float turnCos, float turnSin) {
  HeadSwitchScanModulationGain(s, a);
  RotatePixelChromaBy(s, turnCos, turnSin);
}
inline void HeadSwitchScanModulation(const KOVARenderContext& ctx, PixelState& s, float time) {
  if (!HeadSwitchScanModulationRuns(ctx)) return;
  float phase, exponent;
  HeadSwitchScanModulationArgs(ctx, s, time, phase, exponent);
  const float a = HeadSwitchScanModulationAmount(ctx, vmath::Sin(phase), vmath::Exp(exponent));
  float ca, sa;
  ChromaTurn(HeadSwitchChromaTurnOf(a), ca, sa);
  HeadSwitchScanModulationWith(s, a, ca, sa);
}

// Hum bars, with humEnabled, humStrength > 0.001 % and humFreq > 0.00001: two
// slow bars rolling up the tube; the factor stays within 0.5..1.5. In parts:
// the two bars' phases, then the factor with their sines given.
inline bool HumBarsRun(const KOVARenderContext& ctx) {
  return ctx.humEnabled && float(ctx.humStrength) / 100.0f > 0.00001f && float(ctx.humFreq) > 0.00001f;
}
// The field rate's factor of the bars' frequency and speed.
inline float HumBarsFieldFactor(const PixelState& s) { return s.fieldRate == 60.0f ? 1.0f : 0.83f; }
inline void HumBarPhases(const KOVARenderContext& ctx, const PixelState& s, float& first, float& second) {
  HumBarPhasesOf<GlareEncodingScalarLane>(float(ctx.humFreq), float(ctx.humSpeed), HumBarsFieldFactor(s), s.tBase,
                                          s.tubeY, first, second);
}
inline void HumBarsWith(const KOVARenderContext& ctx, PixelState& s, float firstSine, float secondSine) {
  s.lineGain = HumBarsGainOf<GlareEncodingScalarLane>(float(ctx.humStrength) / 100.0f, firstSine, secondSine,
                                                      s.lineGain);
}
inline void HumBars(const KOVARenderContext& ctx, PixelState& s) {
  if (!HumBarsRun(ctx)) return;
  float first, second;
  HumBarPhases(ctx, s, first, second);
  HumBarsWith(ctx, s, vmath::Sin(first), vmath::Sin(second));
}

}  // namespace kova

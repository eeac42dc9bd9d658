// The factors that finish the scanline's brightness lineGain, and its
// application to the colour: the picture-level sag, blanking at the picture
// edges, IF bars, tape dropouts, the RF bar near the bottom, sparkling lines,
// and the supply ripple. The sines, exps and the power that feed only the
// colour are the budgeted maths (engine/lanes/VectorMath.h); the dropout's
// wandering band keeps the library's.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/base/FloatToInt.h"
#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/base/PixelShared.h"
#include "engine/kernels/PixelState.h"
#include "engine/stages/LineGainScalarLane.h"

namespace kova {

// The picture level the raster reacts to: clamp(apl, 0, 1) × 0.9 + L × 0.1, L
// the pixel's luma; the raster swells below 0.48 and sags above it.
inline float PictureLevel(const KOVARenderContext& ctx, float L) { return Clamp01(float(ctx.apl)) * 0.9f + L * 0.1f; }

// Picture-level sag, always on: the raster sags as the picture level (apl and
// the pixel's luma) rises above 0.48 and swells below it; the factor stays
// within 0.88 − 0.18·wireSeverity .. 1.12 + 0.25·wireSeverity.
// The sag's slow wave, which reads only tubeY and tBase: sin((tubeY × 0.15 +
// tBase × 0.25) × 2π) × 0.4 + 0.6.
inline float PictureLevelSagWave(float tubeY, float tBase) {
  return scalar_form::PictureLevelSagWaveOf<LineGainScalarLane>(tubeY, tBase);
}

// The sag with its wave given (PictureLevelSagWave of the pixel's tubeY and tBase).
inline void PictureLevelSagWith(const KOVARenderContext& ctx, PixelState& s, float wave) {
  s.lineGain = scalar_form::PictureLevelSagOf<LineGainScalarLane>(ctx, wave, s.wireSeverity, s.R, s.G, s.B, s.lineGain);
}

inline void PictureLevelSag(const KOVARenderContext& ctx, PixelState& s) {
  PictureLevelSagWith(ctx, s, PictureLevelSagWave(s.tubeY, s.tBase));
}

// The float kernel's picture-level gain, always on, where it also applies
// gainMul: m = (0.48 − level) × min(0.35, 0.32·ws + 0.08) + 1, within 0.88 −
// 0.22·ws .. 1.12 + 0.35·ws (ws the wire severity); each channel × gainMul × m,
// clamped to 0..1.
inline float PictureLevelGainFactor(const KOVARenderContext& ctx, float ws, float L) {
  const float k = std::min(0.35f, ws * 0.32f + 0.08f);
  const float m = (0.48f - PictureLevel(ctx, L)) * k + 1.0f;
  return std::min(ws * 0.35f + 1.12f, std::max(0.88f - ws * 0.22f, m));
}

inline void ApplyPictureLevelGain(const KOVARenderContext& ctx, PixelState& s) {
  const float m = PictureLevelGainFactor(ctx, s.wireSeverity, L709(s.R, s.G, s.B));
  const float gain = float(ctx.gainMul);
  s.R = Clamp01(s.R * gain * m);
  s.G = Clamp01(s.G * gain * m);
  s.B = Clamp01(s.B * gain * m);
}

// Blanking: the leftmost and rightmost hBlankPercent of the columns fade out
// with a smoothstep; the top and bottom vBlankLines rows fade out linearly
// (row 0 is black, the last row keeps 1/vBlankLines).
// The vertical blanking's factor for row py (vBlankLines > 0).
inline float VerticalBlankingFactor(const KOVARenderContext& ctx, int32_t py) {
  const int32_t vb = ctx.vBlankLines;
  const int64_t fromBottom = int64_t(ctx.height) - int64_t(py);
  float f = 1.0f;
  if (py < vb)
    f = float(py) / float(vb);
  else if (int64_t(ctx.height) - vb < int64_t(py))
    f = float(fromBottom) / float(vb);
  return ClampF(f, 0.0f, 1.0f);
}

inline void Blanking(const KOVARenderContext& ctx, PixelState& s) {
  const float hb = float(ctx.hBlankPercent) / 100.0f;
  if (hb > 0.0001f) s.lineGain = s.lineGain * scalar_form::HorizontalBlankingOf<LineGainScalarLane>(ctx, hb, s.px);
  if (ctx.vBlankLines > 0) s.lineGain = s.lineGain * VerticalBlankingFactor(ctx, s.py);
}

// IF bars at time t, with ifBarStrength > 0.0001: bands across the tube, the
// factor within 0.3..1.8.
inline void IfBars(const KOVARenderContext& ctx, PixelState& s, float t) {
  if (!(ctx.ifBarStrength > 0.0001)) return;
  s.lineGain = s.lineGain * scalar_form::IfBarsFactorOf<LineGainScalarLane>(ctx, t, s.tubeY);
}

// Tape dropouts at time t: a line picked by a hash with chance dropoutRate / 100
// (plus wDrop × 0.5 when withWireDrop) darkens by up to dropoutDarken, most near
// a band that wanders up and down the picture.
// The line's dropout draw, which reads only the row and t.
template <typename K>
inline float DropoutLineDraw(const KOVARenderContext& ctx, int32_t py, float t) {
  return K::H(ctx, py, TruncToInt32(t * 100.0f), 17);
}

// Whether the dropout strikes the pixel's line, its draw given (DropoutLineDraw);
// DropoutStrikesAt with the settings' rate (DropoutRate) given.
inline float DropoutRate(const KOVARenderContext& ctx) { return float(ctx.dropoutRate) / 100.0f; }
inline bool DropoutStrikesAt(float rate, const PixelState& s, float draw, bool withWireDrop) {
  float chance = rate;
  if (withWireDrop) chance = chance + s.wDrop * 0.5f;
  return draw < chance;
}
inline bool DropoutStrikes(const KOVARenderContext& ctx, const PixelState& s, float draw, bool withWireDrop) {
  return DropoutStrikesAt(DropoutRate(ctx), s, draw, withWireDrop);
}

// The factor a struck line's pixel at fy takes at time t.
inline float DropoutFactor(const KOVARenderContext& ctx, float fy, float t) {
  const float hgt = float(ctx.height);
  const float z = fy - (std::sin(t * 0.08f * kTwoPi) * 0.48f + 0.5f) * hgt;
  const float w = hgt * 0.15f;
  return 1.0f - std::exp(-(z * z) / (w * w)) * float(ctx.dropoutDarken) / 100.0f;
}

template <typename K>
inline void Dropouts(const KOVARenderContext& ctx, PixelState& s, float t, bool withWireDrop) {
  if (!DropoutStrikes(ctx, s, DropoutLineDraw<K>(ctx, s.py, t), withWireDrop)) return;
  s.lineGain = s.lineGain * DropoutFactor(ctx, s.fy, t);
}

// The RF bar at time t, with RF interference on and rfStrength > 0.01 %: a
// shimmering band centred at 92 % of the picture height, factor 0.7..1.3.
inline void RfBar(const KOVARenderContext& ctx, PixelState& s, float t) {
  const float r = float(ctx.rfStrength) / 100.0f;
  if (!(ctx.rfEnabled && r > 0.0001f)) return;
  s.lineGain = s.lineGain * scalar_form::RfBarFactorOf<LineGainScalarLane>(ctx, r, t, s.fx, s.fy);
}

// Sparkles at time t, with sparkleEnabled, sparkleRate > 0.0001 and sparkleGain >
// 0.0001: a line picked with chance sparkleRate × 0.15 (the rate taken as it
// is) brightens or darkens by sparkleGain, and the lines one and two away may
// join in at half and a quarter of it.
// SparklesOn: the sparkles of row py at time t on lineGain.
template <typename K>
inline void SparklesOn(const KOVARenderContext& ctx, int32_t py, float t, float& lineGain) {
  const float r = float(ctx.sparkleRate);
  const float gain = float(ctx.sparkleGain);
  if (!(ctx.sparkleEnabled && r > 0.0001f && gain > 0.0001f)) return;
  if (!(K::H(ctx, py, TruncToInt32(t * 83.0f), 101) < r * 0.15f)) return;
  const float g = K::H(ctx, py, TruncToInt32(t * 41.0f), 7) < 0.5f ? -gain : gain;
  lineGain = lineGain * (g + 1.0f);
  if (!(1 < py && int64_t(py) < int64_t(ctx.height) - 2)) return;
  auto row = [py](int32_t k) { return int32_t(uint32_t(py) + uint32_t(k)); };
  if (K::H(ctx, row(-1), TruncToInt32(t * 39.0f), 13) < r * 0.1f) lineGain = lineGain * (g * 0.5f + 1.0f);
  if (K::H(ctx, row(1), TruncToInt32(t * 45.0f), 17) < r * 0.1f) lineGain = lineGain * (g * 0.5f + 1.0f);
  if (K::H(ctx, row(-2), TruncToInt32(t * 31.0f), 19) < r * 0.06f) lineGain = lineGain * (g * 0.25f + 1.0f);
  if (K::H(ctx, row(2), TruncToInt32(t * 27.0f), 23) < r * 0.06f) lineGain = lineGain * (g * 0.25f + 1.0f);
}

template <typename K>
inline void Sparkles(const KOVARenderContext& ctx, PixelState& s, float t) {
  SparklesOn<K>(ctx, s.py, t, s.lineGain);
}

// The ripple factor at time `time` for luma L: a faint ±2 % × L ripple up the
// tube, times the voltage ripple when voltageRippleStrength > 0.01 %.
// The ripple's two waves, which read only tubeY and the time: the faint ripple's
// sine and (with voltageRippleStrength > 0.01 %) the voltage ripple's factor.
struct RippleWaves {
  float faint;
  float voltage;  // 1 without the voltage ripple
};

inline RippleWaves RippleWavesAt(const KOVARenderContext& ctx, float tubeY, float time) {
  RippleWaves w{};
  scalar_form::RippleWavesOf<LineGainScalarLane>(ctx, tubeY, time, w.faint, w.voltage);
  return w;
}

// The ripple and lineGain applied to the colour with the ripple's waves given
// (RippleWavesAt of the pixel's tubeY and the time).
inline void ApplyRippleAndLineGainWith(const KOVARenderContext& ctx, PixelState& s, const RippleWaves& waves) {
  scalar_form::RippleAndLineGainOf<LineGainScalarLane>(ctx, waves.faint, waves.voltage, s.lineGain, s.R, s.G, s.B);
}

// The ripple factor at `time` and lineGain applied to the colour, bright colour
// losing a little more with the beam gain: each channel × (1 − L^1.5 ×
// min(0.05, beamGain × 0.02)) × rf × lineGain.
inline void ApplyRippleAndLineGain(const KOVARenderContext& ctx, PixelState& s, float time) {
  ApplyRippleAndLineGainWith(ctx, s, RippleWavesAt(ctx, s.tubeY, time));
}

}  // namespace kova

// Sideways tearing of whole lines before the wiring model: the head-switching
// tear of the bottom rows, the sine warp and the displacing circuit-bend modes
// (Sync Mash, Analog Shred, Chroma Warp). Each moves the sample position fx, fy;
// written once for the CPU kernels, templated on the kernel traits for the hash.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/base/FloatToInt.h"
#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/kernels/PixelState.h"

namespace kova {

// Whether each step moves anything (the settings alone decide it).
inline bool HeadSwitchingRuns(const KOVARenderContext& ctx) { return float(ctx.headSwitchStrength) > 0.0001f; }
inline bool WarpDisplacementRuns(const KOVARenderContext& ctx) { return float(ctx.warpStrength) > 0.0001f; }
inline bool CircuitBendDisplaces(const KOVARenderContext& ctx) {
  return ctx.bendMode == 4 || ctx.bendMode == 7 || ctx.bendMode == 9;
}

// Head switching: the last headSwitchHeight rows (counted as rows, measured on
// the sample row fy) are torn sideways and jittered by field (t unposterised).
template <typename K>
inline void HeadSwitching(const KOVARenderContext& ctx, PixelState& s) {
  if (!HeadSwitchingRuns(ctx)) return;
  const float strength = float(ctx.headSwitchStrength);
  const float h = std::max(1.0f, float(ctx.headSwitchHeight));
  const float dist = float(ctx.height) - s.fy;
  if (!(dist > 0.0f && dist < h)) return;
  const float u = std::pow(1.0f - dist / h, 1.5f);
  const int32_t field = FloorToInt32(s.t * s.fieldRate);
  const int32_t row = FloorToInt32(s.fy);
  const float sw = K::H(ctx, field, 55, 12);
  float a = K::H(ctx, row, field, 712);
  const float b = K::H(ctx, field, 56, 13);
  const float c = K::H(ctx, row, field, 714);
  const float e = K::H(ctx, row, field, 713);
  s.fy = s.fy + (e - 0.5f) * 0.6f * u;
  a = (a - 0.5f) * 2.0f;
  const float g = strength / 100.0f;
  const float kick = std::min(1.0f, g) * 0.12f + 0.04f > c ? 1.0f : 0.0f;
  const float side = sw > 0.5f ? 1.0f : -1.0f;
  s.fx = s.fx + (kick * 0.85f * a + (((b - 0.5f) * 2.0f * 0.35f + a * 0.65f) * 0.45f + side)) *
                    (g * float(ctx.width) * 0.1f * u);
}

// Warp: a sine along the rows, optionally striped across the columns (t unposterised).
inline void WarpDisplacement(const KOVARenderContext& ctx, PixelState& s) {
  if (!WarpDisplacementRuns(ctx)) return;
  const float strength = float(ctx.warpStrength);
  const float W = float(ctx.width);
  float w = std::sin(s.t * float(ctx.warpSpeed) + float(ctx.warpFreqY) * 0.1f * s.fy);
  const float stripes = float(ctx.warpStripesX);
  if (stripes > 0.5f) w = w * (std::sin(s.fx / W * stripes * 6.283f) * 0.2f + 0.8f);
  s.fx = s.fx + strength / 100.0f * W * 0.05f * w;
}

// The circuit-bend modes that move the sample position: 4 Sync Mash, 9 Analog
// Shred, 7 Chroma Warp (t unposterised). Other modes act on the colour later.
template <typename K>
inline void CircuitBendDisplacement(const KOVARenderContext& ctx, PixelState& s) {
  if (!CircuitBendDisplaces(ctx)) return;
  const int32_t mode = ctx.bendMode;
  const float amount = float(ctx.bendAmount) / 100.0f;
  const float scr = float(ctx.bendScramble) / 100.0f;
  const float sc = float(ctx.bendScale);
  const float sp = float(ctx.bendSpeed);
  const float W = float(ctx.width);
  if (mode == 4) {  // Sync Mash
    const float k = (scr * 50.0f + 5.0f) * sc;
    const float ts = s.t * sp;
    const float w1 = std::sin(k * s.tubeY + ts * 5.0f);
    const float w2 = std::sin(k * 2.3f * s.tubeY - ts * 7.0f);
    float n = 0.0f;
    if (sc > 1.5f) {
      const float steps = sc * 50.0f;
      n = (K::H(ctx, TruncToInt32(std::floor(steps * s.tubeY) / steps * 1000.0f), TruncToInt32(ts * 20.0f), 1) -
           0.5f) *
          2.0f;
    }
    s.fx = s.fx + (w2 * 0.5f + w1 + n * sc) * amount * 0.1f * W;
  } else if (mode == 9) {  // Analog Shred
    const float band = std::floor((sc * 20.0f + scr * 100.0f) * s.tubeY);
    const float ts = s.t * sp;
    s.fx = s.fx + (K::H(ctx, TruncToInt32(band), TruncToInt32(ts * 60.0f), 123) - 0.5f +
                   std::sin(ts * 2.0f + band * 10.0f) * 0.5f) *
                      amount * 0.2f * W;
  } else {  // Chroma Warp
    s.fx = s.fx + std::sin(s.t * sp + s.tubeY * 3.0f * sc) * amount * 0.05f * W;
  }
}

}  // namespace kova

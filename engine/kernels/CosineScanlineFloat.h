// The float kernel's cosine scanline profile, written once over a lane type
// (CosineScanlineFormula.inc, included here and in the lanes' per-target code):
// the one-float form (CosineScanlineFactor) is the reference and what the
// one-pixel form calls; the span form runs the same formula a pixel a lane
// (engine/lanes/CosineScanlineLanes.h), the same bits on every lane. Its sine,
// cosine and power are the budgeted maths (colour only).
//
// q = (cos(2π (row / scanThickness + wobble)) × 0.5 + 0.5)^(1 / max(0.01, th)),
// th = scanThickness (+ rasterBloom% × L709 × 0.3 where rasterBloom% > 0.0001),
// wobble = sin(5t + jitterFreq × row × 0.1) × jitter × 0.2 where jitter > 0.0001;
// the factor is 1 − (1 − q) × (1 − min(1, L709 × bloom% × 2)) × scanOpacityN
// where bloom% > 0.01, else 1 − (1 − q) × scanOpacityN.
#pragma once
#include <algorithm>

#include "engine/base/PixelShared.h"
#include "engine/frame/KOVARenderContext.h"
#include "engine/lanes/VectorMath.h"
#include "engine/stages/ScalarLane.h"

namespace kova {

// The settings the profile reads, taken from the context once.
struct CosineScanlineSettings {
  bool on;       // scanOpacityN > 0.0001
  bool bloomOn;  // bloom% > 0.01
  bool wobbles;  // jitter > 0.0001
  bool rasterOn; // rasterBloom% > 0.0001
  float bloom, invThickness, jitterFreq, jitter, thickness, raster, opacity;
};

inline CosineScanlineSettings CosineScanlineSettingsOf(const KOVARenderContext& ctx) {
  CosineScanlineSettings k;
  k.on = ctx.scanOpacityN > 0.0001;
  k.bloom = float(ctx.bloom) / 100.0f;
  k.bloomOn = k.bloom > 0.01f;
  k.wobbles = ctx.jitter > 0.0001;
  k.raster = float(ctx.rasterBloom) / 100.0f;
  k.rasterOn = k.raster > 0.0001f;
  k.invThickness = float(ctx.invScanThickness);
  k.jitterFreq = float(ctx.jitterFreq);
  k.jitter = float(ctx.jitter);
  k.thickness = float(ctx.scanThickness);
  k.opacity = float(ctx.scanOpacityN);
  return k;
}

// The operations the formula uses on one float.
using ScalarCosineScanlineOps = ScalarLane;

namespace cosine_scanline {
#include "engine/kernels/CosineScanlineFormula.inc"
}  // namespace cosine_scanline

// The factor on one float: the reference.
inline float CosineScanlineFactor(const CosineScanlineSettings& k, float row, float t, float r, float g, float b) {
  return cosine_scanline::CosineScanlineFactorOf<ScalarCosineScanlineOps>(k, row, t, r, g, b);
}

}  // namespace kova

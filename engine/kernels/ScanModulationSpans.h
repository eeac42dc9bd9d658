// Span forms of the scan modulation's steps whose budgeted sines and
// exponentials run once a pixel: the warp's stripes, the head switch's band and
// turn and the hum bars, their maths over the span in lanes (VectorMathOver,
// the same bits as the one-value functions). The warp leaves every state
// s[0 .. n - 1] as the one-pixel step does (n at most kPixelSpanWidth); the
// head switch's and the hum bars' settings and inputs are laid out for the
// group's own pass over the states.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/PixelSpans.h"
#include "engine/kernels/PixelState.h"
#include "engine/lanes/GlareEncodingLanes.h"
#include "engine/lanes/VectorMathArrays.h"
#include "engine/stages/ScanlineProfile.h"

namespace kova {

// WarpScanModulation(ctx, s[p], s[p].*gradient) on every pixel.
inline void WarpScanModulationOverSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n,
                                       float PixelState::*gradient) {
  if (!WarpScanModulationRuns(ctx) || n <= 0) return;
  float phases[2][kPixelSpanWidth], sines[2][kPixelSpanWidth];
  for (int32_t p = 0; p < n; ++p) WarpScanModulationPhases(ctx, s[p], phases[0][p], phases[1][p]);
  for (int32_t k = 0; k < 2; ++k) VectorMathOver(VectorMathOp::kSin, phases[k], nullptr, size_t(n), sines[k]);
  for (int32_t p = 0; p < n; ++p) WarpScanModulationWith(ctx, s[p], s[p].*gradient, sines[0][p], sines[1][p]);
}

// The head switch's scan modulation of a span (HeadSwitchScanModulation):
// the settings, false where it is off; then pixel p's row, tube x and time
// into span (HeadSwitchInputsAt).
inline bool HeadSwitchSpanOf(const KOVARenderContext& ctx, HeadSwitchSpan& span) {
  if (!HeadSwitchScanModulationRuns(ctx)) return false;
  span.hgt = float(ctx.height);
  span.bh = HeadSwitchBandHeight(ctx);
  span.strength = float(ctx.headSwitchStrength);
  return true;
}
inline void HeadSwitchInputsAt(const PixelState& q, int32_t p, float time, HeadSwitchSpan& span) {
  span.fy[p] = q.fy;
  span.tubeX[p] = q.tubeX;
  span.time[p] = time;
}

// The hum bars of a span (HumBars): the settings, false where they are off;
// then pixel p's field rate's factor, time and tube height into span
// (HumBarsInputsAt).
inline bool HumBarsSpanOf(const KOVARenderContext& ctx, HumBarsSpan& span) {
  if (!HumBarsRun(ctx)) return false;
  span.freq = float(ctx.humFreq);
  span.speed = float(ctx.humSpeed);
  span.a = float(ctx.humStrength) / 100.0f;
  return true;
}
inline void HumBarsInputsAt(const PixelState& q, int32_t p, HumBarsSpan& span) {
  span.c[p] = HumBarsFieldFactor(q);
  span.tBase[p] = q.tBase;
  span.tubeY[p] = q.tubeY;
}

}  // namespace kova

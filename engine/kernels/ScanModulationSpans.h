// Span forms of the scan modulation's steps whose budgeted sines and
// exponentials run once a pixel: the warp's stripes, the head switch's band and
// turn and the hum bars, their maths over the span in lanes (VectorMathOver,
// the same bits as the one-value functions). Each leaves every state
// s[0 .. n - 1] as the one-pixel step does (n at most kPixelSpanWidth).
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

// HeadSwitchScanModulation(ctx, s[p], s[p].*time) on every pixel but its
// chroma turn: lineGain moved, the turn's cosine and sine of pixel p into
// turnCos[p] and turnSin[p] for the caller to turn the colour by
// (RotatePixelChromaBy). False (nothing done) where the head switch is off.
inline bool HeadSwitchScanModulationGainOverSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n,
                                                 float PixelState::*time, float* turnCos, float* turnSin) {
  if (!HeadSwitchScanModulationRuns(ctx) || n <= 0) return false;
  HeadSwitchSpan span;
  span.hgt = float(ctx.height);
  span.bh = HeadSwitchBandHeight(ctx);
  span.strength = float(ctx.headSwitchStrength);
  alignas(64) float lineGain[kPixelSpanWidth];
  for (int32_t p = 0; p < kPixelSpanWidth; ++p) {  // the lanes past the span: 0
    const bool in = p < n;
    span.fy[p] = in ? s[p].fy : 0.0f;
    span.tubeX[p] = in ? s[p].tubeX : 0.0f;
    span.time[p] = in ? s[p].*time : 0.0f;
    lineGain[p] = in ? s[p].lineGain : 0.0f;
  }
  HeadSwitchTurnsOver(span, lineGain, turnCos, turnSin, size_t(n));
  for (int32_t p = 0; p < n; ++p) s[p].lineGain = lineGain[p];
  return true;
}

// HumBars(ctx, s[p]) on every pixel, in one pass of lanes.
inline void HumBarsOverSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  if (!HumBarsRun(ctx) || n <= 0) return;
  HumBarsSpan span;
  span.freq = float(ctx.humFreq);
  span.speed = float(ctx.humSpeed);
  span.a = float(ctx.humStrength) / 100.0f;
  alignas(64) float lineGain[kPixelSpanWidth];
  for (int32_t p = 0; p < kPixelSpanWidth; ++p) {  // the lanes past the span: 0
    const bool in = p < n;
    span.c[p] = in ? HumBarsFieldFactor(s[p]) : 0.0f;
    span.tBase[p] = in ? s[p].tBase : 0.0f;
    span.tubeY[p] = in ? s[p].tubeY : 0.0f;
    lineGain[p] = in ? s[p].lineGain : 0.0f;
  }
  HumBarsOver(span, lineGain, size_t(n));
  for (int32_t p = 0; p < n; ++p) s[p].lineGain = lineGain[p];
}

}  // namespace kova

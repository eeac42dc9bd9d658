// The 8-bit kernel's signal loss's per-pixel arithmetic over the pixels of a
// span that run it, a lane per pixel: the formulas of SignalLossForm-inl.h on
// the widest vector unit the processor has (chosen at run time), the snow's
// hashes in whole-number lanes. The values a row or a slot shares, the sines
// and the side samples are worked out before, by StageSignalLossSpan, into
// SignalLossSpanLanes; the blue screen follows pixel by pixel.
#pragma once
#include <cstdint>

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/PixelSpans.h"

namespace kova {

// Per running pixel j < m (entries from m on are filled by the lane form).
struct SignalLossSpanLanes {
  static constexpr int32_t kSize = kPixelSpanWidth;
  // In: the colour; out: the colour the steps leave.
  alignas(64) float R[kSize], G[kSize], B[kSize];
  alignas(64) float a[kSize], cp[kSize], sp[kSize];       // the chroma: a, φ's cosine and sine
  alignas(64) float flicker[kSize];                        // the flicker's factor
  alignas(64) float loss[kSize], chromaLoss[kSize];
  alignas(64) float wave[kSize], rightY[kSize], leftY[kSize];  // the edge cross-colour (when edge)
  alignas(64) float cg[kSize], yg[kSize];                  // the dropout's gains (1 where no drop)
  alignas(64) float snowOn[kSize], flakes[kSize], m[kSize], wNoise[kSize];  // snowOn, flakes: 1 or 0
  alignas(64) int32_t x[kSize], y[kSize], flakeSeed[kSize], grainSeed[kSize];
};

// The chroma, flicker, edge cross-colour (when edge), dropout, snow, luma floor
// and clamped colour of the m pixels in v.
void SignalLoss8Lanes(const KOVARenderContext& ctx, SignalLossSpanLanes& v, int32_t m, bool edge);

}  // namespace kova

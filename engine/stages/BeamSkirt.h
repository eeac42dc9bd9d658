// The horizontal skirt of the electron beam: a short blur along the line whose
// width follows the spot size and the brightness, heavier to the right (the beam
// trails behind its motion). A narrow core blurs even with the skirt gain at 0.
#pragma once
#include <algorithm>
#include <cmath>

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/stages/NeighbourSamples.h"
#include "engine/base/PixelShared.h"
#include "engine/kernels/PixelState.h"

namespace kova {

// What the kernels vary in the skirt's tap weight
// w = exp(−wideSpread · j² · k) · g + exp(−j² · k).
struct BeamSkirtShape {
  float wideSpread;       // 0.25 in the 8-bit kernel, 0.2 in the 16-bit one
  bool lumaWeightedGain;  // g also × (L·0.3 + 0.7) (the 16-bit kernel)
};

inline constexpr BeamSkirtShape kBeamSkirt8{0.25f, false};
inline constexpr BeamSkirtShape kBeamSkirt16{0.2f, true};

// cross: the four source samples one pixel around (fx, fy). Blurs over
// tapCount/2 pixels on each side; nothing when that is 0.
template <typename K>
inline void ApplyBeamSkirt(const KOVARenderContext& ctx, PixelState& s, const SourceCross& cross,
                           const BeamSkirtShape& shape) {
  const int32_t n = ctx.tapCount / 2;
  if (n < 1) return;
  const float gv = ColourDistance(cross.d, cross.u);
  const float gs = ColourDistance(cross.r, cross.l) + gv;
  const float L = L709(s.R, s.G, s.B);
  const float beamGain = float(ctx.beamGain);
  const float k = std::max(0.001f, (beamGain * 0.6f * L + 1.0f) * float(ctx.spotSigma)) /
                  ((gv / (gs + 0.000001f)) * 0.3f + 0.85f);
  float g = (std::min(1.0f, gs) * 0.3f + 0.7f) * (float(ctx.beamSkirtGain) / 100.0f);
  if (shape.lumaWeightedGain) g = g * (L * 0.3f + 0.7f);
  const float a = std::min(0.25f, beamGain * 0.15f + 0.1f);

  float sumR = s.R, sumG = s.G, sumB = s.B, sumW = 1.0f;
  for (int32_t j = 1; j <= n; ++j) {
    const float j2 = float(j) * float(j);
    const float w = std::exp(-(shape.wideSpread * j2) * k) * g + std::exp(-j2 * k);
    const float wr = (1.0f + a) * w, wl = (1.0f - a) * w;
    // One pixel out the taps are the cross's own right and left samples.
    const WorkPixel right = j == 1 ? cross.r : SampleSignal<K>(ctx, s, s.fx + float(j), s.fy);
    const WorkPixel left = j == 1 ? cross.l : SampleSignal<K>(ctx, s, s.fx - float(j), s.fy);
    sumR += right.r * wr + left.r * wl;
    sumG += right.g * wr + left.g * wl;
    sumB += right.b * wr + left.b * wl;
    sumW += wr + wl;
  }
  s.R = sumR / sumW;
  s.G = sumG / sumW;
  s.B = sumB / sumW;
}

}  // namespace kova

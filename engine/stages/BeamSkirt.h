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

// The skirt's reach: tapCount/2 pixels on each side (nothing when 0).
inline int32_t BeamSkirtReach(const KOVARenderContext& ctx) { return ctx.tapCount / 2; }

// The skirt's taps j pixels right and left of (fx, fy); the taps one pixel out
// are the cross's own right and left samples.
inline float BeamSkirtTapX(const PixelState& s, int32_t j, bool right) {
  return right ? s.fx + float(j) : s.fx - float(j);
}

// cross: the four source samples one pixel around (fx, fy); farTaps(j, right,
// left) gives the taps j = 2 .. reach pixels out. Blurs over the reach.
template <typename FarTaps>
inline void ApplyBeamSkirtWith(const KOVARenderContext& ctx, PixelState& s, const SourceCross& cross,
                               const BeamSkirtShape& shape, FarTaps farTaps) {
  const int32_t n = BeamSkirtReach(ctx);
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
    WorkPixel right = cross.r, left = cross.l;
    if (j > 1) farTaps(j, right, left);
    sumR += right.r * wr + left.r * wl;
    sumG += right.g * wr + left.g * wl;
    sumB += right.b * wr + left.b * wl;
    sumW += wr + wl;
  }
  s.R = sumR / sumW;
  s.G = sumG / sumW;
  s.B = sumB / sumW;
}

// The skirt with its far taps sampled now.
template <typename K>
inline void ApplyBeamSkirt(const KOVARenderContext& ctx, PixelState& s, const SourceCross& cross,
                           const BeamSkirtShape& shape) {
  ApplyBeamSkirtWith(ctx, s, cross, shape, [&](int32_t j, WorkPixel& right, WorkPixel& left) {
    right = SampleSignal<K>(ctx, s, BeamSkirtTapX(s, j, true), s.fy);
    left = SampleSignal<K>(ctx, s, BeamSkirtTapX(s, j, false), s.fy);
  });
}

}  // namespace kova

// A soft knee that compresses highlights: channels at or below 0.72 keep their
// value; above it the excess is divided by a factor growing with the pixel's
// luma and the beam gain (1..1.6).
#pragma once
#include <algorithm>

#include "engine/frame/KOVARenderContext.h"
#include "engine/base/PixelShared.h"
#include "engine/kernels/PixelState.h"

namespace kova {

inline void HighlightKnee(const KOVARenderContext& ctx, PixelState& s) {
  const float k =
      std::min(0.6f, Clamp01(L709(s.R, s.G, s.B) - 0.72f) * (float(ctx.beamGain) * 0.35f + 0.25f)) + 1.0f;
  auto knee = [k](float c) { return std::min(1.0f, std::max(0.0f, c - 0.72f) / k + std::min(c, 0.72f)); };
  s.R = knee(s.R);
  s.G = knee(s.G);
  s.B = knee(s.B);
}

}  // namespace kova

// Blends of the pixel with the source lines around it: the vertical bleed of a
// brighter line below into this one, and the faint ripple ghost, a vertically
// scaled copy of the picture that breathes with the supply ripple.
#pragma once
#include <algorithm>
#include <cmath>

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/stages/NeighbourSamples.h"
#include "engine/base/PixelShared.h"
#include "engine/kernels/PixelState.h"

namespace kova {

// Vertical bleed: where the source line below is brighter than the one above,
// both bleed in by up to 8 %; each channel limited to 1.
template <typename K>
inline void VerticalBleed(const KOVARenderContext& ctx, PixelState& s) {
  WorkPixel up, dn;
  PixelSourceAboveBelow<K>(ctx, s, s.fx, s.fy, &up, &dn);
  const float k = std::min(0.08f, std::max(0.0f, L709(dn.r, dn.g, dn.b) - L709(up.r, up.g, up.b)) *
                                      (float(ctx.beamGain) * 0.04f + 0.04f));
  s.R = std::min(1.0f, s.R + (dn.r + up.r) * 0.5f * k);
  s.G = std::min(1.0f, s.G + (dn.g + up.g) * 0.5f * k);
  s.B = std::min(1.0f, s.B + (dn.b + up.b) * 0.5f * k);
}

// Ripple ghost, always on: the source sampled at fy scaled about the picture's
// middle row by up to 2 %, mixed in at 0.6 of that amount.
template <typename K>
inline void RippleGhost(const KOVARenderContext& ctx, PixelState& s) {
  const float hh = float(ctx.height) / 2.0f;
  const float k0 = std::min(0.02f, (float(ctx.voltageRippleStrength) / 100.0f * 0.015f + 0.005f) *
                                       (float(ctx.beamGain) * 0.4f + 0.6f));
  const float y = (1.0f - (std::sin(s.tBase * 0.2f * kTwoPi) * 0.4f + 0.6f) * k0) * (s.fy - hh) + hh;
  const float k = 0.6f * k0;
  const WorkPixel g = SampleSignal<K>(ctx, s, s.fx, y);
  s.R = g.r * k + s.R * (1.0f - k);
  s.G = g.g * k + s.G * (1.0f - k);
  s.B = g.b * k + s.B * (1.0f - k);
}

}  // namespace kova

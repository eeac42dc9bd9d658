#include "engine/stages/ColourTemperature.h"

#include <algorithm>
#include <cmath>

#include "engine/base/PixelShared.h"

namespace kova {

void ApplyColourTemperature(const KOVARenderContext& ctx, PixelState& s) {
  const float beamGain = float(ctx.beamGain);
  const float ctR = float(ctx.ctR), ctG = float(ctx.ctG), ctB = float(ctx.ctB);
  const float tb = s.tBase, ty = s.tubeY;

  // Drift: a slow ripple per channel, at most 2 %.
  const float dr = std::min(0.02f, beamGain * 0.01f + 0.01f);
  s.R = (std::sin((ty * 0.03f + tb * 0.07f) * kTwoPi) * dr + 1.0f) * s.R * ctR * float(ctx.tintR);
  s.G = (std::sin((tb * 0.09f + ty * 0.02f) * kTwoPi) * dr + 1.0f) * s.G * ctG * float(ctx.tintG);
  s.B = (std::sin((ty * 0.04f + tb * 0.11f) * kTwoPi) * dr + 1.0f) * s.B * ctB * float(ctx.tintB);

  // Edge desaturation and the temperature's shift at the edge (at most +4 %
  // towards blue; no lower limit).
  const float r = std::min(1.0f, s.tubeR);
  const float k = std::min(0.12f, (beamGain * 0.2f + 0.8f) * (r * 0.08f + 0.04f));
  const float l = L709(s.R, s.G, s.B) * k;
  const float shift = std::min(0.04f, (ctB - ctR) * r * 0.02f);
  s.G = s.G * (1.0f - k) + l;
  s.B = (s.B * (1.0f - k) + l) * (1.0f + shift);
  s.R = (s.R * (1.0f - k) + l) * (1.0f - shift);
}

}  // namespace kova

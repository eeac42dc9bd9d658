#include "engine/stages/ColourTemperature.h"

#include <algorithm>
#include "engine/base/PixelShared.h"
#include "engine/lanes/VectorMath.h"

namespace kova {

void ColourDriftPhases(const PixelState& s, float phases[3]) {
  const float tb = s.tBase, ty = s.tubeY;
  phases[0] = (ty * 0.03f + tb * 0.07f) * kTwoPi;
  phases[1] = (tb * 0.09f + ty * 0.02f) * kTwoPi;
  phases[2] = (ty * 0.04f + tb * 0.11f) * kTwoPi;
}

void ApplyColourTemperature(const KOVARenderContext& ctx, PixelState& s) {
  float phases[3];
  ColourDriftPhases(s, phases);
  const float sines[3] = {vmath::Sin(phases[0]), vmath::Sin(phases[1]), vmath::Sin(phases[2])};
  ApplyColourTemperatureWith(ctx, s, sines);
}

void ApplyColourTemperatureWith(const KOVARenderContext& ctx, PixelState& s, const float sines[3]) {
  const float beamGain = float(ctx.beamGain);
  const float ctR = float(ctx.ctR), ctG = float(ctx.ctG), ctB = float(ctx.ctB);

  // Drift: a slow ripple per channel, at most 2 %.
  const float dr = std::min(0.02f, beamGain * 0.01f + 0.01f);
  s.R = (sines[0] * dr + 1.0f) * s.R * ctR * float(ctx.tintR);
  s.G = (sines[1] * dr + 1.0f) * s.G * ctG * float(ctx.tintG);
  s.B = (sines[2] * dr + 1.0f) * s.B * ctB * float(ctx.tintB);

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

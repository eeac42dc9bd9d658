/*
 * Corrects one pixel in three steps: drift phases from tBase and tubeY, their sines, then the
 * shared arithmetic over the scalar lane. A span caller can take the sines itself and join at the
 * last step, provided both arrays stay in red, green, blue order.
 */
#include "engine/stages/ColourTemperature.h"

#include <algorithm>
#include "engine/base/PixelShared.h"
#include "engine/lanes/VectorMath.h"
#include "engine/stages/SpanScalarLane.h"

namespace kova {

// The arithmetic, written once over a lane type.
#include "engine/stages/ColourTemperatureForm-inl.h"

void ColourDriftPhases(const PixelState& s, float phases[3]) {
  ColourDriftPhasesOf(s.tBase, s.tubeY, phases[0], phases[1], phases[2]);
}

void ApplyColourTemperature(const KOVARenderContext& ctx, PixelState& s) {
  float phases[3];
  ColourDriftPhases(s, phases);
  const float sines[3] = {vmath::Sin(phases[0]), vmath::Sin(phases[1]), vmath::Sin(phases[2])};
  ApplyColourTemperatureWith(ctx, s, sines);
}

ColourTemperatureTerms ColourTemperatureTermsOf(const KOVARenderContext& ctx) {
  const float beamGain = float(ctx.beamGain);
  const float ctR = float(ctx.ctR), ctG = float(ctx.ctG), ctB = float(ctx.ctB);
  // The drift reaches its cap at beamGain 1; at 0.5 it is 0.015 and the desaturation gain is 0.9.
  // Warmth is signed: ctR 1.1 and ctB 0.9 give −0.2, which raises red and lowers blue at the edge.
  return ColourTemperatureTerms{std::min(0.02f, beamGain * 0.01f + 0.01f),
                                ctR,
                                ctG,
                                ctB,
                                float(ctx.tintR),
                                float(ctx.tintG),
                                float(ctx.tintB),
                                beamGain * 0.2f + 0.8f,
                                ctB - ctR};
}

void ApplyColourTemperatureWith(const KOVARenderContext& ctx, PixelState& s, const float sines[3]) {
  ColourTemperatureOf<SpanScalarLane>(ColourTemperatureTermsOf(ctx), sines[0], sines[1], sines[2], s.tubeR, s.R, s.G,
                                      s.B);
}

}  // namespace kova

// The tube's colour temperature and tint: each channel times its temperature and
// tint factors with a slow drift over the height and time, then a desaturation
// that grows towards the tube edge and a small shift of the edges towards red
// (warm) or blue (cool). Shared by the 8-bit and 16-bit kernels.
#pragma once

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/PixelState.h"

namespace kova {

// Reads tubeY, tubeR and tBase; always runs. The drift's three sines are the
// budgeted maths (engine/lanes/VectorMath.h).
void ApplyColourTemperature(const KOVARenderContext& ctx, PixelState& s);

// The pieces around the drift's sines, for a span form that takes them in
// lanes: the three phases (red, green, blue), and the rest given their sines.
void ColourDriftPhases(const PixelState& s, float phases[3]);
void ApplyColourTemperatureWith(const KOVARenderContext& ctx, PixelState& s, const float sines[3]);

// The values that read only the context: the drift's size (at most 2 %), the
// channels' temperature and tint factors, the desaturation's gain with the beam
// (beamGain × 0.2 + 0.8) and the warmth (ctB − ctR) the edge shifts by.
struct ColourTemperatureTerms {
  float drift, ctR, ctG, ctB, tintR, tintG, tintB, desat, warmth;
};
ColourTemperatureTerms ColourTemperatureTermsOf(const KOVARenderContext& ctx);

}  // namespace kova

// The 16-bit kernel's glitch window: inside the frame's planned window a
// displaced, rescaled and disturbed copy of the raw source replaces most of the
// picture; in the jitter and wobble kinds the rest of the picture goes dark.
#pragma once
#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/PixelState.h"

namespace kova {

// When g = glitchIntensity / 100 > 0.0001, glitchHold > 0 and glitchMode is not
// 0: inside the window (edges included, in picture fractions of px, py) the
// colour mixes m = 0.3 g + 0.7 of the source at the window's remapped position
// (su, sv limited to -0.2..1.2) into itself; outside, modes 2 and 4 multiply the
// colour by 0.15 × (1 - g).
void ApplyGlitchWindow(const KOVARenderContext& ctx, PixelState& s);
// Whether the settings let the window change any pixel.
bool GlitchWindowOn(const KOVARenderContext& ctx);

}  // namespace kova

// RF colour interference: a slowly turning diagonal pattern that pushes the
// chroma on edges only (it is scaled by the pixel's edgeGrad).
#pragma once

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/PixelState.h"

namespace kova {

// When rfEnabled and rfStrength/100 > 0.0001; time is t in the 8-bit kernel and
// tBase in the 16-bit one. I += 0.18·o, Q −= 0.15·o, back to RGB clamped.
void ApplyRfColour(const KOVARenderContext& ctx, PixelState& s, float time);

}  // namespace kova

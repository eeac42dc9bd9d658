// A small twist of the hue near the top and bottom of the tube (beyond 60 % of
// its half-height), stronger on edges and on saturated colours.
#pragma once
#include <algorithm>

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/PixelState.h"

namespace kova {

// g: the neighbour contrast (NeighbourContrast of engine/stages/GlassGlare.h). Acts
// only where |tubeY| > 0.6; the colour ends clamped to 0..1 there.
// Its chroma turn is the budgeted maths' (engine/lanes/VectorMath.h).
void ApplyEdgeHueTwist(const KOVARenderContext& ctx, PixelState& s, float g);

// The twist's strength, min(0.06, beamGain × 0.01 + 0.02).
inline float EdgeHueTwistStrength(const KOVARenderContext& ctx) {
  return std::min(0.06f, float(ctx.beamGain) * 0.01f + 0.02f);
}

// Whether the twist acts on the pixel, and then its angle a (the chroma turns
// by a: RotatePixelChromaBy with its cosine and sine), for a span form that
// takes the turns in lanes.
bool EdgeHueTwistAngle(const KOVARenderContext& ctx, const PixelState& s, float g, float& a);

}  // namespace kova

// A faint glare hotspot on the glass, up and to the left of the centre: brighter
// on edges and on bright pixels, breathing slowly across the picture. Its
// strength is taken from the screen mask's softness (whether or not the mask
// is on). The 8-bit kernel drives it with the posterised time and a refresh
// flicker; the 16-bit kernel with the plain time and no flicker.
#pragma once
#include <algorithm>
#include <cmath>

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/PixelState.h"

namespace kova {

struct GlassGlareOptions {
  float time;            // seconds for the slow breathing and the flicker
  bool refreshFlicker;   // multiply by (sin(fieldRate/60 × time × 2π) × 0.03 + 1)
};

// min(1, Σ over R, G, B of |nR − nL| + |nD − nU|): how much of an edge the
// neighbour samples show.
inline float NeighbourContrast(const PixelState& s) {
  const float sum = std::fabs(s.nR.r - s.nL.r) + std::fabs(s.nD.r - s.nU.r) + std::fabs(s.nR.g - s.nL.g) +
                    std::fabs(s.nD.g - s.nU.g) + std::fabs(s.nR.b - s.nL.b) + std::fabs(s.nD.b - s.nU.b);
  return std::min(1.0f, sum);
}

// Adds the glare (at most 0.015 × 1.03) and clamps each channel to 0..1.
// g is NeighbourContrast(s). The breathing's sine and the hotspot's fifth power
// are the budgeted maths (engine/lanes/VectorMath.h).
void ApplyGlassGlare(const KOVARenderContext& ctx, PixelState& s, float g, const GlassGlareOptions& options);

// The pieces of ApplyGlassGlare around its two maths calls, for a span form that
// takes them in lanes: the breathing's phase (its sine is the breathing wave),
// the hotspot's base (its fifth power is the hotspot), and the rest given both.
float GlassGlarePhase(const PixelState& s, const GlassGlareOptions& options);
float GlassGlareHotspotBase(const PixelState& s);
// The screen mask's softness as the glare's strength a, 0..1.
float GlassGlareSoftness(const KOVARenderContext& ctx);
void ApplyGlassGlareWith(const KOVARenderContext& ctx, PixelState& s, float g, const GlassGlareOptions& options,
                         float wave, float hotspot);

}  // namespace kova

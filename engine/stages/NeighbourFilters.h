// The 8-bit kernel's filters that work from the pixel's four neighbour samples
// nL, nR, nU, nD: horizontal chroma bleed by connection type, the subcarrier
// crawl on edges, corner softening, the pitch shimmer and edge sharpening.
#pragma once

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/PixelState.h"

namespace kova {

// The chroma of nL and nR mixed into the pixel's own, I and Q each by up to 0.9:
// most for RF (connType 1), little for S-Video (3), none for RGB (4). Back to RGB
// clamped.
void ApplyColourBleed(const KOVARenderContext& ctx, PixelState& s);

// When dotCrawlStrength > 0.0001: the subcarrier's dots across the line, scaled
// by the horizontal colour step Σ|nR − nL|, pushed into I and Q.
void ApplySubcarrierCrawl(const KOVARenderContext& ctx, PixelState& s);

// The mean of the four neighbours mixed in beyond 0.62 of the tube radius.
void ApplyCornerSoftening(const KOVARenderContext& ctx, PixelState& s);

// A faint luma shimmer at the mask pitch on edges; the luma ends clamped to 0..1.
void ApplyPitchShimmer(const KOVARenderContext& ctx, PixelState& s);

// When sharpness > 0.0001: an unsharp term against nL and nR plus an edge lift.
void ApplySharpness(const KOVARenderContext& ctx, PixelState& s);

// The 8-bit kernel's filters before the phosphor mask on one pixel, in order:
// colour bleed, subcarrier crawl, corner softening, pitch shimmer, sharpness,
// then the YIQ re-clamp and purity tint of ColourReclamp.h.
void ApplyNeighbourFiltersAndReclamp(const KOVARenderContext& ctx, PixelState& s);

}  // namespace kova

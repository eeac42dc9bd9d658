/*
 * Runs the neighbour filter formulas on the one-float lane, each through OnNeighbourPixel, which
 * hands the formula a NeighbourPixel for the given PixelState.
 */
#include "engine/stages/NeighbourFilters.h"

#include "engine/stages/NeighbourFiltersScalar.h"

namespace kova {

namespace {
using NeighbourLane = PhosphorMaskScalarLane;
}  // namespace

void ApplyColourBleed(const KOVARenderContext& ctx, PixelState& s) {
  OnNeighbourPixel(s, [&](NeighbourPixel& p) { scalar_form::ColourBleedOf<NeighbourLane>(ctx, p); });
}

void ApplySubcarrierCrawl(const KOVARenderContext& ctx, PixelState& s) {
  // The formula repeats this test; making it here as well skips OnNeighbourPixel entirely.
  if (!(float(ctx.dotCrawlStrength) > 0.0001f)) return;
  OnNeighbourPixel(s, [&](NeighbourPixel& p) { scalar_form::SubcarrierCrawlOf<NeighbourLane>(ctx, p); });
}

// At tubeR 0.81 the ramp is (0.81 - 0.62) / 0.38 = 0.5, so with beamGain 0 the neighbours' mean
// gets a weight of 0.03.
void ApplyCornerSoftening(const KOVARenderContext& ctx, PixelState& s) {
  OnNeighbourPixel(s, [&](NeighbourPixel& p) { scalar_form::CornerSofteningOf<NeighbourLane>(ctx, p); });
}

void ApplyPitchShimmer(const KOVARenderContext& ctx, PixelState& s) {
  OnNeighbourPixel(s, [&](NeighbourPixel& p) { scalar_form::PitchShimmerOf<NeighbourLane>(ctx, p); });
}

void ApplySharpness(const KOVARenderContext& ctx, PixelState& s) {
  if (!(float(ctx.sharpness) > 0.0001f)) return;
  OnNeighbourPixel(s, [&](NeighbourPixel& p) { scalar_form::SharpnessOf<NeighbourLane>(ctx, p); });
}

// Each stage reads the colour left by the one before, but the neighbour samples stay unfiltered
// throughout.
void ApplyNeighbourFiltersAndReclamp(const KOVARenderContext& ctx, PixelState& s) {
  OnNeighbourPixel(s, [&](NeighbourPixel& p) { scalar_form::NeighbourFiltersOf<NeighbourLane>(ctx, p); });
}

}  // namespace kova

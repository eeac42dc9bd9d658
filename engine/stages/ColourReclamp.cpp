/*
 * Runs each correction on one pixel through OnNeighbourPixel, with a lambda that calls the shared
 * formula instantiated for the scalar lane.
 */
#include "engine/stages/ColourReclamp.h"

#include "engine/stages/NeighbourFiltersScalar.h"

namespace kova {

void ReclampLumaYIQ(PixelState& s) {
  OnNeighbourPixel(s, [](NeighbourPixel& p) { scalar_form::ReclampLumaYIQOf<PhosphorMaskScalarLane>(p); });
}

void ApplyPurityTint(const KOVARenderContext& ctx, PixelState& s) {
  OnNeighbourPixel(s, [&](NeighbourPixel& p) { scalar_form::PurityTintOf<PhosphorMaskScalarLane>(ctx, p); });
}

}  // namespace kova

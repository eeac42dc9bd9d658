// A soft knee that compresses highlights: channels at or below 0.72 keep their
// value; above it the excess is divided by a factor growing with the pixel's
// luma and the beam gain (1..1.6).
#pragma once
#include <algorithm>

#include "engine/frame/KOVARenderContext.h"
#include "engine/base/PixelShared.h"
#include "engine/kernels/PixelState.h"
#include "engine/stages/LineGainScalarLane.h"

namespace kova {

inline void HighlightKnee(const KOVARenderContext& ctx, PixelState& s) {
  scalar_form::HighlightKneeOf<LineGainScalarLane>(ctx, s.R, s.G, s.B);
}

}  // namespace kova

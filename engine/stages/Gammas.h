// The tube's gamma against the output gamma: each channel to the power
// crtGamma / max(0.001, outputGamma), negatives first taken as 0.
#pragma once

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/PixelState.h"

namespace kova {

void ApplyGammas(const KOVARenderContext& ctx, PixelState& s);

}  // namespace kova

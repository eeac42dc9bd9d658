// The tube's gamma against the output gamma: each channel to the power
// crtGamma / max(0.001, outputGamma), negatives first taken as 0. The power is
// the budgeted maths' (engine/lanes/VectorMath.h).
#pragma once

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/PixelState.h"

namespace kova {

// The exponent crtGamma / max(0.001, outputGamma).
float GammaExponent(const KOVARenderContext& ctx);

void ApplyGammas(const KOVARenderContext& ctx, PixelState& s);

}  // namespace kova

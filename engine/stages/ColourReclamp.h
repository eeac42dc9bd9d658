// The luma re-clamp in YIQ and the purity tint: small colour corrections that
// run on every pixel before the phosphor mask.
#pragma once

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/PixelState.h"

namespace kova {

// Y = clamp(L601, 0, 1), then back to RGB with the colour's own I and Q, clamped.
void ReclampLumaYIQ(PixelState& s);

// Beam purity error: red and blue lose, green gains, by up to 6 %, depending on
// the angle around the tube centre and growing towards the edge.
void ApplyPurityTint(const KOVARenderContext& ctx, PixelState& s);

}  // namespace kova

// The 8-bit halation group's wire noise over the pixels of a span, a lane per
// pixel: its amount from the colour, the seeded hash draws and the formulas of
// engine/stages/WireNoiseForm-inl.h on the widest vector unit the processor
// has (chosen at run time). Every pixel ends exactly as AddWireNoise<Kernel8>
// with that amount leaves it.
#pragma once
#include <cstdint>

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/PixelState.h"

namespace kova {

// The wire noise of setting wn (above 0.001) on s[0 .. n - 1], n >= 1.
void PictureWireNoise8Lanes(const KOVARenderContext& ctx, float wn, PixelState* s, int32_t n);

}  // namespace kova

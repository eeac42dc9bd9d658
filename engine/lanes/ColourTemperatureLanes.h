// The colour temperature over the pixels of a span, a lane per pixel: the
// drift's phases, their sines (the lane form of the budgeted maths) and the
// formulas of engine/stages/ColourTemperatureForm-inl.h on the widest vector
// unit the processor has (chosen at run time). Every pixel ends exactly as
// ApplyColourTemperature leaves it.
#pragma once
#include <cstdint>

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/PixelState.h"

namespace kova {

void ColourTemperatureLanes(const KOVARenderContext& ctx, PixelState* s, int32_t n);

}  // namespace kova

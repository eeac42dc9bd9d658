// The 8-bit kernel's phosphor grain over the pixels of a span, a lane per
// pixel: the stripe's phase and cosine (the lane form of the budgeted maths),
// the seeded hash draws and the formulas of
// engine/stages/PhosphorGrainForm-inl.h on the widest vector unit the
// processor has (chosen at run time). Every pixel ends exactly as
// ApplyPhosphorGrain<Kernel8> leaves it.
#pragma once
#include <cstdint>

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/PixelState.h"

namespace kova {

struct PhosphorGrainTaps;

// ApplyPhosphorGrain<Kernel8> (phosphor emulation on) on s[0 .. n - 1], n >= 1.
void PhosphorGrain8Lanes(const KOVARenderContext& ctx, PixelState* s, int32_t n, const PhosphorGrainTaps& taps);

}  // namespace kova

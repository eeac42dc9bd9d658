// The 8-bit kernel's glass group over the pixels of a span, a lane per pixel:
// the formulas of GlassReflectionForm-inl.h on the widest vector unit the
// processor has (chosen at run time), the hashes in whole-number lanes and the
// colour's pow and sin from the lane form of the budgeted maths. The steps
// with settings of their own (another phosphor's tint, the degauss tint, dirt
// and scratches, the reflection map) run pixel by pixel between the lanes.
// Every pixel ends exactly as the glass group and the fine grain of
// StageGlassReflection leave it.
#pragma once
#include <cstdint>

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/PixelState.h"

namespace kova {

// ApplyGlass<Kernel8> and then ApplyFineGrain<Kernel8> on s[0 .. n - 1].
void GlassFineGrain8Lanes(const KOVARenderContext& ctx, PixelState* s, int32_t n);

}  // namespace kova

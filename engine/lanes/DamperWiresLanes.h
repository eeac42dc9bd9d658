// The damper wires over the pixels of a span, a lane per pixel: the formula of
// engine/stages/DamperWiresForm-inl.h on the widest vector unit the processor
// has (chosen at run time), its exponentials from the lane form of the
// budgeted maths. Every pixel ends exactly as ApplyDamperWires leaves it.
#pragma once
#include <cstdint>

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/PixelState.h"

namespace kova {

// ApplyDamperWires on s[0 .. n - 1].
void DamperWiresLanes(const KOVARenderContext& ctx, PixelState* s, int32_t n);

}  // namespace kova

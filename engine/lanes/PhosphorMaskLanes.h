// The 8-bit kernel's phosphor-mask group over the pixels of a span, a lane per
// pixel: the formulas of NeighbourFiltersForm-inl.h and PhosphorMaskForm-inl.h
// on the widest vector unit the processor has (chosen at run time), the
// colour's exp, sin, pow and atan2 from the lane form of the budgeted maths.
// Every pixel ends exactly as StagePhosphorMask
// leaves it.
#pragma once
#include <cstdint>

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/PixelState.h"

namespace kova {

// StagePhosphorMask on s[0 .. n - 1]: the neighbour filters and, when the
// mask is on, the mask. A span whose pixels differ in what the mask takes per
// frame (the moire's picture size, the render's scale, the posterised time)
// has its mask done pixel by pixel.
void StagePhosphorMask8Lanes(const KOVARenderContext& ctx, PixelState* s, int32_t n);

// ApplyPhosphorMask16 and ApplyPhosphorMaskFloat on s[0 .. n - 1], in lanes
// where the span's pixels share the mask's per-frame values, else pixel by
// pixel; the same bits either way.
void PhosphorMask16Lanes(const KOVARenderContext& ctx, PixelState* s, int32_t n);
void PhosphorMaskFloatLanes(const KOVARenderContext& ctx, PixelState* s, int32_t n);

}  // namespace kova

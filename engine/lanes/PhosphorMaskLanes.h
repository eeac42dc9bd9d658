// The 8-bit kernel's phosphor mask over the pixels of a span, a lane per pixel:
// the mask formulas of PhosphorMaskForm-inl.h on the widest vector unit the
// processor has (chosen at run time), the libm calls made lane by lane. Every
// pixel ends exactly as ApplyPhosphorMask8 leaves it.
#pragma once
#include <cstdint>

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/PixelState.h"

namespace kova {

// ApplyPhosphorMask8 on s[0 .. n - 1]. A span whose pixels differ in what the
// mask takes per frame (the moire's picture size, the render's scale, the
// posterised time) is done pixel by pixel.
void ApplyPhosphorMask8Lanes(const KOVARenderContext& ctx, PixelState* s, int32_t n);

}  // namespace kova

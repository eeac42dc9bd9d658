// The inline exposure over the pixels of a span, a lane per pixel:
// InlineExposureOf (engine/stages/InlineExposureForm-inl.h) on the widest
// vector unit the processor has (chosen at run time), the sensor noise's hash
// draws worked out in integer lanes. Every pixel ends exactly as
// ApplyInlineExposure<Kernel8> leaves it (InlineExposure8Lanes, the hashes
// seeded with the context's wire seed) or ApplyInlineExposure<Kernel16>
// (InlineExposure16Lanes, the hashes unseeded: seed 0).
#pragma once
#include <cstdint>

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/PixelState.h"

namespace kova {

void InlineExposure8Lanes(const KOVARenderContext& ctx, PixelState* s, int32_t n);
void InlineExposure16Lanes(const KOVARenderContext& ctx, PixelState* s, int32_t n);

}  // namespace kova

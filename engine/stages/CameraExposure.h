// The camera that films the television: its exposure gain, white balance and
// sensor noise on one pixel's colour. The 8-bit and 16-bit kernels both run it
// after the tube physics; its noise is always seeded with the context's wire
// seed, whatever hash the calling kernel uses elsewhere.
#pragma once
#include <cstdint>

#include "engine/frame/KOVARenderContext.h"

namespace kova {

// x, y only seed the noise. The channels are read and written; exposure and
// white balance do not clamp, the noise clamps at 0 only.
void ApplyCameraExposure(const KOVARenderContext& ctx, int32_t x, int32_t y, float* r, float* g, float* b);

}  // namespace kova

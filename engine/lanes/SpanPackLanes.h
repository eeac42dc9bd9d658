// The packing of a span's states into output pixels a vector of pixels at a
// time: each pixel as PackPixel8 / PackPixel16 (engine/kernels/PixelOutput.h)
// packs it, the same values lane by lane.
#pragma once
#include <cstdint>

#include "engine/kernels/PixelState.h"
#include "platform/ae/EffectAPI.h"

namespace kova {

// out[i] = PackPixel8(s[i]) (PackPixel16 for 16-bit pixels) for i = 0 .. n - 1
// (n at most kPixelSpanWidth).
void PackSpan(const PixelState* s, int32_t n, PF_Pixel8* out);
void PackSpan(const PixelState* s, int32_t n, PF_Pixel16* out);

}  // namespace kova

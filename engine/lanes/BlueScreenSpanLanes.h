// Whether any pixel of a span is under the blue screen, looked for a vector of
// pixels at a time (one gather of their blue weights each) instead of pixel
// by pixel. Built with Highway only.
#pragma once
#include <cstdint>

#include "engine/kernels/PixelState.h"

namespace kova {

// Whether s[i].blueWeight is above 0 for any i < n (n at least 1): NaN
// weights count as not above, as they do one pixel at a time.
bool AnyUnderBlueScreenLanes(const PixelState* s, int32_t n);

}  // namespace kova

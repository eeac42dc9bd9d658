// IEEE 754 binary16 values of the host's 16f device frames.
#pragma once
#include <cstdint>

namespace kova::host {

// Rounded to nearest (ties to even); overflow gives infinity, NaN stays NaN.
uint16_t FloatToHalfNearest(float v);
float HalfToFloatExact(uint16_t h);

}  // namespace kova::host

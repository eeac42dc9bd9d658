#include "host/HalfFloat.h"

#include <cmath>
#include <cstring>

namespace kova::host {

uint16_t FloatToHalfNearest(float v) {
  uint32_t f = 0;
  std::memcpy(&f, &v, 4);
  const uint16_t sign = uint16_t((f >> 16) & 0x8000u);
  const uint32_t abs = f & 0x7FFFFFFFu;
  if (abs > 0x7F800000u) return uint16_t(sign | 0x7E00u);  // NaN
  if (abs >= 0x477FF000u) return uint16_t(sign | 0x7C00u);  // rounds beyond 65504: infinity
  if (abs < 0x38800000u) {
    // Subnormal half (or zero): the value in units of 2^-24, rounded to nearest even.
    const float scaled = std::fabs(v) * 16777216.0f;  // exact: a power-of-two scale
    return uint16_t(sign | uint16_t(std::nearbyint(scaled)));
  }
  const uint32_t mantissa = abs & 0x7FFFFFu;
  uint32_t h = ((abs >> 23) - 112u) << 10 | (mantissa >> 13);
  const uint32_t rest = mantissa & 0x1FFFu;
  if (rest > 0x1000u || (rest == 0x1000u && (h & 1u))) ++h;  // a carry into the exponent is right
  return uint16_t(sign | h);
}

float HalfToFloatExact(uint16_t h) {
  const float sign = (h & 0x8000u) ? -1.0f : 1.0f;
  const int exponent = (h >> 10) & 0x1F;
  const int mantissa = h & 0x3FF;
  if (exponent == 0) return sign * std::ldexp(float(mantissa), -24);
  if (exponent == 31) return mantissa ? std::nanf("") : sign * INFINITY;
  return sign * std::ldexp(float(mantissa + 1024), exponent - 25);
}

}  // namespace kova::host

#include "shell/AudioSamples.h"

#include <cmath>

#include "engine/base/FloatToInt.h"

namespace kova {

float AudioSamples::Interpolate(double pos, int32_t ch) const {
  // Both neighbours lie outside the buffer: silence, and the index below stays
  // far from the ends of int64_t however far the pitch pushed the position.
  if (!(pos > -1.0 && pos < double(frames))) return 0.0f;
  const double whole = std::floor(pos);
  const double f = pos - whole;
  const int64_t i = TruncToInt64(whole);
  return float(At(i, ch) * (1.0 - f) + At(i + 1, ch) * f);
}

}  // namespace kova

#include "shell/AudioSamples.h"

#include <cmath>

#include "engine/FloatToInt.h"

namespace kova {

float AudioSamples::Interpolate(double pos, int32_t ch) const {
  const double whole = std::floor(pos);
  const double f = pos - whole;
  const int64_t i = TruncToInt64(whole);
  return float(At(i, ch) * (1.0 - f) + At(i + 1, ch) * f);
}

}  // namespace kova

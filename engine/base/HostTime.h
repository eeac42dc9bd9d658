// Seconds from the host's integer time, and earlier host times. The CPU side
// divides by timeScale + 1 (the increment done on the integer, before
// conversion); a divisor of 0 gives 0 seconds instead of a division by zero.
#pragma once
#include <cstdint>

namespace kova {

// The host time `times` steps before t, in the host's 32-bit time arithmetic
// (wrapping): t - step x times.
inline int32_t HostTimeStepsBack(int32_t t, int32_t step, int32_t times) {
  return int32_t(uint32_t(t) - uint32_t(step) * uint32_t(times));
}

// timeValue / (timeScale + 1) in 32-bit float; 0 when timeScale + 1 is 0.
inline float CpuSeconds(int32_t timeValue, int32_t timeScale) {
  const int64_t divisor = int64_t(timeScale) + 1;
  if (divisor == 0) return 0.0f;
  return float(timeValue) / float(divisor);
}

// The block builders' and glitch planner's rule on a block's float time fields:
// timeValue / (timeScale + 1) when timeScale > 0, else 0.
inline float BlockSeconds(float timeValue, float timeScale) {
  if (!(timeScale > 0.0f)) return 0.0f;
  return timeValue / (timeScale + 1.0f);
}

}  // namespace kova

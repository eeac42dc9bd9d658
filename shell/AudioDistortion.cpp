/*
 * Boosts a sample, compresses its two polarities unequally and keeps the result within ±0.8.
 */
#include "shell/AudioDistortion.h"

#include <cmath>

namespace kova {

float SoftClip(float s, float amount) {
  float a = (amount * 20.0f + 1.0f) * s;
  if (a > 0.8f) a = (a - 0.8f) * 0.5f + 0.8f;
  if (a < -0.6f) a = (a + 0.6f) * 0.8f - 0.6f;
  return std::tanh(a) * 0.8f;
}

}  // namespace kova

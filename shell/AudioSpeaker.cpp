/*
 * Softens a sample with the source around it, read 1.2 samples to each side.
 */
#include "shell/AudioSpeaker.h"

#include <algorithm>

namespace kova {

float SpeakerSmoothing(const AudioSamples& source, int32_t ch, double z, float s) {
  double hi = z + 1.2;
  // With 100 frames, hi stops at 98.999, just short of the last sample.
  if (hi >= double(source.frames) - 1.0) hi = double(source.frames) - 1.001;
  const double lo = std::max(0.0, z - 1.2);
  const float low = source.Interpolate(lo, ch);
  const float high = source.Interpolate(hi, ch);
  return (low * 0.25f + s * 0.5f + high * 0.25f) * 1.2f;
}

}  // namespace kova

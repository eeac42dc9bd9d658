// The small speaker of the set: a three-tap smoothing of the sound around the
// current source position, with a slight gain.
#pragma once
#include "shell/AudioSamples.h"

namespace kova {

// The smoothed value of sample s at source position z of channel ch:
// (L * 0.25 + s * 0.5 + H * 0.25) * 1.2, where L is the source at max(0, z - 1.2)
// and H the source at z + 1.2, kept below the last sample (frames - 1.001).
float SpeakerSmoothing(const AudioSamples& source, int32_t ch, double z, float s);

}  // namespace kova

// The set's sound, frame by frame: the source at the chosen pitch, mains hum,
// line whine, static, distortion, the speaker and the master volume.
#pragma once
#include "platform/ae/EffectAPI.h"
#include "shell/AudioAmounts.h"
#include "shell/AudioSamples.h"

namespace kova {

// Fills every sample of a writable float destination. rate is the destination
// rate (at least 1), t0 the call's start time in seconds.
void SynthesizeSound(const AudioSamples& source, const AudioAmounts& amounts, double rate, double t0,
                     PF_SoundWorld& dest);

}  // namespace kova

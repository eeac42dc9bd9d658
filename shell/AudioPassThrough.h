// The layer's own sound, unchanged: what plays while the audio effects are off
// and whenever the destination is not float.
#pragma once
#include "platform/ae/EffectAPI.h"

namespace kova {

// A sound world with samples: data present, and samples, channels and
// sample size all above 0.
bool SoundWorldHasSamples(const PF_SoundWorld& world);

// Destination holds float samples of 4 bytes, the only kind the effect synthesizes.
bool SoundWorldIsFloat(const PF_SoundWorld& world);

// Copies the source's bytes into the destination when the source is usable and
// has the destination's format and sample size, and zeroes the rest of the
// destination; otherwise the whole destination becomes silence. The
// destination must have samples.
void CopyOrSilence(const PF_SoundWorld& source, PF_SoundWorld& dest);

}  // namespace kova

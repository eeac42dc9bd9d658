/*
 * Builds each output sample by passing the interpolated source through the voices, the clipper and
 * the speaker, then scaling it. The order matters: the whine bends with the hum already added, and
 * the clipper acts on the whole mix. One seed serves all channels of a frame, so they share the
 * hum noise, while static is keyed by channel too.
 */
#include "shell/AudioSynthesis.h"

#include <cstdint>

#include "engine/base/HashNoise.h"
#include "shell/AudioDistortion.h"
#include "shell/AudioSpeaker.h"
#include "shell/AudioVoices.h"

namespace kova {
namespace {

constexpr double kAudible = 0.001;  // amounts at or below this leave their sound out

}  // namespace

void SynthesizeSound(const AudioSamples& source, const AudioAmounts& a, double rate, double t0, PF_SoundWorld& dest) {
  float* out = static_cast<float*>(dest.dataP);
  const int32_t channels = dest.fi.num_channels;
  const int64_t frames = dest.num_samples;
  const bool haveSource = source.Present();
  const AudioTimeSlots slots = AudioTimeSlotsAt(t0);

  uint32_t seed = 0;
  for (int64_t u = 0; u < frames; ++u, seed += kHashPrimeA) {
    // Pitch 2 puts output sample 10 at source position 20; x ignores the pitch, so the voices keep
    // their own frequencies.
    const double z = double(u) * a.pitch;
    const double x = double(u) / rate + t0;
    for (int32_t c = 0; c < channels; ++c) {
      const int32_t ch = source.ChannelFor(c);
      float s = haveSource ? source.Interpolate(z, ch) : 0.0f;
      if (a.hum > kAudible) s += HumSample(a.mainsHz, x, seed, slots, a.hum);
      if (a.whine > kAudible) s += WhineSample(a.whineHz, a.mainsHz, x, s, a.whine);
      if (a.staticNoise > kAudible) s += StaticSample(seed, c, slots, a.staticNoise);
      if (a.distortion > kAudible) s = SoftClip(s, a.distortion);
      if (haveSource) s = SpeakerSmoothing(source, ch, z, s);
      out[u * channels + c] = s * a.volume;
    }
  }
}

}  // namespace kova

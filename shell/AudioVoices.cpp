/*
 * Computes hum, whine and static one sample at a time from sines and hash noise, with no state
 * kept between calls. AudioTimeSlotsAt fixes the time part of the noise keys for a whole call, and
 * the frame seed then varies them from sample to sample. Whine also needs the running sample,
 * because its pitch follows the loudness so far.
 */
#include "shell/AudioVoices.h"

#include <cmath>

#include "engine/base/FloatToInt.h"
#include "engine/base/HashNoise.h"
#include "engine/base/HashPolynomial.h"

namespace kova {
namespace {

constexpr uint32_t kHumSalt = 0x11B5F051u;
constexpr uint32_t kStaticBase = 0x641DDCEDu;
constexpr uint32_t kStaticChannelStep = 0x0E581C84u;
constexpr uint32_t kBurstSalt = 0x5093719Du;

float SinOf(double argument) { return std::sin(float(argument)); }

}  // namespace

AudioTimeSlots AudioTimeSlotsAt(double t0) {
  AudioTimeSlots slots;
  // A t0 of 2.5 gives slots 250 and 2500; calls that start within the same hundredth share their
  // hum noise.
  slots.hundredths = uint32_t(TruncToInt32Wrapping(t0 * 100.0));
  slots.thousandths = uint32_t(TruncToInt32Wrapping(t0 * 1000.0));
  return slots;
}

float HumSample(double mainsHz, double x, uint32_t frameSeed, const AudioTimeSlots& slots, float amount) {
  const double w = mainsHz * kAudioTwoPi;
  const float noise = HashPolynomialUnit(frameSeed ^ (slots.hundredths * kHashPrimeB) ^ kHumSalt);
  const float wave = 0.3f * SinOf(2.0 * w * x) + 0.6f * SinOf(w * x) + 0.15f * SinOf(3.0 * w * x) +
                     0.1f * (noise - 0.5f);
  return wave * amount * 0.25f;
}

float WhineSample(float whineHz, double mainsHz, double x, float s, float amount) {
  // At |s| = 0.5 the tone drops by 50 Hz, for example from 15734 to 15684.
  const float pitchHz = whineHz - std::fabs(s) * 100.0f;
  const float tone = SinOf(double(pitchHz) * kAudioTwoPi * x);
  const float wobble = 1.0f + 0.1f * SinOf(mainsHz * kAudioTwoPi * x);
  return tone * wobble * amount * 0.2f;
}

float StaticNoise(uint32_t frameSeed, int32_t ch, const AudioTimeSlots& slots) {
  const uint32_t key = (kStaticBase - uint32_t(ch) * kStaticChannelStep) ^ (slots.thousandths * kHashPrimeB) ^ frameSeed;
  float n = HashPolynomialUnit(key) - 0.5f;
  // The burst key leaves out channel and time slot, so a burst hits all channels at once and falls
  // on the same frame numbers in every call.
  if (HashPolynomialUnit(frameSeed ^ kBurstSalt) > 0.999) n += 5.0f;
  return n;
}

float StaticSample(uint32_t frameSeed, int32_t ch, const AudioTimeSlots& slots, float amount) {
  return amount * StaticNoise(frameSeed, ch, slots) * 0.15f;
}

}  // namespace kova

// The sounds the set makes by itself, one sample at a time: mains hum, the
// whine of the line transformer and static crackle. Each returns the amount to
// add to the running sample. Time x is in seconds; every sine takes its
// argument computed in double and rounded to single precision. The noise comes
// from the shared integer hash keyed by the frame's seed (73856093 per frame of
// the call), a time slot of the call and a salt, so the same call always gives
// the same sound.
#pragma once
#include <cstdint>

namespace kova {

constexpr double kAudioTwoPi = 6.2831853;

// Noise keys of one call: the call's start time t0 in seconds as hundredths
// (hum) and as thousandths (static), truncated and wrapped to 32 bits.
struct AudioTimeSlots {
  uint32_t hundredths = 0;
  uint32_t thousandths = 0;
};
AudioTimeSlots AudioTimeSlotsAt(double t0);

// (0.3 sin 2wx + 0.6 sin wx + 0.15 sin 3wx + 0.1 (noise - 0.5)) * amount * 0.25, w = 2 pi mainsHz.
float HumSample(double mainsHz, double x, uint32_t frameSeed, const AudioTimeSlots& slots, float amount);

// sin((whineHz - |s| * 100) * 2 pi x) * (1 + 0.1 sin(2 pi mainsHz x)) * amount * 0.2:
// the whine bends down as the sound s gets louder and wobbles with the mains.
float WhineSample(float whineHz, double mainsHz, double x, float s, float amount);

// Static crackle of channel ch before scaling: hash noise in -0.5 .. 0.5, plus 5
// on the rare frames (about one in a thousand) that burst.
float StaticNoise(uint32_t frameSeed, int32_t ch, const AudioTimeSlots& slots);

// The static added to channel ch: amount * StaticNoise * 0.15.
float StaticSample(uint32_t frameSeed, int32_t ch, const AudioTimeSlots& slots, float amount);

}  // namespace kova

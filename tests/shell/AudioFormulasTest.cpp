// The per-sample sound formulas, against values worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "shell/AudioDistortion.h"
#include "shell/AudioSamples.h"
#include "shell/AudioSpeaker.h"
#include "shell/AudioVoices.h"

namespace {

using kova::AudioSamples;
using kova::AudioTimeSlotsAt;

constexpr uint32_t kFrameStep = 73856093u;

TEST(AudioVoices, HumAddsTheMainsChordAndItsNoise) {
  // t0 = 0, frame 0: noise = h01(0x11B5F051) = 0.51109815;
  // 0.3 sin(2wx) + 0.6 sin(wx) + 0.15 sin(3wx) + 0.1 (noise - 0.5) at w = 2 pi 60, x = 1 ms, times 0.5 * 0.25.
  EXPECT_FLOAT_EQ(kova::HumSample(60.0, 0.001, 0, AudioTimeSlotsAt(0.0), 0.5f), 0.0703841f);
  // 50 Hz, x = 12.3 ms, frame 3 of a call starting at 1.5 s (hundredths slot 150), full amount.
  EXPECT_FLOAT_EQ(kova::HumSample(50.0, 0.0123, 3 * kFrameStep, AudioTimeSlotsAt(1.5), 1.0f), -0.06787653f);
}

TEST(AudioVoices, WhineBendsWithTheSoundAndWobblesWithTheMains) {
  // sin((15734 - 25) * 2 pi * 0.1 ms) * (1 + 0.1 sin(2 pi 60 * 0.1 ms)) * 0.5 * 0.2.
  EXPECT_FLOAT_EQ(kova::WhineSample(15734.0f, 60.0, 0.0001, 0.25f, 0.5f), -0.043251287f);
  EXPECT_FLOAT_EQ(kova::WhineSample(15734.0f, 60.0, 0.0001, -0.25f, 0.5f), -0.043251287f);
}

TEST(AudioVoices, StaticIsHashNoiseWithRareBursts) {
  struct Case {
    uint32_t frame;
    int32_t channel;
    double t0;
    float expected;
  } cases[] = {
      {0, 0, 0.0, 0.40980387f},    // h01(0x641DDCED) - 0.5
      {0, 3, 0.25, -0.48298642f},  // channel 3, thousandths slot 250
      {352, 1, 0.0, 5.205832f},    // frame 352 is the first to burst: + 5
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(kova::StaticNoise(c.frame * kFrameStep, c.channel, AudioTimeSlotsAt(c.t0)), c.expected)
        << "frame " << c.frame;
  }
  EXPECT_FLOAT_EQ(kova::StaticSample(0, 0, AudioTimeSlotsAt(0.0), 0.5f), 0.40980387f * 0.5f * 0.15f);
  int bursts = 0;
  for (uint32_t u = 0; u < 352; ++u) bursts += kova::StaticNoise(u * kFrameStep, 0, AudioTimeSlotsAt(0.0)) > 1.0f;
  EXPECT_EQ(bursts, 0);
}

TEST(AudioVoices, TimeSlotsTruncateAndWrap) {
  EXPECT_EQ(AudioTimeSlotsAt(1.2345).hundredths, 123u);
  EXPECT_EQ(AudioTimeSlotsAt(1.2345).thousandths, 1234u);
  EXPECT_EQ(AudioTimeSlotsAt(-0.0159).thousandths, uint32_t(-15));
  EXPECT_EQ(AudioTimeSlotsAt(5e6).thousandths, uint32_t(5000000000ull));  // low 32 bits
}

TEST(AudioDistortion, SoftClipIsAsymmetric) {
  struct Case {
    float s, amount, expected;
  } cases[] = {
      {0.2f, 0.0f, 0.15790026f},   // tanh(0.2) * 0.8
      {0.5f, 0.0f, 0.36969373f},   // tanh(0.5) * 0.8
      {0.5f, 0.05f, 0.5730383f},   // a = 2 * 0.5 = 1.0 -> 0.9 -> tanh(0.9) * 0.8
      {-1.0f, 0.0f, -0.580718f},   // a = -1 -> -0.92 -> tanh(-0.92) * 0.8
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(kova::SoftClip(c.s, c.amount), c.expected) << c.s << " " << c.amount;
}

class AudioSpeakerTest : public ::testing::Test {
 protected:
  // One channel whose sample i is i.
  AudioSpeakerTest() : ramp(10) {
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = float(i);
    source = AudioSamples{ramp.data(), 10, 1};
  }
  std::vector<float> ramp;
  AudioSamples source;
};

TEST_F(AudioSpeakerTest, InterpolatesAndReadsSilenceOutside) {
  EXPECT_FLOAT_EQ(source.Interpolate(2.25, 0), 2.25f);
  EXPECT_FLOAT_EQ(source.Interpolate(9.5, 0), 4.5f);  // half of sample 9, half of silence
  EXPECT_FLOAT_EQ(source.Interpolate(-0.5, 0), 0.0f);
  EXPECT_FLOAT_EQ(source.Interpolate(12.0, 0), 0.0f);
}

TEST_F(AudioSpeakerTest, SmoothsAroundThePositionWithAGain) {
  struct Case {
    double z;
    float s, expected;
  } cases[] = {
      {4.0, 1.0f, 3.0f},      // (2.8 * 0.25 + 0.5 + 5.2 * 0.25) * 1.2
      {0.5, 2.0f, 1.71f},     // low end held at 0: (0 + 1 + 1.7 * 0.25) * 1.2
      {8.0, 0.0f, 4.7397f},   // high end held at 8.999: (6.8 * 0.25 + 8.999 * 0.25) * 1.2
  };
  for (const Case& c : cases) EXPECT_NEAR(kova::SpeakerSmoothing(source, 0, c.z, c.s), c.expected, 2e-6) << c.z;
}

TEST_F(AudioSpeakerTest, PositionsFarOutsideOrNotANumberReadSilence) {
  // Such positions come from a pitch beyond its range; the index next to them
  // must not run off the end of a 64-bit integer.
  const double inf = std::numeric_limits<double>::infinity();
  for (double z : {inf, -inf, std::nan(""), 1e300, -1e300, 9.3e18, -9.3e18})
    EXPECT_EQ(source.Interpolate(z, 0), 0.0f) << z;
  EXPECT_FLOAT_EQ(source.Interpolate(9.999, 0), 0.009f);  // 0.001 of sample 9
}

TEST(AudioSamplesTest, NonFiniteSamplesReadAsSilence) {
  const float inf = std::numeric_limits<float>::infinity();
  const float samples[] = {2.0f, inf, -inf, std::nanf(""), 4.0f};
  const AudioSamples s{samples, 5, 1};
  EXPECT_EQ(s.At(1, 0), 0.0);
  EXPECT_EQ(s.At(2, 0), 0.0);
  EXPECT_EQ(s.At(3, 0), 0.0);
  EXPECT_FLOAT_EQ(s.Interpolate(0.25, 0), 1.5f);  // 0.75 * 2 + 0.25 * 0
  EXPECT_FLOAT_EQ(s.Interpolate(3.5, 0), 2.0f);   // 0.5 * 0 + 0.5 * 4
}

TEST(AudioSamplesTest, MissingChannelsReadChannelZero) {
  const float stereo[] = {1.0f, 2.0f, 3.0f, 4.0f};
  const AudioSamples s{stereo, 2, 2};
  EXPECT_EQ(s.ChannelFor(1), 1);
  EXPECT_EQ(s.ChannelFor(2), 0);
  EXPECT_EQ(s.ChannelFor(7), 0);
  EXPECT_FLOAT_EQ(s.Interpolate(0.5, 1), 3.0f);
  EXPECT_FLOAT_EQ(s.Interpolate(-0.25, 0), 0.75f);  // three quarters of sample 0, the rest silence
}

}  // namespace

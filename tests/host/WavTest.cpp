// WAV files and the host's sound buffers.
#include <gtest/gtest.h>

#include <fstream>

#include "HostTestSupport.h"
#include "host/HostError.h"
#include "host/Wav.h"

namespace kova::host {
namespace {

// The samples are multiples of 1/8 between -0.5 and 0.5. Times 32768 they are whole numbers, so
// 16-bit storage loses nothing and the bytes can be compared exactly.
TEST(Wav, RoundTripsPcmAndFloat) {
  test::TempDir dir;
  for (SampleKind kind : {SampleKind::Pcm16, SampleKind::Float32}) {
    Sound s(44100.0, 3, kind, 5);
    for (int64_t i = 0; i < 5; ++i)
      for (int c = 0; c < 3; ++c) s.SetSample(i, c, 0.25 * double(c) - 0.125 * double(i));
    WriteWav(dir.File("s.wav"), s);
    const Sound back = ReadWav(dir.File("s.wav"));
    EXPECT_EQ(back.rate, 44100.0);
    EXPECT_EQ(back.channels, 3);
    EXPECT_EQ(back.kind, kind);
    EXPECT_EQ(back.bytes, s.bytes);
  }
}

// 1.0 would become 32768, one above the 16-bit maximum, and is held to 32767; -2.0 is held to
// -32768, which reads back as -1.0.
TEST(Wav, PcmIsScaledBy32768AndHeldToItsRange) {
  Sound s(48000.0, 1, SampleKind::Pcm16, 4);
  const double in[] = {0.5, -1.0, 1.0, -2.0};
  const double out[] = {0.5, -1.0, 32767.0 / 32768.0, -1.0};
  for (int i = 0; i < 4; ++i) s.SetSample(i, 0, in[i]);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(s.Sample(i, 0), out[i]) << i;
}

TEST(Wav, RejectsWhatItCannotRead) {
  test::TempDir dir;
  // The temporary stream closes at the end of this statement, so the text is on disk before
  // ReadWav opens it.
  std::ofstream(dir.File("text.wav")) << "not a wav";
  EXPECT_THROW(ReadWav(dir.File("text.wav")), HostError);
  EXPECT_THROW(ReadWav(dir.File("missing.wav")), HostError);
}

TEST(SoundResample, HalvesTheRateByReadingEveryOtherFrameAndInterpolates) {
  Sound s(48000.0, 1, SampleKind::Float32, 6);
  // Each sample equals its frame number, so a resampled value tells directly which position was
  // read.
  for (int i = 0; i < 6; ++i) s.SetSample(i, 0, double(i));
  // Starts at source frame 1.0 and steps 48000 / 24000 = 2 frames, reading 1, 3 and 5. Frame 5 is
  // the last one.
  const Sound half = Resample(s, 1.0, 3, 24000.0, 2, SampleKind::Float32);
  EXPECT_EQ(half.Sample(0, 0), 1.0);
  EXPECT_EQ(half.Sample(2, 0), 5.0);
  EXPECT_EQ(half.Sample(1, 1), 3.0);  // a second channel reads channel 0
  // With equal rates the step is 1, so a start of 0.5 reads midway between neighbours: 0.5, then
  // 1.5.
  const Sound between = Resample(s, 0.5, 2, 48000.0, 1, SampleKind::Float32);
  EXPECT_EQ(between.Sample(0, 0), 0.5);
  EXPECT_EQ(between.Sample(1, 0), 1.5);
}

}  // namespace
}  // namespace kova::host

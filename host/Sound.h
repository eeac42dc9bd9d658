// A stretch of interleaved sound as the host keeps it: 16-bit signed PCM or
// 32-bit float samples at a rate, with the sound world that hands it to the
// effect. Sample values are read and written as -1 .. 1.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/ae/EffectAPI.h"

namespace kova::host {

enum class SampleKind { Pcm16, Float32 };

struct Sound {
  double rate = 48000.0;
  int channels = 2;
  SampleKind kind = SampleKind::Float32;
  std::vector<uint8_t> bytes;

  Sound() = default;
  Sound(double rate, int channels, SampleKind kind, int64_t frames);

  int sample_size() const { return kind == SampleKind::Pcm16 ? 2 : 4; }
  int64_t frames() const { return int64_t(bytes.size()) / (int64_t(sample_size()) * channels); }
  // Sample of channel ch (channel 0 when the sound has fewer), 0 outside the sound.
  double Sample(int64_t frame, int ch) const;
  // Writes a value, PCM rounded and held to its range.
  void SetSample(int64_t frame, int ch, double value);
  // The sound world over these samples (no data when empty).
  PF_SoundWorld World();
};

// The sound world format of a sample kind.
A_short SoundFormatOf(SampleKind kind);

// `frames` frames at `rate` with `channels` channels of `kind`, read from `from`
// starting at its frame `start` and advancing `from.rate / rate` frames per frame,
// interpolated linearly. With equal rates, kinds and channels and a whole start
// the samples are copied exactly.
Sound Resample(const Sound& from, double start, int64_t frames, double rate, int channels, SampleKind kind);

}  // namespace kova::host

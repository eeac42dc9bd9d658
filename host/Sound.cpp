/*
 * Stores interleaved samples as raw bytes and converts them to and from doubles, so that one
 * resampler serves both sample kinds. Resample() reads through Sample(), which gives silence
 * outside the sound, and writes through SetSample(), which expects a valid position.
 */
#include "host/Sound.h"

#include <cmath>
#include <cstring>

#include "engine/base/FloatToInt.h"

namespace kova::host {

Sound::Sound(double r, int ch, SampleKind k, int64_t n) : rate(r), channels(ch), kind(k) {
  bytes.assign(size_t(n) * size_t(ch) * size_t(sample_size()), 0);
}

double Sound::Sample(int64_t frame, int ch) const {
  if (frame < 0 || frame >= frames() || channels <= 0) return 0.0;
  if (ch >= channels) ch = 0;
  // Byte offset of the sample: in stereo PCM, frame 3 channel 1 is at (3 * 2 + 1) * 2 = 14.
  const size_t at = (size_t(frame) * size_t(channels) + size_t(ch)) * size_t(sample_size());
  if (kind == SampleKind::Pcm16) {
    int16_t v;
    std::memcpy(&v, bytes.data() + at, 2);
    return double(v) / 32768.0;
  }
  float v;
  std::memcpy(&v, bytes.data() + at, 4);
  return double(v);
}

void Sound::SetSample(int64_t frame, int ch, double value) {
  const size_t at = (size_t(frame) * size_t(channels) + size_t(ch)) * size_t(sample_size());
  if (kind == SampleKind::Pcm16) {
    // Rounds to the nearest step, then clamps: 0.5 gives 16384, while 1.0 gives 32768 and is held
    // to 32767.
    const int32_t q = FloorToInt32(value * 32768.0 + 0.5);
    const int16_t v = int16_t(q < -32768 ? -32768 : (q > 32767 ? 32767 : q));
    std::memcpy(bytes.data() + at, &v, 2);
    return;
  }
  const float v = float(value);
  std::memcpy(bytes.data() + at, &v, 4);
}

PF_SoundWorld Sound::World() {
  PF_SoundWorld w{};
  w.fi.rateF = rate;
  w.fi.num_channels = A_short(channels);
  w.fi.format = SoundFormatOf(kind);
  w.fi.sample_size = A_short(sample_size());
  w.num_samples = A_long(frames());
  // Points into this sound's own bytes, so the world is valid only while the sound lives and its
  // bytes are not resized.
  w.dataP = bytes.empty() ? nullptr : bytes.data();
  return w;
}

A_short SoundFormatOf(SampleKind kind) { return kind == SampleKind::Pcm16 ? PF_SIGNED_PCM : PF_SIGNED_FLOAT; }

Sound Resample(const Sound& from, double start, int64_t frames, double rate, int channels, SampleKind kind) {
  Sound to(rate, channels, kind, frames);
  const double step = from.rate / rate;
  for (int64_t i = 0; i < frames; ++i) {
    // Computed from i rather than summed, so rounding errors do not build up. From 24000 to 48000
    // the step is 0.5: with start 0, frame 3 reads position 1.5, halfway between source frames 1
    // and 2.
    const double pos = start + double(i) * step;
    const double whole = std::floor(pos);
    const double f = pos - whole;
    const int64_t k = TruncToInt64(whole);
    for (int c = 0; c < channels; ++c) {
      const double a = from.Sample(k, c);
      to.SetSample(i, c, f == 0.0 ? a : a * (1.0 - f) + from.Sample(k + 1, c) * f);
    }
  }
  return to;
}

}  // namespace kova::host

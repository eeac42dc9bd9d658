// A read-only view of interleaved float sound samples (sample i of channel c is
// element i * channels + c), with the reads the sound synthesis makes of it:
// samples outside the buffer count as silence, and so do infinite and NaN
// samples; a channel the buffer does not have reads channel 0.
#pragma once
#include <cmath>
#include <cstdint>

namespace kova {

struct AudioSamples {
  const float* data = nullptr;
  int32_t frames = 0;    // samples per channel
  int32_t channels = 0;  // stride between frames

  bool Present() const { return data != nullptr && frames > 0 && channels > 0; }

  // The source channel that output channel c reads.
  int32_t ChannelFor(int32_t c) const { return (c >= 0 && c < channels) ? c : 0; }

  // Sample i of channel ch, 0 outside 0 .. frames - 1 and for a sample that is
  // not a finite number.
  double At(int64_t i, int32_t ch) const {
    if (i < 0 || i >= frames) return 0.0;
    const float v = data[i * int64_t(channels) + ch];
    return std::isfinite(v) ? double(v) : 0.0;
  }

  // Linear interpolation of channel ch between the samples around pos,
  // computed in double and returned in single precision. A position with no
  // sample on either side (NaN and the infinities included) reads 0.
  float Interpolate(double pos, int32_t ch) const;
};

}  // namespace kova

/*
 * Checks sound buffers and copies raw bytes between them, without converting format, rate or
 * channel layout.
 */
#include "shell/AudioPassThrough.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace kova {
namespace {

uint64_t ByteCount(const PF_SoundWorld& world) {
  // Widening each factor first keeps the product out of 32-bit arithmetic; 48000 stereo samples of
  // 4 bytes give 384000.
  return uint64_t(world.num_samples) * uint64_t(world.fi.num_channels) * uint64_t(world.fi.sample_size);
}

}  // namespace

bool SoundWorldHasSamples(const PF_SoundWorld& world) {
  return world.dataP != nullptr && world.num_samples > 0 && world.fi.num_channels > 0 && world.fi.sample_size > 0;
}

bool SoundWorldIsFloat(const PF_SoundWorld& world) {
  return world.fi.format == PF_SIGNED_FLOAT && world.fi.sample_size == 4;
}

void CopyOrSilence(const PF_SoundWorld& source, PF_SoundWorld& dest) {
  const uint64_t total = ByteCount(dest);
  uint64_t copied = 0;
  if (SoundWorldHasSamples(source) && source.fi.format == dest.fi.format && source.fi.sample_size == dest.fi.sample_size) {
    copied = std::min(total, ByteCount(source));
    std::memcpy(dest.dataP, source.dataP, size_t(copied));
  }
  // A source of 100 bytes for a destination of 160 leaves 60 bytes to clear here.
  std::memset(static_cast<char*>(dest.dataP) + copied, 0, size_t(total - copied));
}

}  // namespace kova

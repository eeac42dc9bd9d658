// WAV files: 16-bit PCM and 32-bit IEEE float, any number of channels.
#pragma once
#include <cstdint>
#include <string>

#include "host/Sound.h"

namespace kova::host {

// The most sample bytes a WAV file holds: its sizes are 32-bit, headers included.
inline constexpr uint64_t kMaxWavDataBytes = 0xFFFFFFFFull - 64;

// Throws HostError (bad input) when the file is missing, not a regular file,
// not a WAV, or holds another sample format. Only the header and the format and
// data chunks are read.
Sound ReadWav(const std::string& path);
// Written whole or not at all (host/OutputFile.h): throws HostError (bad input)
// when the file cannot be written, (failure) when the sound is longer than
// kMaxWavDataBytes.
void WriteWav(const std::string& path, const Sound& sound);

}  // namespace kova::host

// WAV files: 16-bit PCM and 32-bit IEEE float, any number of channels.
#pragma once
#include <string>

#include "host/Sound.h"

namespace kova::host {

// Throws HostError (bad input) when the file is missing, not a WAV, or holds
// another sample format.
Sound ReadWav(const std::string& path);
// Throws HostError (failure) when the file cannot be written.
void WriteWav(const std::string& path, const Sound& sound);

}  // namespace kova::host

// The process-wide list of favourite presets: names in the order they were
// marked, in memory only, touched only on the host's UI thread.
#pragma once
#include <string>

namespace kova {

// True when the list holds an entry equal to name, byte for byte.
bool IsFavoritePreset(const std::string& name);
// Removes the first equal entry, or appends name when there is none.
void ToggleFavoritePreset(const std::string& name);

}  // namespace kova

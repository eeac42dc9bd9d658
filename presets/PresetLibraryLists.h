// The two process-wide lists of the preset library: favourite presets and
// recently applied ones. They hold names, not numbers, live in memory only
// (never written to disk) and are touched only on the host's UI thread.
#pragma once
#include <string>
#include <vector>

namespace kova {

// Favourites in the order they were marked.
extern std::vector<std::string> FavoritePresets;
// Applied presets, most recent first, at most kRecentPresetLimit.
extern std::vector<std::string> RecentPresets;
inline constexpr size_t kRecentPresetLimit = 20;

// True when FavoritePresets holds an entry equal to `name`, byte for byte.
bool IsFavoritePreset(const std::string& name);
// Removes the first entry equal to `name`, or appends `name` when there is none.
void ToggleFavoritePreset(const std::string& name);
// Records an applied preset: moved (or added) to the front, the list cut to
// its limit. An empty name changes nothing.
void AddRecentPreset(const std::string& name);

// Tests only: both lists empty, as at load.
void ResetLibraryListsForTest();

}  // namespace kova

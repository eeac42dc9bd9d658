/*
 * Holds the favourite and recent names in plain vectors, searched from the front. Only the recent
 * list has a limit.
 */
#include "presets/PresetLibraryLists.h"

#include <algorithm>

namespace kova {

std::vector<std::string> FavoritePresets;
std::vector<std::string> RecentPresets;

bool IsFavoritePreset(const std::string& name) {
  return std::find(FavoritePresets.begin(), FavoritePresets.end(), name) != FavoritePresets.end();
}

void ToggleFavoritePreset(const std::string& name) {
  auto it = std::find(FavoritePresets.begin(), FavoritePresets.end(), name);
  if (it != FavoritePresets.end())
    FavoritePresets.erase(it);
  else
    FavoritePresets.push_back(name);
}

// Erasing first keeps each name single. `name` must not refer to an entry of RecentPresets,
// because the erase shifts the entries before insert reads it.
void AddRecentPreset(const std::string& name) {
  if (name.empty()) return;
  auto it = std::find(RecentPresets.begin(), RecentPresets.end(), name);
  if (it != RecentPresets.end()) RecentPresets.erase(it);
  RecentPresets.insert(RecentPresets.begin(), name);
  if (RecentPresets.size() > kRecentPresetLimit) RecentPresets.resize(kRecentPresetLimit);
}

void ResetLibraryListsForTest() {
  FavoritePresets.clear();
  RecentPresets.clear();
}

}  // namespace kova

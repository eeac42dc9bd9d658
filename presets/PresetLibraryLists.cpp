#include "presets/PresetLibraryLists.h"

#include <algorithm>
#include <vector>

namespace kova {
namespace {

std::vector<std::string>& FavoritePresets() {
  static std::vector<std::string> list;
  return list;
}

}  // namespace

bool IsFavoritePreset(const std::string& name) {
  const auto& list = FavoritePresets();
  return std::find(list.begin(), list.end(), name) != list.end();
}

void ToggleFavoritePreset(const std::string& name) {
  auto& list = FavoritePresets();
  auto found = std::find(list.begin(), list.end(), name);
  if (found != list.end()) {
    list.erase(found);
  } else {
    list.push_back(name);
  }
}

}  // namespace kova

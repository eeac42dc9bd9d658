/*
 * Prepares search texts for the preset names and decides which presets the window lists.
 * BuildLibraryModel fills tables that run parallel to the names, so it must run again when the
 * names change. Filtering combines the search text with the active tab, writes 1-based preset
 * numbers to filteredPresets, then settles selection and preview and lays the window out again.
 */
#include "presets/PresetLibraryModel.h"

#include <algorithm>
#include <cctype>

#include "platform/text/Utf.h"
#include "presets/LibraryPreviewHook.h"
#include "presets/PresetCategory.h"
#include "presets/PresetLibraryLayout.h"
#include "presets/PresetLibraryLists.h"

namespace kova {
namespace {

constexpr int kSearchTextUnits = 255;

bool Matches(const KOVAPresetLibraryState& s, size_t index, const std::string& query) {
  if (query.empty()) return true;
  // Names beyond the end of the key table are lowered on the spot, so filtering also works before
  // BuildLibraryModel has run.
  const std::string key = index < s.keys.size() ? s.keys[index] : ToLowerCopy(s.names[index]);
  return key.find(query) != std::string::npos;
}

std::string CategoryAt(const KOVAPresetLibraryState& s, size_t index) {
  return index < s.categories.size() ? s.categories[index] : ClassifyPresetCategory(s.names[index].c_str());
}

void ClearLibraryImage(KOVALibraryImage& image) { image = KOVALibraryImage{}; }

}  // namespace

std::string ToLowerCopy(const std::string& text) {
  std::string out = text;
  // The cast matters: std::tolower is undefined for negative values, which bytes of non-ASCII
  // UTF-8 are where char is signed.
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::u16string Utf8ToWide(const std::string& text) { return Utf8ToUtf16(text); }

void BuildLibraryModel(KOVAPresetLibraryState* state) {
  if (state == nullptr) return;
  const size_t n = state->names.size();
  state->keys.resize(n);
  state->categories.resize(n);
  state->wideNames.resize(n);
  state->wideCategories.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const std::string& name = state->names[i];
    state->keys[i] = ToLowerCopy(name);
    state->categories[i] = ClassifyPresetCategory(name.c_str());
    state->wideNames[i] = Utf8ToWide(name);
    state->wideCategories[i] = Utf8ToWide(state->categories[i]);
  }
  state->tabLabels.clear();
  for (const char* label : LibraryTabLabels) state->tabLabels.push_back(Utf8ToWide(label));
}

std::string ReadLibrarySearchText(HWND searchBox) {
  char16_t buffer[kSearchTextUnits + 1] = {};
  // The size passed includes the terminator, so at most 255 units of text arrive.
  int n = GetWindowTextW(searchBox, buffer, kSearchTextUnits + 1);
  n = std::clamp(n, 0, kSearchTextUnits);
  // A cut that falls inside a surrogate pair drops the pair's first half.
  if (n == kSearchTextUnits && buffer[n - 1] >= 0xD800 && buffer[n - 1] <= 0xDBFF &&
      GetWindowTextLengthW(searchBox) > kSearchTextUnits)
    --n;
  return Utf16ToUtf8(std::u16string_view(buffer, size_t(n)));
}

void FilterLibraryPresets(KOVAPresetLibraryState* state) {
  if (state == nullptr || state->searchBox == nullptr || !IsWindow(state->searchBox)) return;
  FilterLibraryPresetsWithQuery(state, ReadLibrarySearchText(state->searchBox));
}

void FilterLibraryPresetsWithQuery(KOVAPresetLibraryState* state, const std::string& text) {
  if (state == nullptr) return;
  KOVAPresetLibraryState& s = *state;
  const std::string query = ToLowerCopy(text);
  // An unknown tab number counts as All before it indexes the label array.
  const int tab = (s.activeTab >= 0 && s.activeTab < kLibraryTabCount) ? s.activeTab : kLibraryTabAll;
  const std::string label = LibraryTabLabels[tab];

  s.filteredPresets.clear();
  if (tab == kLibraryTabRecent) {
    // Walks the recent list rather than the names, which keeps the latest preset first; entries
    // with no matching name are skipped.
    for (const std::string& entry : RecentPresets) {
      auto it = std::find(s.names.begin(), s.names.end(), entry);
      if (it == s.names.end()) continue;
      // Zero-based here, stored plus one: index 4 becomes preset 5, leaving 0 to mean none.
      const auto index = size_t(it - s.names.begin());
      if (Matches(s, index, query)) s.filteredPresets.push_back(int32_t(index + 1));
    }
  } else {
    for (size_t i = 0; i < s.names.size(); ++i) {
      if (tab == kLibraryTabFavorites && !IsFavoritePreset(s.names[i])) continue;
      if (tab > kLibraryTabRecent && CategoryAt(s, i) != label) continue;
      if (Matches(s, i, query)) s.filteredPresets.push_back(int32_t(i + 1));
    }
  }

  // selectedPreset is left alone, so the old selection returns once a later filter shows it again.
  if (s.filteredPresets.empty()) {
    ClearLibraryImage(s.processedImage);
    ClearLibraryImage(s.sourceImage);
    s.previewedPreset = 0;
    if (s.previewWindow != nullptr) InvalidateRect(s.previewWindow, nullptr, FALSE);
  } else {
    const auto& shown = s.filteredPresets;
    // The selection moves to the first shown preset only when the filter has dropped it.
    if (std::find(shown.begin(), shown.end(), s.selectedPreset) == shown.end()) s.selectedPreset = shown.front();
    if (s.inData != nullptr && s.params != nullptr && s.selectedPreset > 0) {
      RenderLibraryPreview(s.inData, s.params, &s, s.selectedPreset);
      if (s.previewWindow != nullptr) InvalidateRect(s.previewWindow, nullptr, FALSE);
    }
  }

  // Must come after the list is final, because its length sets the rows and the scroll range.
  LayoutLibraryWindow(&s);
  if (s.window != nullptr) InvalidateRect(s.window, nullptr, FALSE);
}

}  // namespace kova

// The preset library's model: the per-name lists built from the preset names,
// and the filter that decides which cards are shown and keeps the selection
// valid.
#pragma once
#include <string>

#include "presets/PresetLibraryState.h"

namespace kova {

// `text` with every byte passed through the C library's tolower, as an
// unsigned char (only ASCII letters change).
std::string ToLowerCopy(const std::string& text);

// The UTF-16 form of a UTF-8 string, without a terminating NUL; malformed
// sequences become U+FFFD.
std::u16string Utf8ToWide(const std::string& text);

// Fills keys, categories, the wide copies and the nine tab labels from
// `names`. A null state does nothing.
void BuildLibraryModel(KOVAPresetLibraryState* state);

// Rebuilds the shown cards from the active tab and the search box's text,
// repairs the selection, refreshes the preview, lays the window out and
// repaints it. Nothing happens while the search box does not exist.
void FilterLibraryPresets(KOVAPresetLibraryState* state);

// The same for a search text given in UTF-8 as typed: without a window the
// layout and repaint are skipped, without the host context the preview.
void FilterLibraryPresetsWithQuery(KOVAPresetLibraryState* state, const std::string& text);

// The query read from the search box: its first 255 UTF-16 units (never half a
// surrogate pair) in UTF-8.
std::string ReadLibrarySearchText(HWND searchBox);

}  // namespace kova

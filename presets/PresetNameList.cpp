/*
 * Cuts a '|'-separated text into names and keeps empty pieces: "A||B" gives three entries, null or
 * empty text none.
 */
#include "presets/PresetNameList.h"

namespace kova {

void SplitPresetNames(const char* text, std::vector<std::string>& names) {
  names.clear();
  if (!text || !*text) return;
  const char* start = text;
  for (const char* p = text;; ++p) {
    if (*p == '|' || *p == '\0') {
      names.emplace_back(start, static_cast<size_t>(p - start));
      if (*p == '\0') return;
      start = p + 1;
    }
  }
}

}  // namespace kova

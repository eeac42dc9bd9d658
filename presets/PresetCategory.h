// The six categories of the built-in looks and the tab labels of the preset
// library window.
#pragma once

namespace kova {

// Category texts in tab order (library tabs 3..8 show one each).
inline constexpr const char* kPresetCategories[6] = {"Custom", "Consumer", "Broadcast", "Arcade", "Vintage", "Glitch"};

// Tab labels by tab number: 0..2 the lists, 3..8 the categories above.
inline constexpr const char* LibraryTabLabels[9] = {"All",       "Favorites", "Recent",  "Custom", "Consumer",
                                                    "Broadcast", "Arcade",    "Vintage", "Glitch"};

// Sorts a look's name into one of the category texts by ordered,
// case-sensitive keyword tests. Never null; the result is a constant string.
const char* ClassifyPresetCategory(const char* name);

}  // namespace kova

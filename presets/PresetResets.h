// The base values written before a built-in look's own values: the common reset
// for every look, and the extended reset of the glitch groups for looks 16 and up.
#pragma once
#include <span>

#include "presets/LookEntry.h"

namespace kova {

// 65 base values, written for every look.
std::span<const LookEntry> CommonResetEntries();
// 35 base values of the glitch groups, written for looks 16 and up (six of them
// repeat common values).
std::span<const LookEntry> ExtendedResetEntries();

}  // namespace kova

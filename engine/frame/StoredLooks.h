// The render-side rows of the built-in looks 16..151: what a project stored with
// such a look in "Preset" lays over the common glitch block. Each row is made
// from the look's own definition (presets/BuiltinLooks.cpp): for every field a
// stored look may set, the value the parameter copy makes of the parameters the
// look writes in its own list (mask type, connection, colour temperature and
// noise always, from the base values where the look writes none; the glitch
// strengths scaled by the look's own master). A stored look thus renders as the
// same look chosen in the popup.
#pragma once
#include <cstdint>
#include <span>

#include "engine/frame/ContextFieldValues.h"

namespace kova {

// The row of preset number v; empty outside 16..151.
std::span<const ResolvedFieldValue> StoredLookRow(int32_t v);

}  // namespace kova

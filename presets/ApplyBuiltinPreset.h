// Applying a built-in look to a parameter array: the common base values, for
// looks 16 and up the glitch-group base values, then the look's own values.
// Only values are written (each record flagged as changed); re-rendering, the
// panel and setting "Preset" back to "Custom" are the caller's work.
#pragma once
#include <span>

#include "platform/ae/EffectAPI.h"
#include "presets/LookEntry.h"

namespace kova {

// `params`: the 226 records by parameter index (may be null; any record may be
// null). A preset number below 2 writes nothing; 2..15 write the common base
// and the look; 16..151 both bases and the look; above 151 both bases only.
void ApplyBuiltinPreset(PF_ParamDef* const params[], int preset);

// Writes entries in order, each by the writer its parameter's declared kind
// takes; the tie-wire pair in one step.
void WriteLookEntries(PF_ParamDef* const params[], std::span<const LookEntry> entries);

}  // namespace kova

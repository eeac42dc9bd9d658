// The preset library window: the user browses the built-in looks with a live
// preview and applies one, or closes the window.
#pragma once
#include <string>
#include <vector>

#include "platform/ae/EffectAPI.h"

namespace kova {

// Runs the library window, modal over `owner_window` (null: no owner), starting
// at preset `start_preset`; `names` are the preset names (preset n at n - 1),
// `params` the live parameter array the preview reads. Returns the number of
// the preset the user applied, or 0 when the window closed without applying.
int OpenPresetLibrary(PF_InData* in_data, void* owner_window, const std::vector<std::string>& names,
                      int start_preset, PF_ParamDef* params[]);

// The function that runs the library: OpenPresetLibrary, or a test's stand-in.
using OpenPresetLibraryFunction = int (*)(PF_InData* in_data, void* owner_window,
                                          const std::vector<std::string>& names, int start_preset,
                                          PF_ParamDef* params[]);

}  // namespace kova

// The library window is not built yet: it closes at once without applying
// anything. This file goes when the window is built.
#include "presets/PresetLibrary.h"

namespace kova {

int OpenPresetLibrary(PF_InData*, void*, const std::vector<std::string>&, int, PF_ParamDef*[]) { return 0; }

}  // namespace kova

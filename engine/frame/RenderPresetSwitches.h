// The render-side copy of a built-in look, laid into the render context by
// three switches on the stored "Preset" value (a project saved with a value
// above 1 "Custom"). The frame driver calls them at fixed points of the
// context build: the first and third only for a value above 1, the second for
// every value (its common block of glitch defaults runs for Custom too).
#pragma once
#include <cstdint>

#include "engine/frame/KOVARenderContext.h"

namespace kova {

void ApplyPresetSwitchFirst(KOVARenderContext& ctx, int32_t preset);
void ApplyPresetSwitchSecond(KOVARenderContext& ctx, int32_t preset);
void ApplyPresetSwitchThird(KOVARenderContext& ctx, int32_t preset);

}  // namespace kova

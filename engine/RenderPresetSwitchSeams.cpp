// The render-side preset switches are not built yet: each leaves the context
// as the parameters filled it. This file goes when they are built.
#include "engine/RenderPresetSwitches.h"

namespace kova {

void ApplyPresetSwitchFirst(KOVARenderContext&, int32_t) {}
void ApplyPresetSwitchSecond(KOVARenderContext&, int32_t) {}
void ApplyPresetSwitchThird(KOVARenderContext&, int32_t) {}

}  // namespace kova

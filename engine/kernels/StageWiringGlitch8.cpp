// The 8-bit kernel's wiring and sync-glitch stage: the state on every pixel;
// the tear wave, the event's displacement and the faded tear when the contact
// is bad or a glitch event runs. Over a span, the state is worked out once for
// the pixels that share its inputs.
#include "engine/kernels/PixelStages8.h"
#include "engine/stages/WiringGlitch.h"

namespace kova {

void StageWiringGlitch(const KOVARenderContext& ctx, PixelState& s) {
  WiringAndGlitch<Kernel8>(ctx, s, GlitchEventSet::kFull);
}

void StageWiringGlitchSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  WiringAndGlitchOverSpan<Kernel8>(ctx, s, n, GlitchEventSet::kFull);
}

}  // namespace kova

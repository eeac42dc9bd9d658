// Float kernel: the wiring and sync-glitch stage with the plain flagging and
// line shift (no vertical jump; fx wraps into 0..W); over a span, the wiring
// state worked out once for the pixels that share its inputs.
#include "engine/kernels/FloatColourStages.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/stages/WiringGlitch.h"

namespace kova {

namespace {
using K = KernelFloat;
}  // namespace

void ApplyWiringGlitchFloat(const KOVARenderContext& ctx, PixelState& s) {
  WiringAndGlitch<K>(ctx, s, GlitchEventSet::kPlain);
}

void ApplyWiringGlitchFloatSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  WiringAndGlitchOverSpan<K>(ctx, s, n, GlitchEventSet::kPlain);
}

}  // namespace kova

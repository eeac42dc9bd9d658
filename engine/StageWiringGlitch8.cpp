// The 8-bit kernel's wiring and sync-glitch stage: the state on every pixel;
// the tear wave, the event's displacement and the faded tear when the contact
// is bad or a glitch event runs.
#include "engine/PixelStages8.h"
#include "engine/WiringGlitch.h"

namespace kova {

void StageWiringGlitch(const KOVARenderContext& ctx, PixelState& s) {
  WiringState<Kernel8>(ctx, s);
  if (!WiringDisplacementRuns(s)) return;
  float tear = WiringTearWave<Kernel8>(ctx, s);
  switch (s.glitchEvent) {
    case 1: GlitchFlagging<Kernel8>(ctx, s, tear); break;
    case 2: GlitchLineJump<Kernel8>(ctx, s); break;
    case 3: GlitchVerticalBounce<Kernel8>(ctx, s); break;
    default: break;  // 4 and 5 act in the signal-loss stage
  }
  ApplyWiringTear(s, tear);
}

}  // namespace kova

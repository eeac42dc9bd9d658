// The 8-bit kernel's last stage group, after the alpha decision: edge shading,
// glitch events, trail add, glass speckle, scratch glints, phosphor colour,
// power cycle, screen-mask multiply.
#include "engine/stages/FinalComposition.h"
#include "engine/kernels/PixelStages8.h"
#include "engine/stages/PowerCycle.h"

namespace kova {

void StageFinalComposition(const KOVARenderContext& ctx, PixelState& s) {
  ApplyEdgeShading(ctx, s);
  ApplyGlitchEvents<Kernel8>(ctx, s);
  AddTrail(ctx, s);
  ApplyGlassSpeckle<Kernel8>(ctx, s, 1.0f);
  AddScratchGlints<Kernel8>(ctx, s, 1.0f);
  ApplyPhosphorColour(ctx, s);
  ApplyPowerCycle(ctx, s.px, s.py, s.nx, s.ny, &s.R, &s.G, &s.B);
  ApplyScreenMaskMultiply(ctx, s);
}

}  // namespace kova

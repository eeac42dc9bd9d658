// The 8-bit kernel's beam deflection: bloom deflection, scan velocity
// modulation, the border fade of every displacement and the focus radius with
// the focus drift.
#include "engine/stages/BeamDeflection.h"
#include "engine/kernels/PixelStages8.h"

namespace kova {

void StageBeamDeflection(const KOVARenderContext& ctx, PixelState& s) {
  BloomDeflection(ctx, s);
  ScanVelocityModulation<Kernel8>(ctx, s);
  FadeDisplacementAtBorder(s);
  SetFocusRadius(ctx, s, /*withDrift=*/true);
}

}  // namespace kova

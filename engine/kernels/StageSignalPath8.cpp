// Stage group 7 of the 8-bit kernel: ghost, chroma smear, ringing, composite
// phase jitter, left-edge tint, curvature fringe, edge brightness.
#include "engine/kernels/PixelStages8.h"
#include "engine/stages/SignalPath.h"

namespace kova {

void StageSignalPath(const KOVARenderContext& ctx, PixelState& s) {
  ApplyGhost(ctx, s, [&](float gx, float gy, float phase) {
    return MainPathColour<Kernel8>(ctx, s, gx, gy, phase, nullptr);
  });
  ApplyChromaSmear<Kernel8>(ctx, s);
  ApplyRinging<Kernel8>(ctx, s);
  ApplyCompositePhaseJitter<Kernel8>(ctx, s);
  ApplyLeftEdgeTint(ctx, s);
  ApplyCurvatureFringe<Kernel8>(ctx, s);
  ApplySourceEdgeBrightness<Kernel8>(ctx, s);
}

}  // namespace kova

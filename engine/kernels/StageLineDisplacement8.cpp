// The 8-bit kernel's line displacements: head switching, warp and the
// displacing circuit-bend modes.
#include "engine/stages/LineDisplacement.h"
#include "engine/kernels/PixelStages8.h"

namespace kova {

void StageLineDisplacement(const KOVARenderContext& ctx, PixelState& s) {
  HeadSwitching<Kernel8>(ctx, s);
  WarpDisplacement(ctx, s);
  CircuitBendDisplacement<Kernel8>(ctx, s);
}

}  // namespace kova

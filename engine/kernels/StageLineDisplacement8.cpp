// The 8-bit kernel's line displacements: head switching, warp and the
// displacing circuit-bend modes. Over a span, the steps whose settings leave
// the position as it is are passed over.
#include "engine/stages/LineDisplacement.h"
#include "engine/kernels/PixelStages8.h"

namespace kova {

void StageLineDisplacement(const KOVARenderContext& ctx, PixelState& s) {
  HeadSwitching<Kernel8>(ctx, s);
  WarpDisplacement(ctx, s);
  CircuitBendDisplacement<Kernel8>(ctx, s);
}

void StageLineDisplacementSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  const bool head = HeadSwitchingRuns(ctx), warp = WarpDisplacementRuns(ctx), bend = CircuitBendDisplaces(ctx);
  for (int32_t i = 0; i < n; ++i) {
    if (head) HeadSwitching<Kernel8>(ctx, s[i]);
    if (warp) WarpDisplacement(ctx, s[i]);
    if (bend) CircuitBendDisplacement<Kernel8>(ctx, s[i]);
  }
}

}  // namespace kova

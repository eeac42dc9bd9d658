// Stage group 7 of the 8-bit kernel: ghost, chroma smear, ringing, composite
// phase jitter, left-edge tint, curvature fringe, edge brightness.
//
// Its form over a span: SignalPathOverSpan (engine/kernels/SignalPathSpan.h).
#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/kernels/PixelStages8.h"
#include "engine/kernels/SignalPathSpan.h"
#include "engine/stages/SignalPath.h"

namespace kova {

namespace {

void ApplyGhost8(const KOVARenderContext& ctx, PixelState& s) {
  ApplyGhost(ctx, s, [&](float gx, float gy, float phase) {
    return MainPathColour<Kernel8>(ctx, s, gx, gy, phase, nullptr);
  });
}

}  // namespace

void StageSignalPath(const KOVARenderContext& ctx, PixelState& s) {
  ApplyGhost8(ctx, s);
  ApplyChromaSmear<Kernel8>(ctx, s);
  ApplyRinging<Kernel8>(ctx, s);
  ApplyCompositePhaseJitter<Kernel8>(ctx, s);
  ApplyLeftEdgeTint(ctx, s);
  ApplyCurvatureFringe<Kernel8>(ctx, s);
  ApplySourceEdgeBrightness<Kernel8>(ctx, s);
}

void StageSignalPathSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  SignalPathOverSpan<Kernel8>(ctx, s, n, ApplyGhost8, /*withEdgeBrightness=*/true, StageSignalPath);
}

}  // namespace kova

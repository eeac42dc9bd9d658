// Float kernel: what the connection does to the colour after the source is read.
#include "engine/stages/BeamSpot.h"
#include "engine/kernels/FloatColourStages.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/kernels/SignalPathSpan.h"
#include "engine/stages/SignalPath.h"

namespace kova {

namespace {
using K = KernelFloat;
}  // namespace

// Takes the main path's colour at the ghost's own position and phase; s is const here, so the
// caller does the mixing. It sits outside the unnamed namespaces, so other units can link to it.
BeamColour GhostColourFloat(const KOVARenderContext& ctx, const PixelState& s, float gx, float gy, float phase) {
  return MainPathColourPlain<K>(ctx, s, gx, gy, phase, nullptr, DefocusTapSum::kPairs, FocusedSpotGain::kClamped);
}

namespace {
void GhostFloat(const KOVARenderContext& ctx, PixelState& s) {
  ApplyGhost(ctx, s, [&](float gx, float gy, float phase) { return GhostColourFloat(ctx, s, gx, gy, phase); });
}
}  // namespace

void ApplySignalPathFloat(const KOVARenderContext& ctx, PixelState& s) {
  GhostFloat(ctx, s);
  ApplyChromaSmear<K>(ctx, s);
  ApplyRinging<K>(ctx, s);
  ApplyCompositePhaseJitter<K>(ctx, s);
  ApplyLeftEdgeTint(ctx, s);
  ApplyCurvatureFringe<K>(ctx, s);
}


// The false must agree with ApplySignalPathFloat, which is handed over as the one-pixel form and
// has no edge brightness step. A step added to one form needs its counterpart in the other.
void ApplySignalPathFloatSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  SignalPathOverSpan<K>(ctx, s, n, GhostFloat, /*withEdgeBrightness=*/false, ApplySignalPathFloat);
}

}  // namespace kova

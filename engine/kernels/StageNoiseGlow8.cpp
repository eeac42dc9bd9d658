// The 8-bit kernel's stage group after the gammas: chroma delay and comb, signal
// noise with flicker and RF pattern, glow spread, tie wires, refresh flicker and
// gain, glow, curvature shading, warm-up hue drift, voltage ripple.
#include "engine/stages/NoiseGlow.h"
#include "engine/kernels/PixelStages8.h"

namespace kova {

void StageNoiseGlow(const KOVARenderContext& ctx, PixelState& s) {
  ApplyChromaDelayComb<Kernel8>(ctx, s);
  AddSignalNoise<Kernel8>(ctx, s, SignalNoiseAmount8(ctx), kSignalNoiseHashes8);
  ApplyGlowSpread<Kernel8>(ctx, s);
  ApplyTieWires(ctx, s);
  ApplyRefreshFlickerGain<Kernel8>(ctx, s, /*withShutterFlicker=*/true);
  ApplyGlow<Kernel8>(ctx, s);
  ApplyCurvatureShading(ctx, s);
  ApplyWarmupHueDrift(ctx, s);
  ApplyVoltageRippleColour(ctx, s);
}

}  // namespace kova

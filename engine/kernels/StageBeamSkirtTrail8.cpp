// The 8-bit kernel's group after the line gain: left-edge flag, beam skirt,
// circuit-bend colour modes, diffusion, radial defocus, power-up colour split,
// neighbour samples and edge gradient, chromatic aberration, RF colour and the
// phosphor trail, in that order.
#include "engine/stages/BeamSkirt.h"
#include "engine/stages/ChromaticAberration.h"
#include "engine/stages/CircuitBendColour.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/stages/NeighbourSamples.h"
#include "engine/stages/PhosphorTrail.h"
#include "engine/kernels/PixelStages8.h"
#include "engine/stages/RfColour.h"
#include "engine/stages/SourceBlends.h"

namespace kova {

void StageBeamSkirtTrail(const KOVARenderContext& ctx, PixelState& s) {
  ApplyLeftEdgeFlag<Kernel8>(ctx, s);

  // The skirt, the radial defocus and the neighbour samples read the same four
  // taps around (fx, fy), which nothing in between moves: taken once (or kept
  // from the scanline group when it took them at the same position).
  const SourceCross cross = PixelSourceCross<Kernel8>(ctx, s, s.fx, s.fy);
  ApplyBeamSkirt<Kernel8>(ctx, s, cross, kBeamSkirt8);

  if (ctx.bendMode > kBendOff) {
    const BendAmounts bend = BendAmountsOf(ctx);
    ApplyBendFeedback(ctx, s, bend);
    ApplyBendOffsetAndTexture(s, bend);
    ApplyBendColourMode8(ctx, s, ctx.bendMode, bend);
    ApplyBendScrambleAndClamp<Kernel8>(ctx, s, bend);
  }

  ApplyDiffusion<Kernel8>(ctx, s);
  ApplyRadialDefocus(ctx, s, cross);
  ApplyPowerUpColourSplit<Kernel8>(ctx, s);

  SetNeighbourSamples(s, cross);
  s.edgeGrad = ctx.rfEnabled ? NeighbourEdgeGradient(s) : 0.0f;

  ApplyChromaticAberration<Kernel8>(ctx, s, 1.0f);
  ApplyRfColour(ctx, s, s.t);
  ApplyPhosphorTrail(ctx, s, AfterglowRule::kPowerBlend);
}

}  // namespace kova

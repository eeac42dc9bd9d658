/*
 * Carries one pixel through a fixed chain of stages that share a PixelState: a stage can build on
 * what earlier ones left there, so their order matters. The context is only read. The finished
 * state is packed and written once, at the end.
 */
#include "engine/RenderPixel8.h"

#include "engine/KOVARenderContext.h"
#include "engine/KernelTraits.h"
#include "engine/PixelEntry.h"
#include "engine/PixelOutput.h"
#include "engine/PixelStages8.h"
#include "engine/SamplerState.h"

namespace kova {

PF_Err RenderPixel8(void* refcon, A_long x, A_long y, PF_Pixel8*, PF_Pixel8* outPixel) {
  // A null pointer leaves the pixel unwritten yet still reports success.
  if (!refcon || !outPixel) return PF_Err_NONE;
  const KOVARenderContext& ctx = *static_cast<const KOVARenderContext*>(refcon);
  // The thread's sampler settings, looked up once: set for the samplers called
  // without settings, cleared again at the end.
  SamplerThreadState& samplerState = CurrentSamplerState();
  samplerState = KernelSamplerState(ctx);

  PixelState s;
  BeginPixel(ctx, x, y, kFull8, s);
  SetScreenSpaceMaskPosition(ctx, x, y, s);

  StageTubeGeometry(ctx, s);
  StageLineDisplacement(ctx, s);
  StageWiringGlitch(ctx, s);
  StageSyncDisturbance(ctx, s);
  StageBeamDeflection(ctx, s);
  StageBeamSpot(ctx, s);
  StageSignalPath(ctx, s);
  StageSignalLoss(ctx, s);
  StageHalationExposure(ctx, s);
  // Must precede StageScanModulation, which reads phaseNoiseAngle and scanEdgeGrad; PixelState
  // gives those two no default value.
  StageEncodingScanline(ctx, s);
  StageScanModulation(ctx, s);
  StageLineGain(ctx, s);
  StageBeamSkirtTrail(ctx, s);
  StagePhosphorMask(ctx, s);
  StageTemperatureScreenMask(ctx, s);
  StageGlareGamma(ctx, s);
  StageNoiseGlow(ctx, s);
  StageGlassReflection(ctx, s);
  DecideAlpha(ctx.isPremiere, kFull8, s);
  StageFinalComposition(ctx, s);

  *outPixel = PackPixel8(s);
  samplerState.subtractOrigin = false;
  return PF_Err_NONE;
}

}  // namespace kova

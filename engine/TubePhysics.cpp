/*
 * Gathers the tube controls from the frame context into double-precision inputs, has
 * ComputeTubePhysics derive the dependent values, and stores them in the same context, whose
 * controls must therefore be filled beforehand.
 */
#include "engine/TubePhysics.h"

namespace kova {

void DeriveTubeParams(KOVARenderContext& ctx) {
  TubePhysicsInputs<double> in;
  in.beamGain = ctx.beamGain;
  in.warmupGlow = ctx.warmupGlow;
  in.halation = ctx.halation;
  in.glow = ctx.glow;
  in.diffusion = ctx.diffusion;
  in.bloom = ctx.bloom;
  in.phosphor = ctx.phosphor;
  in.signalLoss = ctx.signalLoss;
  in.voltageSagCoupling = ctx.voltageSagCoupling;
  in.focusBreathing = ctx.focusBreathing;
  in.tubeAging = ctx.tubeAging;
  in.retraceLeakGain = ctx.retraceLeakGain;
  in.dynamicFocus = ctx.dynamicFocus;
  in.gridBiasDrift = ctx.gridBiasDrift;
  in.vBlankLines = double(ctx.vBlankLines);

  const TubePhysicsValues<double> v = ComputeTubePhysics(in);
  // None of the fields written from here on is among the inputs read above, so the controls
  // themselves stay unchanged.
  ctx.halationThreshold = v.halationThreshold;
  ctx.halationRadius = v.halationRadius;
  ctx.beamCurrentLimit = v.beamCurrentLimit;
  ctx.psuSag = v.psuSag;
  ctx.rasterBloom = v.rasterBloom;
  ctx.colorTempShift = v.colorTempShift;
  ctx.hRetraceLine = v.hRetraceLine;
  ctx.focusDrift = v.focusDrift;
}

}  // namespace kova

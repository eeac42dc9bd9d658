#include "gpu/BlockDerivations.h"

#include <cmath>

#include "engine/GlitchPlan.h"
#include "engine/HostTime.h"
#include "engine/PictureLevelFeedback.h"
#include "engine/TubePhysics.h"

namespace kova {

void ApplyAPLFeedback(KOVAGPUParams* block) {
  if (!block) return;
  PictureLevelState<float> s{block->beamGain, block->bloom, block->scanOpacityN, block->breathingStr,
                             block->breathingScale};
  ApplyPictureLevel(s, block->apl, 0.08f, 1.0f);
  block->beamGain = s.beamGain;
  block->bloom = s.bloom;
  block->scanOpacity = s.scanOpacity;
  block->scanOpacityN = s.scanOpacity;
  block->breathingScale = s.breathingScale;
}

void DeriveTubeParamsGPU(KOVAGPUParams* block) {
  if (!block) return;
  TubePhysicsInputs<float> in;
  in.beamGain = block->beamGain;
  in.warmupGlow = block->warmupGlow;
  in.halation = block->halation;
  in.glow = block->glow;
  in.diffusion = block->diffusion;
  in.bloom = block->bloom;
  in.phosphor = block->phosphor;
  in.signalLoss = block->signalLoss;
  in.voltageSagCoupling = block->voltageSagCoupling;
  in.focusBreathing = block->focusBreathing;
  in.tubeAging = block->tubeAging;
  in.retraceLeakGain = block->retraceLeakGain;
  in.dynamicFocus = block->dynamicFocus;
  in.gridBiasDrift = block->gridBiasDrift;
  in.vBlankLines = block->vBlankLines;

  const TubePhysicsValues<float> v = ComputeTubePhysics(in);
  block->halationThreshold = v.halationThreshold;
  block->halationRadius = v.halationRadius;
  block->beamCurrentLimit = v.beamCurrentLimit;
  block->psuSag = v.psuSag;
  block->rasterBloom = v.rasterBloom;
  block->colorTempShift = v.colorTempShift;
  block->hRetraceLine = v.hRetraceLine;
  block->focusDrift = v.focusDrift;
}

void PlanGlitchEvent(KOVAGPUParams* block) {
  if (!block) return;
  GlitchPlanInputs in;
  in.intensity = block->glitchIntensity;
  in.seconds = BlockSeconds(block->timeValue, block->timeScale);
  in.posterizeFPS = block->posterizeFPS;
  in.ntsc = std::round(block->refreshRate) == 1.0f;
  const GlitchPlan p = ComputeGlitchPlan(in);

  block->glitchMode = float(p.mode);
  block->glitchFrameIdx = p.frameIndex;
  block->glitchHold = float(p.hold);
  block->glitchWinX0 = p.winX0;
  block->glitchWinX1 = p.winX1;
  block->glitchWinY0 = p.winY0;
  block->glitchWinY1 = p.winY1;
  block->glitchSrcOffX = p.srcOffX;
  block->glitchSrcOffY = p.srcOffY;
  block->glitchSrcScaleX = p.srcScaleX;
  block->glitchSrcScaleY = p.srcScaleY;
}

}  // namespace kova

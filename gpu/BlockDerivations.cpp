#include "gpu/BlockDerivations.h"

#include <cmath>

#include "engine/frame/GlitchPlan.h"
#include "engine/base/HostTime.h"
#include "engine/frame/PictureLevelFeedback.h"
#include "engine/frame/TubePhysics.h"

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
  if (block) DeriveTubePhysicsInPlace<float>(*block);
}

void PlanGlitchEvent(KOVAGPUParams* block) {
  if (!block) return;
  GlitchPlanInputs in;
  in.intensity = block->glitchIntensity;
  in.seconds = BlockSeconds(block->timeValue, block->timeScale);
  in.posterizeFPS = block->posterizeFPS;
  in.ntsc = std::round(block->refreshRate) == 1.0f;
  StoreGlitchPlan(*block, ComputeGlitchPlan(in));
}

}  // namespace kova

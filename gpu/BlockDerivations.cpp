#include "gpu/BlockDerivations.h"

#include <cmath>

#include "engine/frame/GlitchPlan.h"
#include "engine/base/HostTime.h"
#include "engine/frame/PictureLevelFeedback.h"
#include "engine/frame/TubePhysics.h"

namespace kova {

template <typename T>
void ApplyAPLFeedbackIn(KOVAGPUParams* block) {
  if (!block) return;
  PictureLevelState<T> s{T(block->beamGain), T(block->bloom), T(block->scanOpacityN), T(block->breathingStr),
                         T(block->breathingScale)};
  ApplyPictureLevel<T>(s, T(block->apl), T(0.08), T(1));
  block->beamGain = float(s.beamGain);
  block->bloom = float(s.bloom);
  block->scanOpacity = float(s.scanOpacity);
  block->scanOpacityN = float(s.scanOpacity);
  block->breathingScale = float(s.breathingScale);
}
template void ApplyAPLFeedbackIn<float>(KOVAGPUParams* block);
template void ApplyAPLFeedbackIn<double>(KOVAGPUParams* block);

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

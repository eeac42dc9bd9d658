/*
 * Works out derived fields of a GPU parameter block, largely by handing its settings to the
 * engine's shared formulas and storing the results as float. Several functions rewrite the block
 * in place, so order matters: the beam sigma reads bloom and beamGain, which the picture-level
 * feedback changes.
 */
#include "gpu/BlockDerivations.h"

#include <algorithm>
#include <cmath>

#include "engine/base/FloatToInt.h"
#include "engine/frame/GlitchPlan.h"
#include "engine/base/HostTime.h"
#include "engine/frame/PerFrameValues.h"
#include "engine/frame/PictureLevelFeedback.h"
#include "engine/frame/TubePhysics.h"

namespace kova {

template <typename T>
void ApplyAPLFeedbackIn(KOVAGPUParams* block) {
  if (!block) return;
  // Opacity is read from scanOpacityN alone, but the result goes to both opacity fields, so they
  // agree afterwards.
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
  // Rounding first lets any rate from 0.5 up to, but not including, 1.5 count as mode 1.
  in.ntsc = std::round(block->refreshRate) == 1.0f;
  StoreGlitchPlan(*block, ComputeGlitchPlan(in));
}

// Bloom 50 with motionBlur and phosphor 0 and beamGain 1 gives 1.3 × 0.55 = 0.715; the floor keeps
// the result positive when beamGain is 0.
float BlockBeamSigma(const KOVAGPUParams& b) {
  return std::max(0.01f, (b.bloom / 100.0f * 0.6f + 1.0f) * 0.55f * (b.motionBlur / 100.0f * 0.15f + 1.0f) *
                             (b.phosphor / 100.0f * 0.7f + 1.0f) * b.beamGain);
}

float BlockDownsampleScale(int32_t internalResolutionItem, bool drsOn, float drsPercent) {
  float scale = float(internalResolutionItem);
  if (!(scale > 1.0f)) scale = 1.0f;
  if (drsOn) {
    const float s = drsPercent < 1.0f ? 100.0f : drsPercent;
    // Rounds half up to a whole factor: 40 % gives 2.5, so 3. The larger of this and the item's
    // scale wins; they are not multiplied.
    const float f = std::max(1.0f, std::floor(std::max(1.0f, 100.0f / s) + 0.5f));
    scale = std::max(scale, f);
  }
  return scale;
}

void SetBlockColourTemperature(int32_t item, KOVAGPUParams& block) {
  const ColourTempMultipliers m = ColourTempMultipliersOf(item);
  block.ctR = float(m.r);
  block.ctG = float(m.g);
  block.ctB = float(m.b);
}

KOVARenderContext BlockGeometryContext(const KOVAGPUParams& block, int width, int height) {
  KOVARenderContext ctx{};
  ctx.width = width;
  ctx.height = height;
  ctx.curvature = block.curvature;
  ctx.tubeShape = TruncFloatToInt32(block.tubeShape);
  ctx.barrelPin = block.barrelPin;
  ctx.keystoneH = block.keystoneH;
  ctx.keystoneV = block.keystoneV;
  ctx.rotation = block.rotation;
  ctx.glassTilt = block.glassTilt;
  ctx.hLinearity = block.hLinearity;
  ctx.vLinearity = block.vLinearity;
  ctx.overscan = block.overscan;
  ctx.edgeMode = TruncFloatToInt32(block.edgeMode);
  // Set to 1.0 whatever breathingScale the block holds.
  ctx.breathingScale = 1.0;
  return ctx;
}

// Needs sigma already set, and must run once per block: a second call would scale it by 0.49 in
// total.
void ApplyBlockFastMode(KOVAGPUParams& block) {
  block.quality = std::min(1.0f, block.quality);
  block.sigma *= 0.7f;
}

}  // namespace kova

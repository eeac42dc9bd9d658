/*
 * Turns the settings already copied into the render context into the numbers the pixel kernels
 * read. DerivePerFrameValues runs the steps in a fixed order on the one shared context, so a step
 * sees what earlier ones left: the spot width is taken from beam gain and bloom before the picture
 * level alters them, and Fast Mode then trims the finished tap count and spot.
 * ApplyGlitchTimeJitter is called separately and has to come first, because the refresh flicker
 * reads the time it moves.
 */
#include "engine/frame/PerFrameValues.h"

#include <algorithm>
#include <cmath>

#include "engine/base/FloatToInt.h"
#include "engine/frame/GlitchPlan.h"
#include "engine/base/HashPolynomial.h"
#include "engine/base/HostTime.h"
#include "engine/frame/PictureLevelFeedback.h"
#include "engine/frame/SourceAnalysis.h"

namespace kova {

void ApplyGlitchTimeJitter(KOVARenderContext& ctx) {
  // The negated test also returns for a NaN amount.
  if (!(ctx.glitchTimeJitter > 0.001)) return;
  // The hash takes only the wire seed and the frame's time, so rendering the same frame again
  // gives the same offset.
  uint32_t s = ((uint32_t(ctx.wireSeed) * 83492791u) ^ 456u) * 83492791u;
  s = s ^ (uint32_t(ctx.timeValue) * 73856093u) ^ 0x8DDC0C65u;
  const float r = HashPolynomialUnit(s);
  // At 100 percent and a time scale of 2400 the reach is about 200 units either way; r = 0.75
  // gives just under 100, which truncates to 99.
  const float offset =
      float(ctx.glitchTimeJitter) / 100.0f * 0.0833333f * float(ctx.timeScale) * (2.0f * (r - 0.5f));
  // Added in double, so a time near the int32 limits cannot overflow in the sum.
  const int32_t moved = TruncToInt32(double(ctx.timeValue) + double(TruncToInt32(offset)));
  ctx.timeValue = std::max(0, moved);
}

int32_t BeamTapCount(int32_t base, int32_t width, double maskPitch) {
  const float wf = std::clamp(float(width) / 1920.0f, 0.7f, 1.6f);
  const float pf = std::clamp(float(maskPitch) / 3.0f, 0.7f, 1.4f);
  // Base 5 at width 1920 and pitch 3 gives 5 x 1 x 1.1 = 5.5, so 5 taps; base 9 at width 3840 and
  // pitch 6 gives 17.5 and is held to 13.
  const double taps = double(base) * double(wf) * double(pf * 0.3f + 0.8f);
  return std::clamp(TruncToInt32(taps), 3, 13);
}

double SpotSigma(double motionBlur, double bloom, double phosphor, double beamGain) {
  // The floor keeps the width above zero when all three settings are 0.
  const float spread =
      std::max(0.001f, 0.01f * float(motionBlur) + 0.02f * float(bloom) + 0.01f * float(phosphor));
  const float gain = 0.2f * float(beamGain) + 0.8f;
  return double(spread) * double(gain);
}

void DeriveBeamSpot(KOVARenderContext& ctx) {
  const int32_t base = ctx.quality == 3 ? 9 : ctx.quality == 2 ? 5 : 3;
  ctx.tapCount = BeamTapCount(base, ctx.width, ctx.maskPitch);
  ctx.spotSigma = SpotSigma(ctx.motionBlur, ctx.bloom, ctx.phosphor, ctx.beamGain);
  // Thickness counts as at least 0.5, so the inverse stays at or below 2 and a zero never divides.
  ctx.invScanThickness = 1.0 / std::max(0.5, ctx.scanThickness);
}

void DerivePictureLevel(KOVARenderContext& ctx, bool floatOutput) {
  ctx.apl = MeasureAveragePictureLevel(ctx.srcWorld, ctx.width, ctx.height, SourceDepthOf(floatOutput, ctx.srcWorld));
  ApplyPictureLevelFeedback(ctx);
}

ColourTempMultipliers ColourTempMultipliersOf(int32_t colorTempMode) {
  switch (colorTempMode) {
    case 1: return {1.06, 1.0, 0.93};  // Warm 5000K
    case 2: return {1.0, 1.0, 1.0};    // Neutral 6500K
    default: return {0.9, 1.0, 1.12};  // Cool 9300K
  }
}

void DeriveColorTemperature(KOVARenderContext& ctx) {
  const ColourTempMultipliers m = ColourTempMultipliersOf(ctx.colorTempMode);
  ctx.ctR = m.r;
  ctx.ctG = m.g;
  ctx.ctB = m.b;
}

void DeriveDrsScale(KOVARenderContext& ctx) {
  // 50 percent gives 2, 0 percent counts as 1 and gives 100, and anything above 100 percent stays
  // at 1.
  ctx.drsScale = ctx.drsEnabled ? std::max(1.0, 100.0 / double(std::max(1, ctx.drsScalePercent))) : 1.0;
}

void ApplyFastMode(KOVARenderContext& ctx, bool fastMode) {
  ctx.fastMode = fastMode;
  if (!fastMode) return;
  // Needs the values DeriveBeamSpot has just set; a second call without it would narrow the spot
  // again.
  ctx.tapCount = std::min(ctx.tapCount, 3);
  ctx.spotSigma = ctx.spotSigma * 0.7;
}

float RefreshFlicker(float seconds, int32_t refreshRate) {
  const float rate = refreshRate == 1 ? 60.0f : 50.0f;
  // Swings between 0.96 and 1.0; a rate of 60 makes one cycle per second, a rate of 50 five cycles
  // in six seconds.
  return 0.98f + 0.02f * std::sin(seconds * 6.28318f * rate / 60.0f);
}

void DeriveRefreshFlicker(KOVARenderContext& ctx) {
  ctx.refreshFlicker = RefreshFlicker(CpuSeconds(ctx.timeValue, ctx.timeScale), ctx.refreshRate);
}

void DerivePhosphorPersistence(KOVARenderContext& ctx, const PhosphorSettings& p) {
  ctx.phosphorEnable = p.enable;
  ctx.afterglowGain = p.afterglowGain;
  switch (ctx.phosphorType) {
    case 2:  // P31 (Green)
    case 4:  // Amber
      ctx.phosphorDecayR = ctx.phosphorDecayG = ctx.phosphorDecayB = 20.0;
      break;
    case 3:  // P4 (B&W)
      ctx.phosphorDecayR = ctx.phosphorDecayG = ctx.phosphorDecayB = 5.0;
      break;
    case 6:  // P22 Slow Green
      ctx.phosphorDecayR = 6.0;
      ctx.phosphorDecayG = 35.0;
      ctx.phosphorDecayB = 6.0;
      break;
    default:  // P22 (Standard), White (P4): the user's decays
      ctx.phosphorDecayR = p.decayR;
      ctx.phosphorDecayG = p.decayG;
      ctx.phosphorDecayB = p.decayB;
      break;
  }
  // The decays above are still set when persistence is off; only the weights are cleared.
  if (!ctx.phosphorEnable) {
    ctx.phosphorWeightR = ctx.phosphorWeightG = ctx.phosphorWeightB = 0.0;
    return;
  }
  const float gain = 1.0f + float(ctx.afterglowGain) / 100.0f;
  const float frameMs = float(ctx.frameMs);
  auto weight = [&](double decay) {
    // A 40 ms frame with a 20 ms decay and no afterglow gives exp(-2), about 0.135. Afterglow can
    // lift a weight to 1 or more, which PersistenceFrameCount answers with 0.
    return double(std::exp(-frameMs / std::max(1.0f, float(decay))) * gain);
  };
  ctx.phosphorWeightR = weight(ctx.phosphorDecayR);
  ctx.phosphorWeightG = weight(ctx.phosphorDecayG);
  ctx.phosphorWeightB = weight(ctx.phosphorDecayB);
}

int32_t PersistenceFrameCount(float strongestWeight) {
  // A weight of 1 or more never fades: no frame count, no blending (and no
  // logarithm of 1 or more is ever turned into an integer).
  if (!(strongestWeight > 0.001f) || !(strongestWeight < 1.0f)) return 0;
  // Weight 0.5 gives 4.3, so 4 frames; 0.9 gives 28 and is held to 8; a weight below 0.05 gives 0.
  return std::min(TruncToInt32(std::log(0.05f) / std::log(strongestWeight)), 8);
}

int32_t GridStepFromDownsampleScale(double downsampleScale, int32_t width, int32_t height) {
  const double scale = downsampleScale > 1.0 ? downsampleScale : 1.0;  // NaN gives 1
  int32_t step = FloorToInt32(scale + 0.5);
  // The inner max keeps the upper bound at 1 or more, as clamp requires, even for a width of 0.
  step = std::clamp(step, 1, std::max(1, width));
  return std::min(step, std::max(1, height));
}

void DerivePerFrameValues(KOVARenderContext& ctx, const PerFrameInputs& in) {
  DeriveBeamSpot(ctx);
  DerivePictureLevel(ctx, in.floatOutput);
  DeriveColorTemperature(ctx);
  DeriveDrsScale(ctx);
  ApplyFastMode(ctx, in.fastMode);
  DeriveRefreshFlicker(ctx);
  DeriveGlitchPlan(ctx);
  DerivePhosphorPersistence(ctx, in.phosphor);
}

}  // namespace kova

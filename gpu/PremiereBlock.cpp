/*
 * Builds the parameter block that the GPU passes read for one frame on this host. The frame time
 * comes from the host's time suite and is passed to the block filler, which resets the block,
 * reads the table's rows, overrides the fields this host treats differently and derives the rest.
 * The order matters: later steps read fields written earlier, and the fit of the picture comes
 * after the tube parameters and the time. The functions keep no state between calls.
 */
#include "gpu/PremiereBlock.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "engine/base/FloatToInt.h"
#include "engine/base/HostTime.h"
#include "engine/frame/RenderContextBuild.h"
#include "engine/stages/TubeGeometry.h"
#include "gpu/BlockDerivations.h"
#include "gpu/BlockFieldRules.h"
#include "shell/ParamIndex.h"

namespace kova {
namespace {

// The fault strengths the glitch master scales when the Preset popup is at Custom.
constexpr std::string_view kGlitchScaledFields[] = {
    "tearStrength",      "tearDensity",          "tearSpeed",       "wireStrength",     "wireNoise",
    "wireDropouts",      "dotCrawlStrength",     "dotCrawlSpeed",   "headSwitchStrength", "warpStrength",
    "warpSpeed",         "syncChewStrength",     "ifBarStrength",   "ifBarSpeed",       "retraceLeakRate",
    "retraceLeakGain",   "voltageRippleStrength", "dropoutRate",    "dropoutDarken",    "humStrength",
    "humSpeed",          "rfStrength",
};

// A name that is no field fails the build (an index of -1).
constexpr std::array<bool, KOVA_GPU_PARAMS_FIELD_COUNT> GlitchScaledMask() {
  std::array<bool, KOVA_GPU_PARAMS_FIELD_COUNT> mask{};
  // An index of -1 becomes a huge std::size_t, and writing outside the array is not allowed in a
  // constant expression, so the compiler stops.
  for (std::string_view f : kGlitchScaledFields) mask[std::size_t(BlockFieldIndex(f))] = true;
  return mask;
}
constexpr std::array<bool, KOVA_GPU_PARAMS_FIELD_COUNT> kGlitchScaled = GlitchScaledMask();

// A row's value on this host: percentages scale by 0.01 (the effect host divides by 100).
float PremiereRowValue(const BlockFieldRow& row, const SegmentParams& source) {
  switch (row.rule) {
    case BlockFieldRule::kPercent: return source.Slider(row.param) * 0.01f;
    case BlockFieldRule::kOnePlusPercent: return 1.0f + source.Slider(row.param) * 0.01f;
    default: return BlockRuleValue(row, source);
  }
}

// Too small a value gives 1, not the lower bound: 0.3 becomes 1, 0.5 stays, 12 becomes 8. A NaN
// fails both comparisons and passes through.
float ClampCameraIso(float v) { return v < 0.5f ? 1.0f : (v > 8.0f ? 8.0f : v); }
// Below 2500 the result is 6500 rather than the bound, so 2000 gives 6500 while 9000 gives 8000.
float ClampWhiteBalance(float v) { return v < 2500.0f ? 6500.0f : (v > 8000.0f ? 8000.0f : v); }
// Held to lo..hi; a NaN stays NaN.
float ClampTo(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

// Returns the defaults of PrFrameTime when the suite or a rate of at least 1 cannot be had. Ticks
// and rate are set together, so the one is not paired with a default of the other.
PrFrameTime PremiereFrameTime(SPBasicSuite* suites, const PrGPUFilterRenderParams* params) {
  PrFrameTime t;
  if (!suites || !suites->AcquireSuite) return t;
  const void* suite = nullptr;
  if (suites->AcquireSuite(kPrSDKTimeSuite, kPrSDKTimeSuiteVersion, &suite) != kSPNoError || !suite) return t;
  const auto* time = static_cast<const PrSDKTimeSuite*>(suite);
  PrTime rate = 0;
  if (time->GetTicksPerSecond && time->GetTicksPerSecond(&rate) == prSuiteError(suiteError_NoError) && rate >= 1) {
    t.ticksPerSecond = rate;
    t.ticks = params ? params->inClipTime : 0;
    // The rate is at least 1 here, so the division is defined. With 24000 ticks per second and
    // 1000 per frame, a frame lasts 41.667 ms; without a positive frame length the default stays.
    if (params && params->inRenderTicksPerFrame > 0)
      t.frameMs = float(double(params->inRenderTicksPerFrame) * 1000.0 / double(rate));
  }
  // Pairs with the acquire above and is also reached when no usable rate came back.
  if (suites->ReleaseSuite) suites->ReleaseSuite(kPrSDKTimeSuite, kPrSDKTimeSuiteVersion);
  return t;
}

void FillPremiereBlock(const SegmentParams& source, const PrGPUFilterRenderParams* params, uint32_t width,
                       uint32_t height, const PrFrameTime& time, KOVAGPUParams& block) {
  // The rows, the fault strengths scaled by the glitch master.
  block = KOVAGPUParams{};
  // At item 1 the glitch slider scales the fields in the mask: 50 gives 0.5 and halves them.
  // Another preset uses 1 and leaves them as read.
  const float g = source.Popup(kParamPreset, 1) == 1 ? source.Slider(kParamGlitchIntensity) * 0.01f : 1.0f;
  const auto rows = BlockFieldRows();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // A derived row has no parameter value to read here; it keeps its reset value unless a later
    // step sets it.
    if (rows[i].rule == BlockFieldRule::kDerived) continue;
    const float v = PremiereRowValue(rows[i], source);
    SetKOVAGPUParamsValue(block, i, kGlitchScaled[i] ? v * g : v);
  }
  // The beam spot, from the values as read.
  block.sigma = BlockBeamSigma(block);
  // What this host reads its own way.
  block.refreshRate = float(std::clamp(RefreshModeOfItem(source.Popup(kParamRefreshRate, 1)), 1, 3));
  block.convStrength = source.Checkbox(kParamConvergence) ? source.Slider(kParamConvergenceStrength) : 0.0f;
  block.timeValue = float(time.ticks);
  block.timeScale = float(time.ticksPerSecond);
  block.time = BlockSeconds(block.timeValue, block.timeScale);
  block.frameMs = time.frameMs;
  block.quality = float(source.Popup(kParamQualityPreset, 1));
  block.edgeMode = float(std::clamp(source.Popup(kParamBackgroundMode, 1), 1, 3));
  block.fitScale = 1.0f;
  block.shutterSpeedMs = float(ShutterSpeedMsOfItem(source.Popup(kParamShutterSpeed, 1)));
  block.isoGain = ClampCameraIso(block.isoGain);
  block.exposureCompEV = ClampTo(block.exposureCompEV, -2.0f, 2.0f);
  block.wbKelvin = ClampWhiteBalance(block.wbKelvin);
  block.sensorNoise = ClampTo(block.sensorNoise, 0.0f, 100.0f);
  const SegmentColour tint = source.Colour(kParamColor);
  block.tintR = tint.r;
  block.tintG = tint.g;
  block.tintB = tint.b;
  // Item 1 gives 0 and item 4 gives 3. Subtracting in 64 bits keeps the smallest int from
  // overflowing.
  block.tieWireCount = float(std::clamp(int64_t(source.Popup(kParamTieWireCount, 1)) - 1, int64_t(0), int64_t(3)));
  // rfStrength already carries the glitch master, so an intensity of 0 at preset item 1 switches
  // this off too.
  block.rfEnabled = block.rfStrength > 0.0001f ? 1.0f : 0.0f;
  block.hasRefLayer = 0.0f;
  SetBlockColourTemperature(source.Popup(kParamColorTemperature, 1), block);
  // Internal resolution and dynamic resolution.
  block.downsampleScale = BlockDownsampleScale(source.Popup(kParamInternalResolution, 1),
                                               source.Checkbox(kParamDynamicResolutionScaling),
                                               source.Slider(kParamDRSScale));
  // Fast Mode, and the hum at 50 Hz.
  if (source.Checkbox(kParamFastMode)) ApplyBlockFastMode(block);
  // Modes 2 and 3 both get the 10 percent rise, as refreshRate was clamped to 1..3 above.
  if (block.refreshRate != 1.0f) {
    block.humStrength *= 1.1f;
    block.humSpeed *= 1.1f;
  }
  // The tube physics, then the fit.
  block.halationThreshold = 50.0f;
  block.halationRadius = 100.0f;
  DeriveTubeParamsGPU(&block);
  // Sizes above INT32_MAX are cut first, so the conversion to int cannot turn them negative.
  ComputeFitScaleGPU(block, int(std::min<uint32_t>(width, INT32_MAX)), int(std::min<uint32_t>(height, INT32_MAX)));
  // Screen space.
  block.screenSpaceEnabled = 1.0f;
  block.ssRenderScale = 1.0f;
  block.ssOutputWidth = float(width);
  block.ssOutputHeight = float(height);
  if (params) {
    // A factor of zero or below counts as 1, which also keeps the divisions below defined.
    const float fx = params->inDownsampleFactorX > 0.0f ? params->inDownsampleFactorX : 1.0f;
    const float fy = params->inDownsampleFactorY > 0.0f ? params->inDownsampleFactorY : 1.0f;
    block.ssRenderScale = fx;
    // Scales back to the full size: 960 pixels at a factor of 0.5 give 1920. A factor above 1
    // would shrink the size, so the frame's own width is the lower limit.
    block.ssOutputWidth = std::max(float(width), float(width) / fx);
    block.ssOutputHeight = std::max(float(height), float(height) / fy);
  }
}

// timeValue and timeScale must be in the block beforehand, since the fit is computed for that
// moment.
void ComputeFitScaleGPU(KOVAGPUParams& block, int width, int height) {
  KOVARenderContext ctx = BlockGeometryContext(block, width, height);
  ctx.refreshRate = TruncFloatToInt32(block.refreshRate);
  ctx.pincushion = block.pincushion;
  ctx.magRipple = block.magRipple;
  // Set to 1 whatever block.fitScale holds, so a repeated call does not hand an earlier fit to the
  // computation.
  ctx.fitScale = 1.0;
  block.fitScale = SanitizeFitScale(FitScaleOfWarp(ctx, BlockSeconds(block.timeValue, block.timeScale)));
}

}  // namespace kova

/*
 * Turns the preview's parameter array into one GPU block, in stages that build on each other. A
 * stored preset above 1 is first applied to a private copy, and the parameter reads that follow
 * use that copy. The shared rules fill the block, then the preview corrects single values, scales
 * the faults, lays the block overrides of looks 2 to 15 on top and derives enable flags. Fast
 * mode, the glitch plan, the fit scale and the picture-level feedback come last and work on what
 * the earlier stages left.
 */
#include "presets/PreviewGPUParams.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/base/FloatToInt.h"
#include "engine/base/HostTime.h"
#include "engine/frame/KOVARenderContext.h"
#include "engine/frame/RenderContextBuild.h"
#include "engine/frame/SourceAnalysis.h"
#include "engine/stages/TubeGeometry.h"
#include "gpu/BlockDerivations.h"
#include "gpu/BlockFieldRules.h"
#include "gpu/BlockPresetOverrides.h"
#include "gpu/PreRenderSteps.h"
#include "presets/ApplyBuiltinPreset.h"
#include "presets/PreviewParamCopy.h"
#include "shell/ParamIndex.h"
#include "shell/ParamValues.h"

namespace kova {
namespace {

// The parameter array as a source of the block's field rules; an absent record
// reads as zeros.
class ArrayParams final : public BlockParamSource {
 public:
  // Only the pointer is kept, so the array must outlive this object.
  explicit ArrayParams(PF_ParamDef* const* params) : params_(params) {}
  float Slider(int32_t index) const override { return float(FloatParamOr(params_, index, 0.0)); }
  // The fallback argument is ignored: an absent popup reads 0, below the first item number, and
  // callers must cope with that.
  int32_t Popup(int32_t index, int32_t) const override {
    const PF_ParamDef* p = ParamAt(params_, index);
    return p ? p->u.pd.value : 0;
  }
  bool Checkbox(int32_t index) const override { return CheckboxParamOr(params_, index, false); }

 private:
  PF_ParamDef* const* params_;
};

// The fault strengths the glitch master scales.
constexpr int kMasterScaledFields[] = {
    BlockFieldIndex("tearStrength"),       BlockFieldIndex("tearDensity"),
    BlockFieldIndex("tearSpeed"),          BlockFieldIndex("humStrength"),
    BlockFieldIndex("humSpeed"),           BlockFieldIndex("rfStrength"),
    BlockFieldIndex("wireStrength"),       BlockFieldIndex("wireNoise"),
    BlockFieldIndex("wireDropouts"),       BlockFieldIndex("dotCrawlStrength"),
    BlockFieldIndex("dotCrawlSpeed"),      BlockFieldIndex("headSwitchStrength"),
    BlockFieldIndex("warpStrength"),       BlockFieldIndex("warpSpeed"),
    BlockFieldIndex("syncChewStrength"),   BlockFieldIndex("ifBarStrength"),
    BlockFieldIndex("ifBarSpeed"),         BlockFieldIndex("retraceLeakRate"),
    BlockFieldIndex("retraceLeakGain"),    BlockFieldIndex("voltageRippleStrength"),
    BlockFieldIndex("dropoutRate"),        BlockFieldIndex("dropoutDarken"),
};

// The field shift of the built-in looks 7..15, by preset.
struct PreviewFieldShift {
  int preset;
  float shift;
};
constexpr PreviewFieldShift kPreviewFieldShifts[] = {{7, 1.4f},  {8, 0.8f},  {9, 2.0f},  {10, 2.4f}, {11, 1.0f},
                                                     {12, 1.6f}, {13, 1.2f}, {14, 0.6f}, {15, 1.2f}};

// What the preview adds to the block overrides of presets 11, 12, 14 and 15.
void ApplyPreviewPresetExtras(int32_t preset, KOVAGPUParams& b) {
  switch (preset) {
    case 11: b.dotCrawlStrength = 50.0f; break;
    case 12:
      b.refreshRate = 2.0f;
      b.phaseError = 25.0f;
      break;
    case 14: b.phosphorEnable = 1.0f; break;
    case 15: b.blueScreenEnable = 1.0f; break;
    default: break;
  }
}

// The two ends can differ: ISO gain 0 becomes 1, not the low limit 0.5, while 12 becomes the high
// limit 8.
float HeldOrReplaced(float v, float low, float high, float below, float above) {
  if (v < low) return below;
  if (v > high) return above;
  return v;
}

// Refresh mode 0 (Auto) from the layer of parameter 0: 1 when it has no pixels.
int32_t PreviewRefreshMode(const ArrayParams& source, PF_ParamDef* const params[]) {
  const int32_t mode = RefreshModeOfItem(source.Popup(kParamRefreshRate, 1));
  if (mode != 0) return mode;
  const PF_ParamDef* layer = ParamAt(params, kParamInput);
  // Without a usable source picture there is nothing to detect from, so detection is skipped.
  if (!layer || !layer->u.ld.data || layer->u.ld.width <= 0 || layer->u.ld.height <= 0) return 1;
  const PF_EffectWorld& w = layer->u.ld;
  return DetectVideoStandard(&w, w.width, w.height,
                             SourceDepthOf(false, &w));
}


}  // namespace

void BuildPreviewGPUParams(const PF_InData* in_data, PF_ParamDef* const params[], int width, int height,
                           KOVAGPUParams* block) {
  if (!params || !block) return;
  const PF_ParamDef* preset_value = ParamAt(params, kParamPreset);
  const int32_t stored_preset = preset_value ? preset_value->u.pd.value : 0;
  // Declared outside the branch because `read` may point into the copy until the function ends.
  std::optional<PreviewParamCopy> copy;
  PF_ParamDef* const* read = params;
  if (stored_preset > 1) {
    copy.emplace(params);
    ApplyBuiltinPreset(copy->params(), stored_preset);
    read = copy->params();
  }
  const ArrayParams source(read);
  KOVAGPUParams& b = *block;
  b = KOVAGPUParams{};
  FillBlockByRules(source, b);
  FillSharedDerivedFields(source, b);

  b.scanOpacity = b.scanOpacityN = source.Slider(kParamScanlineOpacity) * 0.01f;
  // The slider is a percentage on top of unity: 15 gives 1.15.
  b.gainMul = source.Slider(kParamGain) * 0.01f + 1.0f;

  b.timeValue = in_data ? float(in_data->current_time) : 0.0f;
  // A missing host record or a zero scale becomes 1, so BlockSeconds is never handed a zero scale.
  b.timeScale = (in_data && in_data->time_scale != 0) ? float(in_data->time_scale) : 1.0f;
  b.time = BlockSeconds(b.timeValue, b.timeScale);
  b.frameMs = FrameMsOf(in_data);
  b.refreshRate = float(PreviewRefreshMode(source, read));

  const PF_ParamDef* colour = ParamAt(read, kParamColor);
  const PF_Pixel tint = colour ? colour->u.cd.value : PF_Pixel{};
  b.tintR = tint.red / 255.0f;
  b.tintG = tint.green / 255.0f;
  b.tintB = tint.blue / 255.0f;

  b.isoGain = HeldOrReplaced(b.isoGain, 0.5f, 8.0f, 1.0f, 8.0f);
  b.exposureCompEV = std::clamp(b.exposureCompEV, -2.0f, 2.0f);
  b.wbKelvin = HeldOrReplaced(b.wbKelvin, 2500.0f, 8000.0f, 6500.0f, 8000.0f);
  b.sensorNoise = std::clamp(b.sensorNoise, 0.0f, 100.0f);
  // Undoes the popup's offset: item 3 means two wires, and an absent record gives -1, held to 0.
  b.tieWireCount = float(std::clamp(source.Popup(kParamTieWireCount, 1) - 1, 0, 3));

  // Only stored preset 1 is scaled: intensity 40 multiplies each listed fault by 0.4. Other
  // presets keep their strengths.
  const float master = stored_preset == 1 ? b.glitchIntensity / 100.0f : 1.0f;
  for (int field : kMasterScaledFields)
    SetKOVAGPUParamsValue(b, size_t(field), KOVAGPUParamsValue(b, size_t(field)) * master);
  // Must follow the scaling, since a master of 0 has to switch RF off too.
  b.rfEnabled = b.rfStrength > 0.0001f ? 1.0f : 0.0f;

  b.hasRefLayer = b.edgeMapEnable = b.edgeMapStrength = 0.0f;
  b.screenSpaceEnabled = b.ssRenderScale = b.ssOutputWidth = b.ssOutputHeight = 0.0f;
  b.ssOffsetX = b.ssOffsetY = 0.0f;

  b.halationThreshold = 50.0f;
  b.halationRadius = 100.0f;
  DeriveTubeParamsGPU(&b);

  // This tests the rate from the parameters, before the overrides below. The 2 that look 12 gets
  // there does not trigger the raise; a hum strength of 50 becomes 55 only if the rate was already
  // different from 1.
  if (std::round(b.refreshRate) != 1.0f) {
    b.humStrength *= 1.1f;
    b.humSpeed *= 1.1f;
  }
  if (stored_preset >= 2 && stored_preset <= 15) {
    ApplyBlockPresetOverrides(stored_preset, b);
    ApplyPreviewPresetExtras(stored_preset, b);
  }

  // Clears these fields after the overrides, so only the values set just below count.
  b.ghostStrength = b.ghostOffX = b.ghostOffY = 0.0f;
  b.sparkleRate = b.sparkleGain = 0.0f;
  b.fieldShift = 0.0f;
  for (const PreviewFieldShift& f : kPreviewFieldShifts)
    if (f.preset == stored_preset) b.fieldShift = f.shift;
  if (stored_preset == 10) {
    b.sparkleRate = 0.4f;
    b.sparkleGain = 0.03f;
  }
  // The flags are derived once the amounts are final: look 10 has shift 2.4, rate 0.4 and gain
  // 0.03, so both effects are on.
  b.fieldShiftEnabled = std::fabs(b.fieldShift) > 0.0001f ? 1.0f : 0.0f;
  b.ghostEnabled = 0.0f;
  b.sparkleEnabled = (b.sparkleRate > 0.0001f && b.sparkleGain > 0.0001f) ? 1.0f : 0.0f;

  ApplyFastMode(source, b);
  PlanGlitchEvent(&b);
  // Needs the finished geometry fields, so later changes to them would leave the scale stale.
  b.fitScale = SanitizeFitScale(ComputeFitScale(BlockGeometryContext(b, width, height)));
  // The level must be in the block before the feedback step receives it.
  b.apl = 0.25f;
  ApplyAPLFeedbackIn<double>(&b);
}

}  // namespace kova

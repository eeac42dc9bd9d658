/*
 * Puts a fixed list of parameters back to neutral values in an array the preview owns. The list
 * says which parameters, and the parameter table says how each is stored and what its default is.
 * Parameters outside the list keep what they had, so a look must be applied after this reset, or
 * its values for listed parameters would be lost.
 */
#include "presets/PreviewBaseReset.h"

#include <iterator>

#include "engine/base/FloatToInt.h"
#include "shell/ParamTable.h"

namespace kova {
namespace {

// The parameters set back to their declared defaults; "Color" is the one
// exception, see kPreviewColor.
// clang-format off
constexpr KOVAParamIndex kPreviewBaseParams[] = {
    kParamColor, kParamColorTemperature,
    kParamGlassReflectivity, kParamGlassTilt,
    kParamHorizontalLinearity, kParamVerticalLinearity, kParamBarrelPincushion, kParamKeystoneHorizontal,
    kParamKeystoneVertical, kParamScreenRotation,
    kParamScreenMask, kParamMaskShape, kParamMaskSoftness, kParamMaskScale, kParamMaskMode, kParamMaskResamplingHQ,
    kParamOverscan, kParamBackgroundMode, kParamHBlank, kParamVBlank,
    kParamInternalResolution, kParamDynamicResolutionScaling, kParamDRSScale, kParamCalibrateMaskFromContent,
    kParamResetCalibration, kParamFastMode,
    kParamCameraShutter, kParamShutterType,
    kParamReadoutTime, kParamShutterPhase, kParamShutterStrength, kParamShutterFlicker, kParamISOGain,
    kParamSensorNoise, kParamWhiteBalance, kParamExposureCompensation,
    kParamSignalLoss, kParamBlueScreenOnSignalLoss, kParamGlitchIntensity, kParamDeGauss, kParamGlitchTimeJitter,
    kParamBadWireStrength, kParamWireNoise, kParamWireLooseContact, kParamWireFluctuationSpeed, kParamWireSeed,
    kParamSyncTearDensity, kParamSyncTearSpeed, kParamRollSpeed, kParamSyncEdgeChewStrength, kParamSyncEdgeWidth,
    kParamRippleFrequency, kParamRippleSpeed, kParamRFFrequency, kParamRFAngle,
    kParamMainsHumBarsStrength, kParamMainsHumBarsFrequency, kParamMainsHumBarsSpeed,
    kParamDotCrawlFrequency, kParamDotCrawlSpeed, kParamHeadSwitchNoise, kParamHeadSwitchHeight, kParamWarpStrength,
    kParamWarpFrequencyY, kParamWarpSpeed, kParamWarpStripesX,
    kParamRetraceLeakRate, kParamRetraceLeakGain, kParamSignalDecodingStandard, kParamCombFilterQuality,
    kParamYCDelay, kParamPhaseError, kParamLuminanceBreathing,
    kParamBendMode, kParamBendAmount, kParamDCBias, kParamFrequencyScramble, kParamBendPattern, kParamFeedbackDecay,
    kParamBendFrequency, kParamBendSpeed,
    kParamPowerMode, kParamPowerProgress, kParamWarmUpGlow, kParamCollapseStyle, kParamStaticOnNoSignal,
};
// clang-format on
static_assert(std::size(kPreviewBaseParams) == 86);

// Full white and opaque, where the declared default has red 128.
constexpr PF_Pixel kPreviewColor{255, 255, 255, 255};

}  // namespace

// The array must hold a slot for every parameter in table order, because the listed indices are
// used without a range check.
void ResetPreviewBaseParams(PF_ParamDef* const params[]) {
  if (!params) return;
  for (KOVAParamIndex index : kPreviewBaseParams) {
    PF_ParamDef* p = params[index];
    if (!p) continue;
    // The kind comes from the table and not from the record, and it picks the union member written
    // below.
    const ParamRow& row = ParamRowAt(index);
    switch (row.kind) {
      // Sliders take the row's CurrentValue(), whereas popups and checkboxes take default_value
      // cut to a whole number.
      case ParamKind::kFloat: p->u.fs_d.value = row.CurrentValue(); break;
      case ParamKind::kPopup: p->u.pd.value = TruncToInt32(row.default_value); break;
      case ParamKind::kCheckbox: p->u.bd.value = TruncToInt32(row.default_value); break;
      // The row's own default is passed over here, so the preview starts from an untinted picture.
      case ParamKind::kColor: p->u.cd.value = kPreviewColor; break;
      // Other kinds have no value to restore and stay as they are.
      default: break;
    }
  }
}

}  // namespace kova

#include "presets/BuiltinLooks.h"

#include "presets/PresetNameList.h"

namespace kova {
namespace {

// One block per look, in number order, its values in the look's own order.
// Popups hold item numbers, checkboxes 0/1; "Color" holds only the channels the
// look sets. Several values lie beyond their slider's range on purpose.
// clang-format off
constexpr LookEntry kLook2[] = {
    {kParamCRTCurvature, 15}, {kParamMaskSharpness, 0.15}, {kParamColorTemperature, 3}, {kParamSignalNoise, 8},
    {kParamBlackLevel, 6}, {kParamScanlineOpacity, 85}, {kParamBloom, 15}, {kParamGlow, 10},
    {kParamBeamSpreadGain, 25}, {kParamHalation, 18}, {kParamRinging, 10}, {kParamBarrelPincushion, 5},
    {kParamConnectionType, 1}, {kParamDynamicFocus, 20}, {kParamAstigmatism, 20}, {kParamChromaticAberration, 1.5},
    {kParamOverscan, 5}, {kParamInterlaceMode, 3}, {kParamCornerBlur, 15}, {kParamFocusBreathing, 15},
    {kParamPincushion, 8}, {kParamGridBiasDrift, 8}, {kParamTubeAging, 12}, {kParamDynamicGamma, 10},
    {kParamChannelSag, 6},
};

constexpr LookEntry kLook4[] = {
    {kParamMaskType, 3}, {kParamMaskPitch, 5}, {kParamGain, 19.999999999999996}, {kParamColorTemperature, 1},
    {kParamBlackLevel, 5}, {kParamScanlineThickness, 1.4}, {kParamScanlineOpacity, 95}, {kParamBloom, 25},
    {kParamGlow, 15}, {kParamBeamSpreadGain, 40}, {kParamHalation, 22}, {kParamRinging, 8}, {kParamBurnIn, 18},
    {kParamConnectionType, 4}, {kParamDynamicFocus, 12}, {kParamAstigmatism, 15}, {kParamOverscan, 4},
    {kParamCornerBlur, 10}, {kParamFocusBreathing, 20}, {kParamPhosphorUnevenness, 15}, {kParamBeamDiffraction, 8},
    {kParamTubeAging, 25},
};

constexpr LookEntry kLook12[] = {
    {kParamRefreshRate, 3},
};

constexpr LookEntry kLook13[] = {
    {kParamColor, Blue(0.2)},
};

constexpr LookEntry kLook14[] = {
    {kParamBlackLevel, 3}, {kParamHalation, 15}, {kParamPhosphorPersistence, 80},
    {kParamPhosphorPersistenceEnable, 1}, {kParamDecayR, 200}, {kParamDecayG, 200}, {kParamDecayB, 200},
};

constexpr LookEntry kLook15[] = {
    {kParamSignalNoise, 20}, {kParamBlackLevel, 8}, {kParamSignalLoss, 100}, {kParamBlueScreenOnSignalLoss, 1},
};

constexpr LookEntry kLook16[] = {
    {kParamCRTCurvature, 6}, {kParamMaskType, 2}, {kParamMaskPitch, 2.3}, {kParamMaskSharpness, 0.3},
    {kParamColorBleed, 5}, {kParamVignette, 8}, {kParamSignalNoise, 1}, {kParamBlackLevel, 1.5},
    {kParamScanlineThickness, 1.05}, {kParamScanlineOpacity, 92}, {kParamBloom, 3}, {kParamGlow, 2},
    {kParamPeaking, 35}, {kParamBeamSpreadGain, 8}, {kParamHalation, 5}, {kParamRinging, 4},
    {kParamConnectionType, 4}, {kParamDynamicFocus, 2}, {kParamTieWireCount, 3}, {kParamTieWireDarkness, 6},
    {kParamInterlaceMode, 2}, {kParamCornerBlur, 4}, {kParamQualityPreset, 3}, {kParamFocusBreathing, 2},
    {kParamPincushion, 2},
};

constexpr LookEntry kLook67[] = {
    {kParamCRTCurvature, 18}, {kParamMaskPitch, 3.8}, {kParamMaskSharpness, 0.24}, {kParamColorBleed, 20},
    {kParamVignette, 14}, {kParamSignalNoise, 12}, {kParamScanlineThickness, 1.2}, {kParamScanlineOpacity, 80},
    {kParamGlow, 7}, {kParamPeaking, 12}, {kParamSignalLoss, 20}, {kParamGlitchIntensity, 20},
    {kParamGlitchTimeJitter, 1}, {kParamPowerRippleStrength, 15}, {kParamRippleFrequency, 0.9},
    {kParamRippleSpeed, 0.6}, {kParamBendMode, 2}, {kParamBendAmount, 65}, {kParamDCBias, 10},
    {kParamFrequencyScramble, 8}, {kParamBendPattern, 5}, {kParamFeedbackDecay, 10}, {kParamBendFrequency, 1},
    {kParamBendSpeed, 1},
};

constexpr LookEntry kLook72[] = {
    {kParamCRTCurvature, 8}, {kParamMaskType, 2}, {kParamMaskPitch, 2.7}, {kParamMaskSharpness, 0.3},
    {kParamColorTemperature, 3}, {kParamColorBleed, 9}, {kParamVignette, 8}, {kParamSignalNoise, 5},
    {kParamScanlineThickness, 1.1}, {kParamScanlineOpacity, 86}, {kParamBloom, 6}, {kParamGlow, 4},
    {kParamPeaking, 35}, {kParamBeamSpreadGain, 20}, {kParamConnectionType, 3}, {kParamDynamicFocus, 8},
    {kParamOverscan, 4},
};

constexpr LookEntry kLook80[] = {
    {kParamMaskPitch, 4.8}, {kParamMaskSharpness, 0.16}, {kParamColorTemperature, 1}, {kParamColorBleed, 40},
    {kParamVignette, 30}, {kParamSignalNoise, 60}, {kParamScanlineThickness, 1.35}, {kParamScanlineOpacity, 65},
    {kParamBloom, 30}, {kParamGlow, 20}, {kParamPeaking, 2}, {kParamHorizontalLinearity, 4},
    {kParamBarrelPincushion, 6}, {kParamConnectionType, 1}, {kParamDynamicFocus, 20}, {kParamChromaticAberration, 2},
    {kParamFringeStrength, 12}, {kParamOverscan, 6}, {kParamSignalLoss, 25}, {kParamGlitchIntensity, 30},
    {kParamDeGauss, 20}, {kParamGlitchTimeJitter, 2}, {kParamBadWireStrength, 70}, {kParamWireNoise, 50},
    {kParamWireLooseContact, 60}, {kParamWireFluctuationSpeed, 95}, {kParamSyncTearStrength, 15},
    {kParamSyncTearDensity, 12}, {kParamSyncTearSpeed, 4}, {kParamPowerRippleStrength, 30},
    {kParamRippleFrequency, 0.6}, {kParamRippleSpeed, 0.7}, {kParamRFStrength, 50}, {kParamRFFrequency, 25},
    {kParamRFAngle, 30}, {kParamMainsHumBarsStrength, 45}, {kParamMainsHumBarsFrequency, 4},
    {kParamMainsHumBarsSpeed, 1.5}, {kParamDotCrawlStrength, 60}, {kParamDotCrawlFrequency, 3.5},
    {kParamDotCrawlSpeed, 1.8}, {kParamHeadSwitchNoise, 50}, {kParamHeadSwitchHeight, 30}, {kParamWarpStrength, 15},
    {kParamWarpFrequencyY, 4}, {kParamWarpSpeed, 1.5}, {kParamWarpStripesX, 18},
};

constexpr LookEntry kLook86[] = {
    {kParamCRTCurvature, 6}, {kParamMaskType, 3}, {kParamMaskPitch, 5}, {kParamMaskSharpness, 0.26},
    {kParamColorBleed, 6}, {kParamVignette, 6}, {kParamSignalNoise, 2}, {kParamScanlineThickness, 1.4},
    {kParamScanlineOpacity, 96}, {kParamBloom, 26}, {kParamGlow, 18}, {kParamPeaking, 8}, {kParamBeamSpreadGain, 45},
    {kParamPhosphorPersistence, 90}, {kParamPhosphorPersistenceEnable, 1}, {kParamDecayR, 280}, {kParamDecayG, 260},
    {kParamDecayB, 300}, {kParamAfterglowGain, 35}, {kParamConnectionType, 4}, {kParamDynamicFocus, 8},
    {kParamQualityPreset, 3},
};

constexpr LookEntry kLook88[] = {
    {kParamCRTCurvature, 5}, {kParamMaskType, 2}, {kParamMaskPitch, 2.4}, {kParamMaskSharpness, 0.3},
    {kParamColorBleed, 4}, {kParamVignette, 10}, {kParamSignalNoise, 1.5}, {kParamScanlineThickness, 1.06},
    {kParamBloom, 4}, {kParamGlow, 3}, {kParamPeaking, 32}, {kParamGlassDirt, 6}, {kParamGlassScratches, 8},
    {kParamScreenReflection, 55}, {kParamScreenGlare, 25}, {kParamGlassReflectivity, 12}, {kParamConnectionType, 4},
    {kParamQualityPreset, 3},
};

constexpr LookEntry kLook89[] = {
    {kParamCRTCurvature, 8}, {kParamMaskType, 2}, {kParamMaskPitch, 2.6}, {kParamMaskSharpness, 0.28},
    {kParamColorBleed, 6}, {kParamVignette, 10}, {kParamSignalNoise, 3}, {kParamScanlineThickness, 1.1},
    {kParamScanlineOpacity, 86}, {kParamBloom, 8}, {kParamPeaking, 26}, {kParamConnectionType, 4},
    {kParamQualityPreset, 3}, {kParamCameraShutter, 1}, {kParamShutterType, 2}, {kParamShutterSpeed, 4},
    {kParamReadoutTime, 14}, {kParamShutterPhase, 0}, {kParamShutterStrength, 65}, {kParamShutterFlicker, 10},
};

constexpr LookEntry kLook94[] = {
    {kParamCRTCurvature, 14}, {kParamMaskPitch, 3.9}, {kParamMaskSharpness, 0.24}, {kParamColorBleed, 30},
    {kParamVignette, 10}, {kParamSignalNoise, 8}, {kParamScanlineThickness, 1.18}, {kParamScanlineOpacity, 82},
    {kParamBloom, 18}, {kParamGlow, 12}, {kParamPeaking, 10}, {kParamDiffusion, 35}, {kParamQualityPreset, 3},
    {kParamDotCrawlStrength, 20}, {kParamDotCrawlFrequency, 2.2}, {kParamDotCrawlSpeed, 0.9}, {kParamPhaseError, 22},
};

constexpr LookEntry kLook97[] = {
    {kParamCRTCurvature, 8}, {kParamMaskType, 2}, {kParamMaskPitch, 2.7}, {kParamMaskSharpness, 0.3},
    {kParamColor, Rgb(0.55, 1, 0.58)}, {kParamColorTemperature, 1}, {kParamColorBleed, 3}, {kParamVignette, 10},
    {kParamSignalNoise, 2}, {kParamScanlineThickness, 1.15}, {kParamScanlineOpacity, 88}, {kParamBloom, 9},
    {kParamGlow, 6}, {kParamPeaking, 20}, {kParamPhosphorPersistence, 90}, {kParamPhosphorPersistenceEnable, 1},
    {kParamDecayR, 320}, {kParamDecayG, 280}, {kParamDecayB, 240}, {kParamAfterglowGain, 35},
    {kParamConnectionType, 4}, {kParamQualityPreset, 3},
};

constexpr LookEntry kLook98[] = {
    {kParamCRTCurvature, 10}, {kParamMaskPitch, 3.6}, {kParamMaskSharpness, 0.26},
    {kParamColor, Rgb(0.85, 0.92, 1.05)}, {kParamColorBleed, 2}, {kParamVignette, 18}, {kParamSignalNoise, 12},
    {kParamScanlineThickness, 1.3}, {kParamScanlineOpacity, 84}, {kParamBloom, 4}, {kParamGlow, 2},
    {kParamPeaking, 22}, {kParamQualityPreset, 3},
};

constexpr LookEntry kLook105[] = {
    {kParamCRTCurvature, 2}, {kParamMaskType, 2}, {kParamMaskPitch, 2}, {kParamMaskSharpness, 0.4},
    {kParamColorBleed, 0.8}, {kParamVignette, 3}, {kParamSignalNoise, 0.2}, {kParamBlackLevel, 1},
    {kParamScanlineThickness, 1.7}, {kParamScanlineOpacity, 98}, {kParamBloom, 1.5}, {kParamGlow, 0.5},
    {kParamPeaking, 85}, {kParamBeamSpreadGain, 6}, {kParamHalation, 4}, {kParamRinging, 3},
    {kParamConnectionType, 4}, {kParamDynamicFocus, 1}, {kParamTieWireCount, 4}, {kParamTieWireDarkness, 4},
    {kParamInterlaceMode, 2}, {kParamCornerBlur, 3}, {kParamQualityPreset, 3}, {kParamFocusBreathing, 1.5},
    {kParamPincushion, 1},
};

constexpr LookEntry kLook107[] = {
    {kParamCRTCurvature, 10}, {kParamMaskType, 2}, {kParamMaskPitch, 3}, {kParamMaskSharpness, 0.3}, {kParamGain, 25},
    {kParamColorBleed, 2}, {kParamVignette, 15}, {kParamSignalNoise, 1}, {kParamBlackLevel, 4},
    {kParamScanlineThickness, 1.5}, {kParamScanlineOpacity, 94}, {kParamBloom, 18}, {kParamGlow, 12},
    {kParamPeaking, 35}, {kParamBeamSpreadGain, 35}, {kParamHalation, 15}, {kParamRinging, 6}, {kParamBurnIn, 12},
    {kParamConnectionType, 4}, {kParamDynamicFocus, 8}, {kParamOverscan, 3}, {kParamCornerBlur, 8},
    {kParamFocusBreathing, 18}, {kParamPhosphorUnevenness, 12}, {kParamPincushion, 5}, {kParamBeamDiffraction, 6},
    {kParamTubeAging, 20},
};

constexpr LookEntry kLook129[] = {
    {kParamCRTCurvature, 15}, {kParamMaskPitch, 5}, {kParamColorTemperature, 1}, {kParamColorBleed, 28},
    {kParamVignette, 20}, {kParamSignalNoise, 22}, {kParamScanlineOpacity, 68}, {kParamBloom, 14}, {kParamGlow, 8},
    {kParamDropoutRate, 18}, {kParamDropoutDarken, 60}, {kParamWarpStrength, 5}, {kParamWarpSpeed, 0.5},
};

constexpr LookEntry kLook130[] = {
    {kParamCRTCurvature, 18}, {kParamColorBleed, 15}, {kParamVignette, 14}, {kParamSignalNoise, 6},
    {kParamScanlineOpacity, 80}, {kParamBloom, 12}, {kParamGlow, 8}, {kParamDynamicFocus, 15},
    {kParamChromaticAberration, 2}, {kParamConvergence, 1}, {kParamConvergenceStrength, 35},
    {kParamConvergenceAngle, 15}, {kParamDeGauss, 45}, {kParamPincushion, 8}, {kParamMagneticRipple, 40},
};

constexpr LookEntry kLook131[] = {
    {kParamCRTCurvature, 15}, {kParamColorBleed, 12}, {kParamVignette, 12}, {kParamSignalNoise, 8},
    {kParamScanlineOpacity, 80}, {kParamBloom, 15}, {kParamGlow, 10}, {kParamVoltageRippleStrength, 40},
    {kParamVoltageRippleFrequency, 2}, {kParamVoltageSagCoupling, 25}, {kParamLuminanceBreathing, 30},
    {kParamGridBiasDrift, 18}, {kParamMagneticRipple, 12}, {kParamDynamicGamma, 15}, {kParamChannelSag, 18},
};

constexpr LookEntry kLook133[] = {
    {kParamCRTCurvature, 25}, {kParamColorBleed, 18}, {kParamVignette, 30}, {kParamSignalNoise, 15},
    {kParamScanlineOpacity, 75}, {kParamBloom, 30}, {kParamGlow, 20}, {kParamVerticalLinearity, 15},
    {kParamBarrelPincushion, 20}, {kParamDynamicFocus, 30}, {kParamVoltageRippleStrength, 30},
    {kParamVoltageRippleFrequency, 1}, {kParamRetraceLeakRate, 25}, {kParamRetraceLeakGain, 40},
    {kParamLuminanceBreathing, 50}, {kParamFocusBreathing, 35}, {kParamGridBiasDrift, 25},
    {kParamBeamDiffraction, 12}, {kParamTubeAging, 12}, {kParamMagneticRipple, 10},
};

constexpr LookEntry kLook136[] = {
    {kParamCRTCurvature, 15}, {kParamColorBleed, 20}, {kParamVignette, 14}, {kParamSignalNoise, 12},
    {kParamScanlineOpacity, 78}, {kParamBloom, 12}, {kParamGlow, 8}, {kParamHorizontalLinearity, 12},
    {kParamSyncTearStrength, 25}, {kParamSyncTearDensity, 8}, {kParamSyncTearSpeed, 4},
    {kParamSyncEdgeChewStrength, 30}, {kParamSyncEdgeWidth, 50},
};

constexpr LookEntry kLook137[] = {
    {kParamCRTCurvature, 15}, {kParamColorBleed, 15}, {kParamVignette, 14}, {kParamSignalNoise, 10},
    {kParamScanlineOpacity, 78}, {kParamBloom, 12}, {kParamGlow, 8}, {kParamVerticalLinearity, 10},
    {kParamScanlineJitterAmount, 2}, {kParamScanlineJitterFrequency, 0.4}, {kParamRollSpeed, 3.5},
    {kParamRetraceLeakRate, 15}, {kParamRetraceLeakGain, 25}, {kParamVerticalBandwidth, 8}, {kParamMagneticRipple, 6},
};

constexpr LookEntry kLook148[] = {
    {kParamCRTCurvature, 5}, {kParamMaskSharpness, 0.16}, {kParamTemporalPosterize, 8}, {kParamColorTemperature, 3},
    {kParamColorBleed, 8}, {kParamVignette, 18}, {kParamSignalNoise, 16}, {kParamScanlineThickness, 1.25},
    {kParamScanlineOpacity, 76}, {kParamBloom, 5}, {kParamGlow, 2}, {kParamPeaking, 10}, {kParamDynamicFocus, 20},
    {kParamScanlineJitterAmount, 0.5}, {kParamDropoutRate, 4}, {kParamDropoutDarken, 25}, {kParamOverscan, 8},
    {kParamFocusBreathing, 15}, {kParamPhosphorUnevenness, 10}, {kParamTubeAging, 30},
};
// clang-format on

constexpr BuiltinLook kLooks[] = {
    {2, kLook2}, {4, kLook4}, {12, kLook12}, {13, kLook13}, {14, kLook14},
    {15, kLook15}, {16, kLook16}, {67, kLook67}, {72, kLook72}, {80, kLook80},
    {86, kLook86}, {88, kLook88}, {89, kLook89}, {94, kLook94}, {97, kLook97},
    {98, kLook98}, {105, kLook105}, {107, kLook107}, {129, kLook129}, {130, kLook130},
    {131, kLook131}, {133, kLook133}, {136, kLook136}, {137, kLook137}, {148, kLook148},
};

constexpr bool LooksWellFormed() {
  int previous = kPresetCustom;
  for (const BuiltinLook& look : kLooks) {
    if (look.number <= previous || look.number > kPresetCount) return false;
    if (!LookEntriesWellFormed(look.entries)) return false;
    previous = look.number;
  }
  return true;
}
static_assert(LooksWellFormed(), "looks in rising number order within 2..151, entries well formed");

}  // namespace

std::span<const BuiltinLook> BuiltinLooks() { return kLooks; }

const BuiltinLook* FindBuiltinLook(int number) {
  for (const BuiltinLook& look : kLooks)
    if (look.number == number) return &look;
  return nullptr;
}

}  // namespace kova

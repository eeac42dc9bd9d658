/*
 * Holds two constant tables of parameter and value pairs and hands them out as read-only spans.
 * Neither table touches a parameter array; whoever takes the spans does the writing. The tables
 * share six parameters, signal loss, the blue screen, and the sync tear, power ripple, RF and dot
 * crawl strengths, and both give them 0, so the result for these does not depend on which table is
 * written last. A change to one of the six in a single table would make the order matter.
 */
#include "presets/PresetResets.h"

#include <iterator>

namespace kova {
namespace {

// Several base values differ from the declared defaults (Mask Type 1, Color red
// 255, Beam Spread Gain 0, Power Progress 0 ...). Scanline Thickness is the
// single-precision 1.1 widened to double, not the double 1.1.
// clang-format off
constexpr LookEntry kCommonReset[] = {
    {kParamCRTCurvature, 40}, {kParamMaskType, 1}, {kParamMaskPitch, 4}, {kParamMaskSharpness, 0.2}, {kParamGain, 15},
    {kParamColor, Rgb(1, 1, 1)}, {kParamColorTemperature, 2}, {kParamColorBleed, 0}, {kParamVignette, 25},
    {kParamSignalNoise, 4}, {kParamBlackLevel, 0}, {kParamScanlineThickness, double(1.1f)},
    {kParamScanlineOpacity, 90}, {kParamBloom, 10}, {kParamGlow, 5}, {kParamPeaking, 0}, {kParamBeamSpreadGain, 0},
    {kParamHalation, 0}, {kParamRinging, 0}, {kParamDiffusion, 15}, {kParamPhosphorPersistenceEnable, 0},
    {kParamBurnIn, 0}, {kParamHorizontalLinearity, 0}, {kParamVerticalLinearity, 0}, {kParamBarrelPincushion, 0},
    {kParamRefreshRate, 1}, {kParamConnectionType, 2}, {kParamDynamicFocus, 0}, {kParamAstigmatism, 0},
    {kParamChromaticAberration, 0}, {kParamScanlineJitterAmount, 0}, {kParamDropoutRate, 0}, {kParamDropoutDarken, 0},
    {kParamFringeStrength, 0}, {kParamScreenMask, 0}, {kParamMaskShape, 1}, {kParamMaskSoftness, 0},
    {kParamMaskScale, 100}, {kParamMaskMode, 2}, {kParamMaskResamplingHQ, 1}, {kParamOverscan, 0},
    {kParamInterlaceMode, 1}, {kParamCornerBlur, 0}, {kParamQualityPreset, 2}, {kParamSignalLoss, 0},
    {kParamBlueScreenOnSignalLoss, 0}, {kParamSyncTearStrength, 0}, {kParamPowerRippleStrength, 0},
    {kParamRFStrength, 0}, {kParamDotCrawlStrength, 0}, {kParamFocusBreathing, 0}, {kParamVerticalBandwidth, 0},
    {kParamPhosphorUnevenness, 0}, {kParamPincushion, 0}, {kParamGridBiasDrift, 0}, {kParamBeamDiffraction, 0},
    {kParamTubeAging, 0}, {kParamMagneticRipple, 0}, {kParamDynamicGamma, 0}, {kParamChannelSag, 0},
    {kParamPowerMode, 1}, {kParamPowerProgress, 0}, {kParamWarmUpGlow, 0}, {kParamCollapseStyle, 1},
    {kParamStaticOnNoSignal, 50},
};

// Faults are switched off through their strengths, while several frequencies and speeds keep
// usable values: RF strength is 0 but its frequency stays 12 and its angle 20. A look can
// therefore raise a strength alone and still get a defined pattern.
constexpr LookEntry kExtendedReset[] = {
    {kParamSignalLoss, 0}, {kParamBlueScreenOnSignalLoss, 0}, {kParamGlitchIntensity, 0}, {kParamDeGauss, 0},
    {kParamGlitchTimeJitter, 0}, {kParamAudioReactive, 0}, {kParamBadWireStrength, 0}, {kParamWireNoise, 0},
    {kParamWireLooseContact, 0}, {kParamWireFluctuationSpeed, 50}, {kParamWireSeed, 0}, {kParamSyncTearStrength, 0},
    {kParamSyncTearDensity, 0}, {kParamSyncTearSpeed, 0}, {kParamRollSpeed, 0}, {kParamSyncEdgeChewStrength, 0},
    {kParamSyncEdgeWidth, 0}, {kParamPowerRippleStrength, 0}, {kParamRippleFrequency, 1}, {kParamRippleSpeed, 0.5},
    {kParamRFStrength, 0}, {kParamRFFrequency, 12}, {kParamRFAngle, 20}, {kParamMainsHumBarsStrength, 0},
    {kParamMainsHumBarsFrequency, 2.5}, {kParamMainsHumBarsSpeed, 0.9}, {kParamDotCrawlStrength, 0},
    {kParamDotCrawlFrequency, 3}, {kParamDotCrawlSpeed, 1}, {kParamHeadSwitchNoise, 0}, {kParamHeadSwitchHeight, 10},
    {kParamWarpStrength, 0}, {kParamWarpFrequencyY, 3}, {kParamWarpSpeed, 1}, {kParamWarpStripesX, 12},
};
// clang-format on

static_assert(std::size(kCommonReset) == 65 && std::size(kExtendedReset) == 35);
// Both checks run while compiling, so a malformed entry or a changed entry count stops the build.
// Adding or removing an entry means updating the count above as well.
static_assert(LookEntriesWellFormed(kCommonReset) && LookEntriesWellFormed(kExtendedReset));

}  // namespace

// The span points into a table that lives as long as the program, so callers may keep it and own
// nothing.
std::span<const LookEntry> CommonResetEntries() { return kCommonReset; }
// The length travels with the span, so callers that loop over it need no count of their own.
std::span<const LookEntry> ExtendedResetEntries() { return kExtendedReset; }

}  // namespace kova

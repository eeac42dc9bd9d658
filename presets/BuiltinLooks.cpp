/*
 * Stores the values of the built-in looks as constant arrays and hands them out through an index
 * that pairs each look number with its entry list. An entry joins a parameter id to a number, or
 * to a colour that carries its own channel flags. A look lists what it puts on top of the base
 * values that ApplyBuiltinPreset writes first, so a parameter missing from a list isn't zero but
 * whatever the earlier passes left. The index is checked while compiling, so a misplaced number
 * stops the build, and at run time the data is only read.
 */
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

// Looks up to 15 go out after the common base alone, so a glitch-group value that this list
// doesn't name stays as it was before the look was applied.
constexpr LookEntry kLook3[] = {
    {kParamCRTCurvature, 5}, {kParamMaskType, 2}, {kParamMaskPitch, 3}, {kParamMaskSharpness, 0.25},
    {kParamBlackLevel, 3}, {kParamScanlineOpacity, 92}, {kParamBloom, 5}, {kParamGlow, 3}, {kParamPeaking, 20},
    {kParamBeamSpreadGain, 7}, {kParamHalation, 12}, {kParamRinging, 14}, {kParamConnectionType, 3},
    {kParamDynamicFocus, 6}, {kParamAstigmatism, 5}, {kParamOverscan, 3}, {kParamInterlaceMode, 2},
    {kParamCornerBlur, 8}, {kParamFocusBreathing, 6}, {kParamPincushion, 3}, {kParamTubeAging, 6},
};

// The gain literal is the double next below 20, so it doesn't compare equal to the plain 20 of
// kLook63, and cutting it to a whole number would give 19.
constexpr LookEntry kLook4[] = {
    {kParamMaskType, 3}, {kParamMaskPitch, 5}, {kParamGain, 19.999999999999996}, {kParamColorTemperature, 1},
    {kParamBlackLevel, 5}, {kParamScanlineThickness, 1.4}, {kParamScanlineOpacity, 95}, {kParamBloom, 25},
    {kParamGlow, 15}, {kParamBeamSpreadGain, 40}, {kParamHalation, 22}, {kParamRinging, 8}, {kParamBurnIn, 18},
    {kParamConnectionType, 4}, {kParamDynamicFocus, 12}, {kParamAstigmatism, 15}, {kParamOverscan, 4},
    {kParamCornerBlur, 10}, {kParamFocusBreathing, 20}, {kParamPhosphorUnevenness, 15}, {kParamBeamDiffraction, 8},
    {kParamTubeAging, 25},
};

// Overscan is -3 here, while the three lists above have 5, 3 and 4. The sign is part of the value,
// so a check that expects entries of 0 or more would be wrong for this table.
constexpr LookEntry kLook5[] = {
    {kParamCRTCurvature, 2}, {kParamMaskType, 2}, {kParamMaskPitch, 2.5}, {kParamMaskSharpness, 0.3},
    {kParamVignette, 10}, {kParamSignalNoise, 1}, {kParamBlackLevel, 2}, {kParamScanlineThickness, 1.2},
    {kParamBloom, 2}, {kParamPeaking, 30}, {kParamBeamSpreadGain, 6}, {kParamHalation, 8}, {kParamRinging, 6},
    {kParamConnectionType, 4}, {kParamDynamicFocus, 2}, {kParamOverscan, -3}, {kParamInterlaceMode, 2},
    {kParamCornerBlur, 5}, {kParamQualityPreset, 3}, {kParamFocusBreathing, 2},
};

// Lists what kLook2 lists except MaskSharpness, and adds MaskPitch, ColorBleed, Vignette and
// PhosphorUnevenness. The two arrays are independent, so a change meant for both has to be made
// twice.
constexpr LookEntry kLook6[] = {
    {kParamCRTCurvature, 35}, {kParamMaskPitch, 5}, {kParamColorTemperature, 1}, {kParamColorBleed, 20},
    {kParamVignette, 40}, {kParamSignalNoise, 15}, {kParamBlackLevel, 8}, {kParamScanlineOpacity, 70},
    {kParamBloom, 16}, {kParamGlow, 12}, {kParamBeamSpreadGain, 8}, {kParamHalation, 20}, {kParamRinging, 15},
    {kParamBarrelPincushion, 8}, {kParamConnectionType, 1}, {kParamDynamicFocus, 25}, {kParamAstigmatism, 30},
    {kParamChromaticAberration, 1.2}, {kParamOverscan, 7}, {kParamInterlaceMode, 3}, {kParamCornerBlur, 22},
    {kParamFocusBreathing, 20}, {kParamPhosphorUnevenness, 15}, {kParamPincushion, 10}, {kParamGridBiasDrift, 10},
    {kParamTubeAging, 35}, {kParamDynamicGamma, 12}, {kParamChannelSag, 8},
};

// Curvature and mask aren't named, so they stay as the common base left them. The tear, edge and
// hum strengths come with their shaping numbers; at this look number no glitch base would fill in
// a dropped one.
constexpr LookEntry kLook7[] = {
    {kParamColorBleed, 15}, {kParamSignalNoise, 30}, {kParamBlackLevel, 4}, {kParamRinging, 12},
    {kParamChromaticAberration, 2.5}, {kParamDropoutRate, 4}, {kParamDropoutDarken, 55}, {kParamFringeStrength, 45},
    {kParamInterlaceMode, 3}, {kParamSignalLoss, 40}, {kParamGlitchIntensity, 60}, {kParamSyncTearStrength, 15},
    {kParamSyncTearDensity, 8}, {kParamSyncTearSpeed, 3}, {kParamSyncEdgeChewStrength, 25}, {kParamSyncEdgeWidth, 14},
    {kParamMainsHumBarsStrength, 30}, {kParamMainsHumBarsFrequency, 2.5}, {kParamMainsHumBarsSpeed, 0.8},
};

// The RF entries form a complete set of strength, frequency and angle. If RFAngle were dropped,
// the angle could be left over from an earlier look, because the glitch base pass isn't run below
// 16.
constexpr LookEntry kLook8[] = {
    {kParamColorBleed, 35}, {kParamSignalNoise, 50}, {kParamBlackLevel, 5}, {kParamHalation, 10}, {kParamRinging, 20},
    {kParamConnectionType, 1}, {kParamAstigmatism, 15}, {kParamChromaticAberration, 2.5}, {kParamDropoutRate, 4},
    {kParamDropoutDarken, 35}, {kParamFringeStrength, 50}, {kParamGlitchIntensity, 80}, {kParamBadWireStrength, 10},
    {kParamWireNoise, 60}, {kParamWireLooseContact, 5}, {kParamWireFluctuationSpeed, 80}, {kParamSyncTearStrength, 6},
    {kParamSyncTearDensity, 7}, {kParamSyncTearSpeed, 1.2}, {kParamRFStrength, 65}, {kParamRFFrequency, 18},
    {kParamRFAngle, 25},
};

// The jitter frequency of 0.5 survives only if its parameter is declared a float. The popup and
// checkbox route cuts values to whole numbers and would turn 0.5 into 0.
constexpr LookEntry kLook9[] = {
    {kParamRinging, 8}, {kParamChromaticAberration, 1.5}, {kParamScanlineJitterAmount, 2},
    {kParamScanlineJitterFrequency, 0.5}, {kParamFringeStrength, 35}, {kParamInterlaceMode, 3},
    {kParamFocusBreathing, 6}, {kParamVerticalBandwidth, 15},
};

// RollSpeed is negative at -1.5, the same direction as in kLook44 and kLook69 and opposite to
// kLook65 and kLook137, so the sign must reach the parameter intact.
constexpr LookEntry kLook10[] = {
    {kParamColorBleed, 35}, {kParamSignalNoise, 12}, {kParamBlackLevel, 4}, {kParamPeaking, -10}, {kParamRinging, 6},
    {kParamChromaticAberration, 1.2}, {kParamScanlineJitterAmount, 0.9}, {kParamScanlineJitterFrequency, 2.8},
    {kParamDropoutRate, 1.8}, {kParamDropoutDarken, 50}, {kParamFringeStrength, 55}, {kParamGlitchIntensity, 100},
    {kParamSyncTearStrength, 8}, {kParamSyncTearDensity, 2}, {kParamSyncTearSpeed, 4}, {kParamRollSpeed, -1.5},
    {kParamHeadSwitchNoise, 40}, {kParamHeadSwitchHeight, 12},
};

// PowerRipple, MainsHumBars and DotCrawl each come with strength, frequency and speed, and RF with
// strength, frequency and angle. Keep each set whole, as looks below 16 can't fall back on the
// glitch base.
constexpr LookEntry kLook11[] = {
    {kParamColorBleed, 20}, {kParamChromaticAberration, 1}, {kParamScanlineJitterAmount, 0.6},
    {kParamScanlineJitterFrequency, 2.5}, {kParamFringeStrength, 40}, {kParamGlitchIntensity, 100},
    {kParamPowerRippleStrength, 20}, {kParamRippleFrequency, 2}, {kParamRippleSpeed, 0.9}, {kParamRFStrength, 20},
    {kParamRFFrequency, 16}, {kParamRFAngle, 18}, {kParamMainsHumBarsStrength, 40}, {kParamMainsHumBarsFrequency, 2},
    {kParamMainsHumBarsSpeed, 1}, {kParamDotCrawlStrength, 50}, {kParamDotCrawlFrequency, 3},
    {kParamDotCrawlSpeed, 1},
};

// One entry is enough: the common base has been written already, so this look is that base with a
// single value on top. An edit to the base changes this look directly.
constexpr LookEntry kLook12[] = {
    {kParamRefreshRate, 3},
};

// Blue(0.2) marks one channel, so WriteColor calls SetColorBlue alone, and red and green keep what
// the base pass left in them.
constexpr LookEntry kLook13[] = {
    {kParamColor, Blue(0.2)},
};

// The decay is 200 for all three channels, but each channel is its own entry, so a common change
// takes three edits. kLook54 shows them differing, at 700, 650 and 600.
constexpr LookEntry kLook14[] = {
    {kParamBlackLevel, 3}, {kParamHalation, 15}, {kParamPhosphorPersistence, 80},
    {kParamPhosphorPersistenceEnable, 1}, {kParamDecayR, 200}, {kParamDecayG, 200}, {kParamDecayB, 200},
};

// The last look on the short path, since kLastClassicLook is 15. Giving it the number 16 would put
// the extended base pass in front of these values and change what it leaves behind.
constexpr LookEntry kLook15[] = {
    {kParamSignalNoise, 20}, {kParamBlackLevel, 8}, {kParamSignalLoss, 100}, {kParamBlueScreenOnSignalLoss, 1},
};

// From here on both bases come first, so glitch groups that a list leaves out are reset rather
// than carried over. The tie-wire values 3 and 6 go out as SetTieWire(2, 6).
constexpr LookEntry kLook16[] = {
    {kParamCRTCurvature, 6}, {kParamMaskType, 2}, {kParamMaskPitch, 2.3}, {kParamMaskSharpness, 0.3},
    {kParamColorBleed, 5}, {kParamVignette, 8}, {kParamSignalNoise, 1}, {kParamBlackLevel, 1.5},
    {kParamScanlineThickness, 1.05}, {kParamScanlineOpacity, 92}, {kParamBloom, 3}, {kParamGlow, 2},
    {kParamPeaking, 35}, {kParamBeamSpreadGain, 8}, {kParamHalation, 5}, {kParamRinging, 4},
    {kParamConnectionType, 4}, {kParamDynamicFocus, 2}, {kParamTieWireCount, 3}, {kParamTieWireDarkness, 6},
    {kParamInterlaceMode, 2}, {kParamCornerBlur, 4}, {kParamQualityPreset, 3}, {kParamFocusBreathing, 2},
    {kParamPincushion, 2},
};

// Curvature, mask type and pitch equal kLook16's, but ScanlineThickness is 1.25 against 1.05 and
// Bloom 14 against 3. Diffusion 30 is a value that kLook16 leaves to the base.
constexpr LookEntry kLook17[] = {
    {kParamCRTCurvature, 6}, {kParamMaskType, 2}, {kParamMaskPitch, 2.3}, {kParamMaskSharpness, 0.28},
    {kParamColorBleed, 6}, {kParamVignette, 10}, {kParamSignalNoise, 1}, {kParamBlackLevel, 1.5},
    {kParamScanlineThickness, 1.25}, {kParamScanlineOpacity, 86}, {kParamBloom, 14}, {kParamGlow, 10},
    {kParamPeaking, 15}, {kParamBeamSpreadGain, 8}, {kParamHalation, 14}, {kParamDiffusion, 30},
    {kParamConnectionType, 4}, {kParamTieWireCount, 3}, {kParamTieWireDarkness, 5}, {kParamInterlaceMode, 2},
    {kParamQualityPreset, 3},
};

// There is no tie-wire pair here, so the wires stay at the base. The pair can be left out but not
// halved: a count with another entry behind it would swallow that entry's value.
constexpr LookEntry kLook18[] = {
    {kParamCRTCurvature, 4}, {kParamMaskType, 2}, {kParamMaskPitch, 2.4}, {kParamMaskSharpness, 0.3},
    {kParamColorBleed, 2}, {kParamVignette, 8}, {kParamSignalNoise, 0.8}, {kParamScanlineThickness, 1.3},
    {kParamScanlineOpacity, 95}, {kParamBloom, 3}, {kParamGlow, 2}, {kParamPeaking, 55}, {kParamRinging, 6},
    {kParamConnectionType, 4}, {kParamDynamicFocus, 2}, {kParamOverscan, -2}, {kParamQualityPreset, 3},
};

// RefreshRate is 3, as in kLook12, kLook91, kLook101, kLook124 and kLook125. If the meaning of
// that number changes, all of these lists have to follow.
constexpr LookEntry kLook19[] = {
    {kParamCRTCurvature, 5}, {kParamMaskType, 2}, {kParamMaskPitch, 2.6}, {kParamMaskSharpness, 0.26},
    {kParamColorBleed, 22}, {kParamVignette, 10}, {kParamSignalNoise, 3}, {kParamScanlineThickness, 1.15},
    {kParamBloom, 5}, {kParamGlow, 4}, {kParamPeaking, 20}, {kParamRinging, 8}, {kParamRefreshRate, 3},
    {kParamDynamicFocus, 3}, {kParamFringeStrength, 30}, {kParamQualityPreset, 3}, {kParamGlitchIntensity, 40},
    {kParamDotCrawlStrength, 12}, {kParamDotCrawlFrequency, 3.2}, {kParamDotCrawlSpeed, 0.8},
};

// Vignette, SignalNoise, ScanlineThickness, Bloom and Glow equal kLook19's at 10, 3, 1.15, 5 and
// 4. The difference lies in the faults: jitter and head-switch values here, dot crawl there.
constexpr LookEntry kLook20[] = {
    {kParamCRTCurvature, 6}, {kParamMaskType, 2}, {kParamMaskPitch, 2.5}, {kParamMaskSharpness, 0.27},
    {kParamColorBleed, 14}, {kParamVignette, 10}, {kParamSignalNoise, 3}, {kParamScanlineThickness, 1.15},
    {kParamScanlineOpacity, 88}, {kParamBloom, 5}, {kParamGlow, 4}, {kParamPeaking, 18}, {kParamConnectionType, 3},
    {kParamScanlineJitterAmount, 0.15}, {kParamScanlineJitterFrequency, 1.2}, {kParamQualityPreset, 3},
    {kParamGlitchIntensity, 30}, {kParamHeadSwitchNoise, 8}, {kParamHeadSwitchHeight, 5},
};

// HeadSwitchNoise 35 has no height beside it, so the height is the one the base passes wrote,
// while kLook20 fixes its own at 5. Add an entry if a base edit must not move it.
constexpr LookEntry kLook21[] = {
    {kParamCRTCurvature, 8}, {kParamMaskType, 2}, {kParamMaskPitch, 2.6}, {kParamMaskSharpness, 0.24},
    {kParamColorBleed, 30}, {kParamVignette, 14}, {kParamSignalNoise, 12}, {kParamScanlineThickness, 1.2},
    {kParamScanlineOpacity, 84}, {kParamBloom, 8}, {kParamGlow, 6}, {kParamPeaking, -5}, {kParamRinging, 6},
    {kParamScanlineJitterAmount, 0.6}, {kParamScanlineJitterFrequency, 2}, {kParamDropoutRate, 1.5},
    {kParamDropoutDarken, 40}, {kParamGlitchIntensity, 55}, {kParamSyncTearStrength, 3}, {kParamSyncTearDensity, 3},
    {kParamSyncTearSpeed, 1.5}, {kParamHeadSwitchNoise, 35},
};

// No glitch effect is named. The extended base has just been written when this list goes out, so
// the entries need to cover only the tube and the picture.
constexpr LookEntry kLook22[] = {
    {kParamCRTCurvature, 16}, {kParamMaskPitch, 3.8}, {kParamMaskSharpness, 0.32}, {kParamColorBleed, 16},
    {kParamVignette, 18}, {kParamSignalNoise, 5}, {kParamScanlineThickness, 1.2}, {kParamScanlineOpacity, 80},
    {kParamBloom, 12}, {kParamGlow, 7}, {kParamPeaking, 10}, {kParamDynamicFocus, 8}, {kParamOverscan, 5},
};

// Starts from the curvature 16 and pitch 3.8 of kLook22, then takes SignalNoise from 5 to 35 and
// Peaking from 10 to -6, and adds wire and RF values on top.
constexpr LookEntry kLook23[] = {
    {kParamCRTCurvature, 16}, {kParamMaskPitch, 3.8}, {kParamColorBleed, 28}, {kParamVignette, 20},
    {kParamSignalNoise, 35}, {kParamBlackLevel, 3}, {kParamScanlineOpacity, 78}, {kParamBloom, 12}, {kParamGlow, 8},
    {kParamPeaking, -6}, {kParamChromaticAberration, 1}, {kParamFringeStrength, 30}, {kParamOverscan, 5},
    {kParamGlitchIntensity, 45}, {kParamBadWireStrength, 8}, {kParamWireNoise, 30}, {kParamWireFluctuationSpeed, 40},
    {kParamRFStrength, 20}, {kParamRFFrequency, 10}, {kParamRFAngle, 10},
};

// Ringing 45 is the highest in the table, ahead of 30 in kLook95 and 25 in kLook35. An upper limit
// below 45 on that parameter would flatten this look first.
constexpr LookEntry kLook24[] = {
    {kParamCRTCurvature, 18}, {kParamColorBleed, 25}, {kParamVignette, 20}, {kParamSignalNoise, 18},
    {kParamScanlineOpacity, 80}, {kParamBloom, 12}, {kParamGlow, 8}, {kParamRinging, 45}, {kParamConnectionType, 1},
    {kParamAstigmatism, 25}, {kParamChromaticAberration, 1.5}, {kParamFringeStrength, 40}, {kParamOverscan, 5},
    {kParamGlitchIntensity, 40}, {kParamRFStrength, 12}, {kParamRFFrequency, 6}, {kParamRFAngle, 4},
};

// The wires go out as SetTieWire(2, 9), with the highest darkness number of the tie-wire lists.
// TubeAging after them is handled as an ordinary entry, because the loop has moved past both
// halves.
constexpr LookEntry kLook25[] = {
    {kParamCRTCurvature, 12}, {kParamMaskType, 2}, {kParamMaskPitch, 3}, {kParamMaskSharpness, 0.26},
    {kParamColorTemperature, 3}, {kParamColorBleed, 12}, {kParamVignette, 14}, {kParamSignalNoise, 6},
    {kParamScanlineThickness, 1.15}, {kParamScanlineOpacity, 84}, {kParamGlow, 6}, {kParamPeaking, 15},
    {kParamBeamSpreadGain, 7}, {kParamConnectionType, 3}, {kParamDynamicFocus, 8}, {kParamOverscan, 4},
    {kParamTieWireCount, 3}, {kParamTieWireDarkness, 9}, {kParamTubeAging, 8},
};

// MaskType, ColorTemperature, ScanlineOpacity and ConnectionType equal kLook25's at 2, 3, 84 and
// 3. No wires are named, so wires set by an earlier look disappear only through a base pass.
constexpr LookEntry kLook26[] = {
    {kParamCRTCurvature, 3}, {kParamMaskType, 2}, {kParamMaskPitch, 2.8}, {kParamMaskSharpness, 0.28},
    {kParamColorTemperature, 3}, {kParamColorBleed, 10}, {kParamVignette, 10}, {kParamSignalNoise, 3},
    {kParamScanlineOpacity, 84}, {kParamBloom, 6}, {kParamGlow, 4}, {kParamPeaking, 30}, {kParamConnectionType, 3},
    {kParamDynamicFocus, 12}, {kParamOverscan, 3}, {kParamQualityPreset, 3}, {kParamPincushion, 4},
};

// WireNoise 25 is the only wire value given; BadWireStrength and the rest of that group stay at
// the base. kLook23 names three of them and so depends less on it.
constexpr LookEntry kLook27[] = {
    {kParamCRTCurvature, 28}, {kParamMaskPitch, 5}, {kParamColorBleed, 30}, {kParamVignette, 30},
    {kParamSignalNoise, 40}, {kParamBlackLevel, 4}, {kParamScanlineThickness, 1.5}, {kParamScanlineOpacity, 70},
    {kParamBloom, 15}, {kParamGlow, 10}, {kParamRinging, 20}, {kParamConnectionType, 1}, {kParamAstigmatism, 20},
    {kParamChromaticAberration, 1.8}, {kParamOverscan, 8}, {kParamGlitchIntensity, 50}, {kParamWireNoise, 25},
    {kParamRFStrength, 35}, {kParamRFFrequency, 14}, {kParamRFAngle, 30},
};

// VoltageRippleFrequency is 60, while the other lists that name it stay between 1 and 8. Don't
// size a range or a step from those alone.
constexpr LookEntry kLook28[] = {
    {kParamCRTCurvature, 10}, {kParamMaskPitch, 2.4}, {kParamMaskSharpness, 0.3}, {kParamColorTemperature, 3},
    {kParamColorBleed, 1}, {kParamVignette, 12}, {kParamSignalNoise, 1}, {kParamScanlineThickness, 0.8},
    {kParamScanlineOpacity, 55}, {kParamBloom, 4}, {kParamGlow, 3}, {kParamPeaking, 25}, {kParamConnectionType, 4},
    {kParamDynamicFocus, 6}, {kParamOverscan, -4}, {kParamQualityPreset, 3}, {kParamVoltageRippleStrength, 6},
    {kParamVoltageRippleFrequency, 60},
};

// Wear is spread over BurnIn 15, PhosphorUnevenness 12 and TubeAging 25. None is derived from
// another, so making the tube look newer means editing each of them.
constexpr LookEntry kLook29[] = {
    {kParamCRTCurvature, 14}, {kParamMaskPitch, 4.5}, {kParamMaskSharpness, 0.18}, {kParamColorTemperature, 3},
    {kParamColorBleed, 6}, {kParamVignette, 26}, {kParamSignalNoise, 18}, {kParamScanlineThickness, 1.3},
    {kParamScanlineOpacity, 76}, {kParamBloom, 6}, {kParamGlow, 3}, {kParamPeaking, 14}, {kParamBurnIn, 15},
    {kParamDynamicFocus, 16}, {kParamScanlineJitterAmount, 0.4}, {kParamScanlineJitterFrequency, 1},
    {kParamOverscan, 6}, {kParamPhosphorUnevenness, 12}, {kParamTubeAging, 25},
};

// CRTCurvature is missing here and in the next two lists, so all three take it from the base. A
// change to the base curvature shifts them, while looks that name it stay put.
constexpr LookEntry kLook30[] = {
    {kParamMaskType, 3}, {kParamMaskPitch, 4.5}, {kParamGain, 28}, {kParamColorTemperature, 1}, {kParamColorBleed, 8},
    {kParamVignette, 14}, {kParamSignalNoise, 2}, {kParamBlackLevel, 3}, {kParamScanlineThickness, 1.6},
    {kParamScanlineOpacity, 94}, {kParamBloom, 24}, {kParamGlow, 18}, {kParamPeaking, 10}, {kParamHalation, 20},
    {kParamConnectionType, 4}, {kParamDynamicFocus, 8}, {kParamOverscan, 3}, {kParamTubeAging, 10},
};

// MaskType 3 and ConnectionType 4 match kLook30, but Gain goes from 28 to 45, Bloom from 24 to 55
// and Glow from 18 to 40. DynamicGamma 18 has no counterpart there.
constexpr LookEntry kLook31[] = {
    {kParamMaskType, 3}, {kParamMaskPitch, 5}, {kParamGain, 45}, {kParamVignette, 18}, {kParamSignalNoise, 3},
    {kParamBlackLevel, 6}, {kParamScanlineThickness, 1.8}, {kParamScanlineOpacity, 88}, {kParamBloom, 55},
    {kParamGlow, 40}, {kParamHalation, 30}, {kParamRinging, 6}, {kParamBurnIn, 10}, {kParamConnectionType, 4},
    {kParamDynamicFocus, 12}, {kParamTubeAging, 20}, {kParamDynamicGamma, 18},
};

// ScanlineThickness 2.4 is the highest in the table, with 1.9 in kLook102 next. Glow is given
// without Bloom, so Bloom is the base's.
constexpr LookEntry kLook32[] = {
    {kParamMaskPitch, 4.2}, {kParamColorTemperature, 1}, {kParamColorBleed, 4}, {kParamVignette, 14},
    {kParamSignalNoise, 2}, {kParamBlackLevel, 2}, {kParamScanlineThickness, 2.4}, {kParamScanlineOpacity, 100},
    {kParamGlow, 8}, {kParamPeaking, 14}, {kParamHalation, 16}, {kParamConnectionType, 4}, {kParamOverscan, 3},
    {kParamPhosphorUnevenness, 8},
};

// Dot crawl gets a strength and a speed but no frequency, so the frequency is the base's. kLook36
// names all three and doesn't move with it.
constexpr LookEntry kLook33[] = {
    {kParamCRTCurvature, 20}, {kParamMaskPitch, 3.8}, {kParamMaskSharpness, 0.22}, {kParamColorBleed, 30},
    {kParamVignette, 16}, {kParamSignalNoise, 5}, {kParamScanlineThickness, 1.2}, {kParamScanlineOpacity, 78},
    {kParamBloom, 12}, {kParamGlow, 8}, {kParamPeaking, 5}, {kParamRinging, 10}, {kParamFringeStrength, 30},
    {kParamOverscan, 4}, {kParamGlitchIntensity, 35}, {kParamDotCrawlStrength, 25}, {kParamDotCrawlSpeed, 1.2},
};

// SignalNoise is left out, which is not the same as 0: the value is the one the base wrote. An
// explicit 0 entry would be needed to pin it.
constexpr LookEntry kLook34[] = {
    {kParamCRTCurvature, 18}, {kParamMaskPitch, 3.6}, {kParamMaskSharpness, 0.24}, {kParamColorTemperature, 1},
    {kParamColorBleed, 14}, {kParamVignette, 16}, {kParamScanlineThickness, 1.35}, {kParamScanlineOpacity, 88},
    {kParamBloom, 12}, {kParamGlow, 8}, {kParamPeaking, 12}, {kParamConnectionType, 3}, {kParamOverscan, 5},
    {kParamTubeAging, 8},
};

// RF is complete at 25, 9 and 8, but dot crawl is a strength alone. A base edit to dot-crawl
// frequency or speed therefore alters this look, and one to the RF values doesn't.
constexpr LookEntry kLook35[] = {
    {kParamCRTCurvature, 22}, {kParamMaskPitch, 4.2}, {kParamColorBleed, 38}, {kParamVignette, 20},
    {kParamSignalNoise, 22}, {kParamBlackLevel, 2}, {kParamScanlineThickness, 1.45}, {kParamScanlineOpacity, 86},
    {kParamBloom, 14}, {kParamGlow, 8}, {kParamRinging, 25}, {kParamConnectionType, 1}, {kParamAstigmatism, 12},
    {kParamFringeStrength, 45}, {kParamOverscan, 6}, {kParamGlitchIntensity, 40}, {kParamRFStrength, 25},
    {kParamRFFrequency, 9}, {kParamRFAngle, 8}, {kParamDotCrawlStrength, 20},
};

// Glow is named but Bloom and SignalNoise aren't, so those two follow the base. When comparing
// lists, read a gap as the base value and not as off.
constexpr LookEntry kLook36[] = {
    {kParamCRTCurvature, 14}, {kParamMaskPitch, 3.6}, {kParamMaskSharpness, 0.24}, {kParamColorBleed, 20},
    {kParamVignette, 14}, {kParamScanlineThickness, 1.2}, {kParamScanlineOpacity, 84}, {kParamGlow, 6},
    {kParamPeaking, 14}, {kParamFringeStrength, 35}, {kParamGlitchIntensity, 30}, {kParamDotCrawlStrength, 35},
    {kParamDotCrawlFrequency, 4}, {kParamDotCrawlSpeed, 0.6}, {kParamPhaseError, 4},
};

// Uses the jitter amount 0.15 of kLook20 at a frequency of 1.5 instead of 1.2, and drops that
// look's GlitchIntensity and head-switch entries, which leaves both to the base.
constexpr LookEntry kLook37[] = {
    {kParamCRTCurvature, 8}, {kParamMaskType, 2}, {kParamMaskPitch, 2.8}, {kParamMaskSharpness, 0.26},
    {kParamColorBleed, 10}, {kParamVignette, 10}, {kParamScanlineThickness, 1.15}, {kParamScanlineOpacity, 86},
    {kParamBloom, 6}, {kParamGlow, 4}, {kParamPeaking, 16}, {kParamConnectionType, 3},
    {kParamScanlineJitterAmount, 0.15}, {kParamScanlineJitterFrequency, 1.5}, {kParamQualityPreset, 3},
};

// PhaseError -8 lies on the other side of zero from kLook36's 4. Taking the absolute value
// anywhere on the way would lose which way the look leans.
constexpr LookEntry kLook38[] = {
    {kParamCRTCurvature, 12}, {kParamMaskPitch, 3.6}, {kParamColorTemperature, 1}, {kParamColorBleed, 32},
    {kParamVignette, 16}, {kParamSignalNoise, 10}, {kParamScanlineThickness, 1.2}, {kParamScanlineOpacity, 82},
    {kParamGlow, 6}, {kParamPeaking, 6}, {kParamRinging, 10}, {kParamScanlineJitterAmount, 0.4},
    {kParamScanlineJitterFrequency, 1.5}, {kParamFringeStrength, 30}, {kParamGlitchIntensity, 30},
    {kParamHeadSwitchNoise, 20}, {kParamHeadSwitchHeight, 6}, {kParamPhaseError, -8},
};

// ColorBleed 32 and HeadSwitchNoise 20 equal kLook38's, but the MaskPitch, ColorTemperature and
// PhaseError named there are left to the base here.
constexpr LookEntry kLook39[] = {
    {kParamCRTCurvature, 16}, {kParamColorBleed, 32}, {kParamVignette, 18}, {kParamSignalNoise, 9},
    {kParamScanlineThickness, 1.25}, {kParamScanlineOpacity, 80}, {kParamBloom, 12}, {kParamGlow, 8},
    {kParamPeaking, -6}, {kParamScanlineJitterAmount, 0.25}, {kParamScanlineJitterFrequency, 1.8},
    {kParamGlitchIntensity, 25}, {kParamHeadSwitchNoise, 20}, {kParamHeadSwitchHeight, 7},
};

// Peaking -30 is the lowest in the table, with kLook69 next at -20. Whatever receives the value
// has to accept the negative half of the range.
constexpr LookEntry kLook40[] = {
    {kParamCRTCurvature, 16}, {kParamMaskPitch, 4.2}, {kParamColorBleed, 55}, {kParamVignette, 20},
    {kParamSignalNoise, 22}, {kParamBlackLevel, 3}, {kParamScanlineThickness, 1.35}, {kParamScanlineOpacity, 76},
    {kParamBloom, 18}, {kParamGlow, 12}, {kParamPeaking, -30}, {kParamRinging, 6}, {kParamChromaticAberration, 1.4},
    {kParamScanlineJitterAmount, 0.5}, {kParamScanlineJitterFrequency, 2}, {kParamDropoutRate, 0.8},
    {kParamDropoutDarken, 35}, {kParamFringeStrength, 35}, {kParamGlitchIntensity, 40}, {kParamHeadSwitchNoise, 30},
    {kParamHeadSwitchHeight, 9},
};

// Curvature, vignette, scanlines, bloom, glow and peaking repeat kLook39. The difference is in the
// fault: HeadSwitchNoise 85 against 20, its height 18 against 7 and GlitchIntensity 90 against 25.
constexpr LookEntry kLook41[] = {
    {kParamCRTCurvature, 16}, {kParamColorBleed, 34}, {kParamVignette, 18}, {kParamSignalNoise, 12},
    {kParamScanlineThickness, 1.25}, {kParamScanlineOpacity, 80}, {kParamBloom, 12}, {kParamGlow, 8},
    {kParamPeaking, -6}, {kParamGlitchIntensity, 90}, {kParamSyncTearStrength, 2}, {kParamSyncTearDensity, 1},
    {kParamSyncTearSpeed, 1}, {kParamHeadSwitchNoise, 85}, {kParamHeadSwitchHeight, 18},
};

// Falls between kLook39 and kLook41 on the head-switch scale: noise 25 between 20 and 85, height 8
// between 7 and 18, GlitchIntensity 50 between 25 and 90.
constexpr LookEntry kLook42[] = {
    {kParamCRTCurvature, 15}, {kParamColorBleed, 28}, {kParamVignette, 16}, {kParamSignalNoise, 10},
    {kParamScanlineOpacity, 80}, {kParamBloom, 12}, {kParamGlow, 8}, {kParamPeaking, -4}, {kParamGlitchIntensity, 50},
    {kParamSyncTearStrength, 4}, {kParamSyncTearDensity, 3}, {kParamSyncTearSpeed, 1.5}, {kParamHeadSwitchNoise, 25},
    {kParamHeadSwitchHeight, 8},
};

// Jitter, dropout, sync tear and head switch are combined here. No id occurs twice, so the order
// of these entries has no effect on the final values.
constexpr LookEntry kLook43[] = {
    {kParamCRTCurvature, 15}, {kParamColorBleed, 36}, {kParamVignette, 18}, {kParamSignalNoise, 20},
    {kParamBlackLevel, 3}, {kParamScanlineOpacity, 78}, {kParamBloom, 12}, {kParamGlow, 8}, {kParamPeaking, -10},
    {kParamScanlineJitterAmount, 0.8}, {kParamScanlineJitterFrequency, 2.4}, {kParamDropoutRate, 2},
    {kParamDropoutDarken, 45}, {kParamGlitchIntensity, 90}, {kParamSyncTearStrength, 14}, {kParamSyncTearDensity, 10},
    {kParamSyncTearSpeed, 3}, {kParamHeadSwitchNoise, 60}, {kParamHeadSwitchHeight, 16},
};

// RetraceLeakRate and RetraceLeakGain are two ordinary entries with a call each. Unlike the
// tie-wire pair they may be reordered, separated or given singly.
constexpr LookEntry kLook44[] = {
    {kParamCRTCurvature, 15}, {kParamColorBleed, 14}, {kParamVignette, 16}, {kParamSignalNoise, 8},
    {kParamScanlineOpacity, 80}, {kParamBloom, 12}, {kParamGlow, 8}, {kParamVerticalLinearity, 8},
    {kParamRollSpeed, -2.5}, {kParamRetraceLeakRate, 20}, {kParamRetraceLeakGain, 30}, {kParamVerticalBandwidth, 10},
};

// SyncEdgeChewStrength 70 is the highest in the table, at a width of 22. kLook136 reverses the
// balance with strength 30 and width 50, so neither number alone ranks the two.
constexpr LookEntry kLook45[] = {
    {kParamCRTCurvature, 15}, {kParamColorBleed, 16}, {kParamVignette, 16}, {kParamSignalNoise, 10},
    {kParamScanlineOpacity, 80}, {kParamBloom, 12}, {kParamGlow, 8}, {kParamHorizontalLinearity, 6},
    {kParamGlitchIntensity, 80}, {kParamSyncTearStrength, 3}, {kParamSyncTearDensity, 4}, {kParamSyncTearSpeed, 2},
    {kParamSyncEdgeChewStrength, 70}, {kParamSyncEdgeWidth, 22},
};

// DotCrawlStrength is 100, against 60 in kLook80 and kLook134, the next highest. Check this look
// first after a change to how that strength is scaled.
constexpr LookEntry kLook46[] = {
    {kParamCRTCurvature, 14}, {kParamColorBleed, 30}, {kParamVignette, 14}, {kParamSignalNoise, 6},
    {kParamScanlineOpacity, 82}, {kParamGlow, 6}, {kParamFringeStrength, 60}, {kParamGlitchIntensity, 100},
    {kParamDotCrawlStrength, 100}, {kParamDotCrawlFrequency, 2.5}, {kParamDotCrawlSpeed, 2},
};

// HeadSwitchNoise 100 tops the table, but kLook99 has the taller band, with noise 90 at height 30
// against 26 here. Strength and height are tuned separately.
constexpr LookEntry kLook47[] = {
    {kParamCRTCurvature, 15}, {kParamColorBleed, 26}, {kParamVignette, 16}, {kParamSignalNoise, 12},
    {kParamScanlineOpacity, 80}, {kParamBloom, 12}, {kParamGlow, 8}, {kParamGlitchIntensity, 100},
    {kParamHeadSwitchNoise, 100}, {kParamHeadSwitchHeight, 26},
};

// Warp is given as strength, speed and stripes without WarpFrequencyY, which comes from the base.
// kLook70 does the reverse and names the frequency but not the stripes.
constexpr LookEntry kLook48[] = {
    {kParamCRTCurvature, 15}, {kParamColorBleed, 14}, {kParamVignette, 16}, {kParamSignalNoise, 6},
    {kParamScanlineOpacity, 82}, {kParamBloom, 12}, {kParamGlow, 8}, {kParamGlitchIntensity, 100},
    {kParamWarpStrength, 14}, {kParamWarpSpeed, 1.6}, {kParamWarpStripesX, 16},
};

// GlitchTimeJitter 60 is set without a GlitchIntensity entry, so the intensity is what the base
// passes wrote, and an edit there reaches this look too.
constexpr LookEntry kLook49[] = {
    {kParamCRTCurvature, 14}, {kParamColorBleed, 12}, {kParamVignette, 14}, {kParamSignalNoise, 6},
    {kParamScanlineOpacity, 82}, {kParamGlow, 6}, {kParamScanlineJitterAmount, 1.2},
    {kParamScanlineJitterFrequency, 4}, {kParamGlitchTimeJitter, 60},
};

// Convergence 1 stands before its strength 6 and angle 40, but each is a plain write, so the order
// serves the reader. An entry dropped here would fall back to the base.
constexpr LookEntry kLook50[] = {
    {kParamCRTCurvature, 20}, {kParamColorBleed, 14}, {kParamVignette, 16}, {kParamSignalNoise, 5},
    {kParamScanlineOpacity, 82}, {kParamBloom, 12}, {kParamGlow, 8}, {kParamDynamicFocus, 14},
    {kParamChromaticAberration, 2.8}, {kParamFringeStrength, 55}, {kParamConvergence, 1},
    {kParamConvergenceStrength, 6}, {kParamConvergenceAngle, 40},
};

// DeGauss 100 is the highest of the three lists that name it; kLook80 has 20 and kLook130 has 45.
// MagneticRipple 35 isn't derived from it and needs its own edit.
constexpr LookEntry kLook51[] = {
    {kParamCRTCurvature, 18}, {kParamColorBleed, 12}, {kParamVignette, 16}, {kParamSignalNoise, 5},
    {kParamScanlineOpacity, 82}, {kParamBloom, 14}, {kParamGlow, 10}, {kParamChromaticAberration, 1.5},
    {kParamDeGauss, 100}, {kParamPincushion, 6}, {kParamMagneticRipple, 35},
};

// SignalNoise 85 is the highest in the table, ahead of 60 in kLook80. BlueScreenOnSignalLoss isn't
// named despite SignalLoss 70, so that switch is the base's.
constexpr LookEntry kLook52[] = {
    {kParamCRTCurvature, 18}, {kParamColorBleed, 10}, {kParamVignette, 18}, {kParamSignalNoise, 85},
    {kParamBlackLevel, 4}, {kParamScanlineOpacity, 78}, {kParamGlow, 6}, {kParamConnectionType, 1},
    {kParamSignalLoss, 70}, {kParamGlitchIntensity, 70}, {kParamBadWireStrength, 20}, {kParamWireNoise, 80},
    {kParamWireFluctuationSpeed, 70},
};

// Reverses kLook52's wire balance: BadWireStrength 90 against 20 and WireNoise 20 against 80. As
// in kLook15, BlueScreenOnSignalLoss is written as 1 next to a high SignalLoss.
constexpr LookEntry kLook53[] = {
    {kParamCRTCurvature, 15}, {kParamVignette, 14}, {kParamSignalNoise, 6}, {kParamScanlineOpacity, 82},
    {kParamBloom, 8}, {kParamSignalLoss, 85}, {kParamBlueScreenOnSignalLoss, 1}, {kParamGlitchIntensity, 100},
    {kParamBadWireStrength, 90}, {kParamWireNoise, 20}, {kParamWireLooseContact, 60},
};

// The decay numbers, 700, 650 and 600, are the highest in the table for their channels. A limit
// of, say, 500 would make the three equal and remove the difference between them.
constexpr LookEntry kLook54[] = {
    {kParamCRTCurvature, 14}, {kParamVignette, 14}, {kParamSignalNoise, 3}, {kParamScanlineOpacity, 84},
    {kParamBloom, 12}, {kParamGlow, 10}, {kParamHalation, 8}, {kParamPhosphorPersistence, 95},
    {kParamPhosphorPersistenceEnable, 1}, {kParamDecayR, 700}, {kParamDecayG, 650}, {kParamDecayB, 600},
    {kParamAfterglowGain, 60}, {kParamBurnIn, 20},
};

// Keeps the falling red, green, blue order of kLook54 at roughly a twentieth of the size: 35, 30
// and 25. AfterglowGain and BurnIn, which that look sets, stay at the base.
constexpr LookEntry kLook55[] = {
    {kParamCRTCurvature, 14}, {kParamVignette, 14}, {kParamSignalNoise, 3}, {kParamScanlineOpacity, 86},
    {kParamGlow, 6}, {kParamPhosphorPersistence, 30}, {kParamPhosphorPersistenceEnable, 1}, {kParamDecayR, 35},
    {kParamDecayG, 30}, {kParamDecayB, 25},
};

// Bloom and Glow are both 60, yet they are separate entries and need not move together: kLook57
// has 100 and 70.
constexpr LookEntry kLook56[] = {
    {kParamCRTCurvature, 12}, {kParamMaskType, 3}, {kParamMaskPitch, 4.4}, {kParamGain, 35},
    {kParamColorTemperature, 3}, {kParamColorBleed, 20}, {kParamVignette, 26}, {kParamSignalNoise, 3},
    {kParamScanlineOpacity, 78}, {kParamBloom, 60}, {kParamGlow, 60}, {kParamHalation, 35}, {kParamDiffusion, 55},
    {kParamChromaticAberration, 1.5}, {kParamPhaseError, 25},
};

// Bloom 100 is the highest in the table, while BeamSpreadGain 3 is the lowest among the lists that
// name it. Don't derive one from the other.
constexpr LookEntry kLook57[] = {
    {kParamCRTCurvature, 14}, {kParamGain, 30}, {kParamVignette, 20}, {kParamSignalNoise, 3},
    {kParamScanlineOpacity, 80}, {kParamBloom, 100}, {kParamGlow, 70}, {kParamBeamSpreadGain, 3},
    {kParamHalation, 45}, {kParamDiffusion, 40}, {kParamDynamicGamma, 20},
};

// A short list for a look above 15, with twelve values over both bases. ColorBleed and
// ScanlineThickness are among those it leaves alone.
constexpr LookEntry kLook58[] = {
    {kParamCRTCurvature, 4}, {kParamMaskType, 2}, {kParamMaskPitch, 2.6}, {kParamMaskSharpness, 0.26},
    {kParamVignette, 6}, {kParamSignalNoise, 0.5}, {kParamScanlineOpacity, 70}, {kParamBloom, 3}, {kParamGlow, 1},
    {kParamPeaking, 10}, {kParamConnectionType, 4}, {kParamQualityPreset, 3},
};

// A parameter appended after DynamicGamma works as well as one placed in the middle, since each
// entry is written on its own. Only a tie-wire pair, absent here, restricts where an entry may go.
constexpr LookEntry kLook59[] = {
    {kParamCRTCurvature, 22}, {kParamMaskPitch, 4.8}, {kParamColorTemperature, 1}, {kParamColorBleed, 24},
    {kParamVignette, 30}, {kParamSignalNoise, 8}, {kParamBlackLevel, 3}, {kParamScanlineThickness, 1.4},
    {kParamScanlineOpacity, 72}, {kParamBloom, 24}, {kParamGlow, 16}, {kParamPeaking, -12}, {kParamDiffusion, 35},
    {kParamDynamicFocus, 18}, {kParamTubeAging, 15}, {kParamDynamicGamma, 8},
};

// ScreenReflection, ScreenGlare and GlassReflectivity are set to 30, 25 and 20, but GlassDirt and
// GlassScratches stay at the base. kLook100 names all five.
constexpr LookEntry kLook60[] = {
    {kParamCRTCurvature, 8}, {kParamMaskType, 2}, {kParamMaskPitch, 3}, {kParamMaskSharpness, 0.26}, {kParamGain, 30},
    {kParamColorTemperature, 3}, {kParamColorBleed, 10}, {kParamVignette, 8}, {kParamSignalNoise, 3},
    {kParamScanlineOpacity, 82}, {kParamBloom, 12}, {kParamGlow, 8}, {kParamPeaking, 40},
    {kParamScreenReflection, 30}, {kParamScreenGlare, 25}, {kParamGlassReflectivity, 20}, {kParamConnectionType, 3},
};

// MaskType 3 and ColorTemperature 3 match kLook56, but PhaseError is -20 where that look has 25.
// SignalNoise isn't named, so it is the base's.
constexpr LookEntry kLook61[] = {
    {kParamCRTCurvature, 20}, {kParamMaskType, 3}, {kParamMaskPitch, 4.6}, {kParamGain, 32},
    {kParamColorTemperature, 3}, {kParamColorBleed, 22}, {kParamVignette, 24}, {kParamScanlineThickness, 1.5},
    {kParamScanlineOpacity, 86}, {kParamBloom, 35}, {kParamGlow, 32}, {kParamHalation, 20},
    {kParamChromaticAberration, 1.6}, {kParamFringeStrength, 35}, {kParamPhaseError, -20},
};

// Green decays at 320 against 40 for red and 60 for blue, so the channels are far from equal here.
// PhaseError -120 is the most negative in the table.
constexpr LookEntry kLook62[] = {
    {kParamCRTCurvature, 18}, {kParamMaskPitch, 2.4}, {kParamMaskSharpness, 0.3}, {kParamColorTemperature, 1},
    {kParamVignette, 22}, {kParamSignalNoise, 3}, {kParamBlackLevel, 2}, {kParamScanlineThickness, 1.3},
    {kParamScanlineOpacity, 70}, {kParamBloom, 14}, {kParamGlow, 18}, {kParamPeaking, 10}, {kParamHalation, 10},
    {kParamPhosphorPersistence, 85}, {kParamPhosphorPersistenceEnable, 1}, {kParamDecayR, 40}, {kParamDecayG, 320},
    {kParamDecayB, 60}, {kParamAfterglowGain, 30}, {kParamConnectionType, 4}, {kParamPhaseError, -120},
};

// Curvature, mask, scanlines, bloom and glow repeat kLook62. Red now leads the decay, with 300,
// 180 and 30, PhaseError is 30 instead of -120, and a Gain of 20 is added.
constexpr LookEntry kLook63[] = {
    {kParamCRTCurvature, 18}, {kParamMaskPitch, 2.4}, {kParamMaskSharpness, 0.3}, {kParamGain, 20},
    {kParamColorTemperature, 1}, {kParamVignette, 22}, {kParamSignalNoise, 3}, {kParamBlackLevel, 2},
    {kParamScanlineThickness, 1.3}, {kParamScanlineOpacity, 70}, {kParamBloom, 14}, {kParamGlow, 18},
    {kParamPeaking, 10}, {kParamHalation, 10}, {kParamPhosphorPersistence, 80}, {kParamPhosphorPersistenceEnable, 1},
    {kParamDecayR, 300}, {kParamDecayG, 180}, {kParamDecayB, 30}, {kParamAfterglowGain, 25},
    {kParamConnectionType, 4}, {kParamPhaseError, 30},
};

// MaskSharpness 0.08 is the lowest in the table. Together with ChromaticAberration 0.2 and
// PhaseError 0.5 it would become 0 on the whole-number route, so these parameters have to be
// declared floats.
constexpr LookEntry kLook64[] = {
    {kParamCRTCurvature, 24}, {kParamMaskPitch, 2}, {kParamMaskSharpness, 0.08}, {kParamColorTemperature, 3},
    {kParamColorBleed, 60}, {kParamVignette, 28}, {kParamSignalNoise, 10}, {kParamBlackLevel, 3},
    {kParamScanlineThickness, 1.4}, {kParamScanlineOpacity, 60}, {kParamBloom, 16}, {kParamGlow, 10},
    {kParamPeaking, 6}, {kParamDiffusion, 25}, {kParamChromaticAberration, 0.2}, {kParamOverscan, 6},
    {kParamPhaseError, 0.5}, {kParamTubeAging, 20},
};

// MainsHumBarsStrength 40 comes without frequency or speed, so both are the base's, while the tear
// values are given in full. The two linearity entries have opposite signs, -18 and 20.
constexpr LookEntry kLook65[] = {
    {kParamMaskPitch, 5.5}, {kParamColorTemperature, 1}, {kParamColorBleed, 40}, {kParamVignette, 55},
    {kParamSignalNoise, 30}, {kParamBlackLevel, 12}, {kParamScanlineOpacity, 60}, {kParamBloom, 35}, {kParamGlow, 20},
    {kParamBurnIn, 40}, {kParamHorizontalLinearity, -18}, {kParamVerticalLinearity, 20}, {kParamBarrelPincushion, 25},
    {kParamDynamicFocus, 45}, {kParamAstigmatism, 40}, {kParamChromaticAberration, 2.5}, {kParamConvergence, 1},
    {kParamConvergenceStrength, 8}, {kParamConvergenceAngle, 120}, {kParamGlitchIntensity, 60},
    {kParamSyncTearStrength, 6}, {kParamSyncTearDensity, 4}, {kParamSyncTearSpeed, 1}, {kParamRollSpeed, 0.6},
    {kParamMainsHumBarsStrength, 40}, {kParamPhosphorUnevenness, 40}, {kParamGridBiasDrift, 30},
    {kParamTubeAging, 70}, {kParamMagneticRipple, 25}, {kParamChannelSag, 30},
};

// BendMode 8 gets an amount of 40 and nothing else from its group. DCBias, BendPattern,
// FeedbackDecay and the others that kLook67 spells out come from the base.
constexpr LookEntry kLook66[] = {
    {kParamCRTCurvature, 18}, {kParamColorBleed, 30}, {kParamVignette, 16}, {kParamSignalNoise, 20},
    {kParamScanlineOpacity, 78}, {kParamBloom, 14}, {kParamGlow, 10}, {kParamChromaticAberration, 2},
    {kParamDropoutRate, 3}, {kParamDropoutDarken, 50}, {kParamFringeStrength, 50}, {kParamGlitchIntensity, 85},
    {kParamGlitchTimeJitter, 30}, {kParamSyncTearStrength, 10}, {kParamSyncTearDensity, 8}, {kParamSyncTearSpeed, 4},
    {kParamSyncEdgeChewStrength, 40}, {kParamRFStrength, 30}, {kParamRFFrequency, 22}, {kParamRFAngle, 40},
    {kParamDotCrawlStrength, 40}, {kParamWarpStrength, 8}, {kParamBendMode, 8}, {kParamBendAmount, 40},
};

// The table uses the BendMode numbers 2 to 9 once each: 2 here, 8 in kLook66, 9 in kLook68 and 3
// to 7 in kLook139 to kLook143. Renumbering a mode therefore touches one list.
constexpr LookEntry kLook67[] = {
    {kParamCRTCurvature, 18}, {kParamMaskPitch, 3.8}, {kParamMaskSharpness, 0.24}, {kParamColorBleed, 20},
    {kParamVignette, 14}, {kParamSignalNoise, 12}, {kParamScanlineThickness, 1.2}, {kParamScanlineOpacity, 80},
    {kParamGlow, 7}, {kParamPeaking, 12}, {kParamSignalLoss, 20}, {kParamGlitchIntensity, 20},
    {kParamGlitchTimeJitter, 1}, {kParamPowerRippleStrength, 15}, {kParamRippleFrequency, 0.9},
    {kParamRippleSpeed, 0.6}, {kParamBendMode, 2}, {kParamBendAmount, 65}, {kParamDCBias, 10},
    {kParamFrequencyScramble, 8}, {kParamBendPattern, 5}, {kParamFeedbackDecay, 10}, {kParamBendFrequency, 1},
    {kParamBendSpeed, 1},
};

// DCBias is -10 where kLook67 has 10, and FrequencyScramble rises from 8 to 30. MaskSharpness and
// ScanlineThickness, named there, are left to the base.
constexpr LookEntry kLook68[] = {
    {kParamCRTCurvature, 18}, {kParamMaskPitch, 3.8}, {kParamColorBleed, 24}, {kParamVignette, 14},
    {kParamSignalNoise, 14}, {kParamScanlineOpacity, 80}, {kParamGlow, 7}, {kParamPeaking, 8}, {kParamSignalLoss, 15},
    {kParamGlitchIntensity, 25}, {kParamGlitchTimeJitter, 2}, {kParamBendMode, 9}, {kParamBendAmount, 70},
    {kParamDCBias, -10}, {kParamFrequencyScramble, 30}, {kParamBendPattern, 40}, {kParamFeedbackDecay, 20},
    {kParamBendFrequency, 2.5}, {kParamBendSpeed, 2.5},
};

// GlitchTimeJitter 80 and ScanlineJitterAmount 2 are different parameters despite their names. The
// first is the highest in the table, and editing one leaves the other as it is.
constexpr LookEntry kLook69[] = {
    {kParamCRTCurvature, 16}, {kParamColorBleed, 40}, {kParamVignette, 18}, {kParamSignalNoise, 18},
    {kParamScanlineOpacity, 78}, {kParamBloom, 12}, {kParamGlow, 8}, {kParamPeaking, -20},
    {kParamScanlineJitterAmount, 2}, {kParamScanlineJitterFrequency, 1}, {kParamGlitchIntensity, 70},
    {kParamGlitchTimeJitter, 80}, {kParamRollSpeed, -1.6}, {kParamHeadSwitchNoise, 60}, {kParamHeadSwitchHeight, 20},
};

// RFAngle is negative here, at -15, and in kLook117, at -30. The other lists that name it use
// positive angles, so a range starting at 0 would break just these two.
constexpr LookEntry kLook70[] = {
    {kParamCRTCurvature, 16}, {kParamColorBleed, 22}, {kParamVignette, 16}, {kParamSignalNoise, 25},
    {kParamScanlineOpacity, 80}, {kParamBloom, 12}, {kParamGlow, 8}, {kParamConnectionType, 1},
    {kParamChromaticAberration, 1.8}, {kParamFringeStrength, 40}, {kParamGlitchIntensity, 60}, {kParamRFStrength, 40},
    {kParamRFFrequency, 7}, {kParamRFAngle, -15}, {kParamWarpStrength, 4}, {kParamWarpFrequencyY, 1},
    {kParamWarpSpeed, 0.4}, {kParamPhaseError, 35},
};

// RFStrength 80 and RFFrequency 30 are both the highest in the table, with kLook95 next for
// strength at 75 and kLook117 for frequency at 26.
constexpr LookEntry kLook71[] = {
    {kParamCRTCurvature, 16}, {kParamColorBleed, 18}, {kParamVignette, 16}, {kParamSignalNoise, 20},
    {kParamScanlineOpacity, 80}, {kParamBloom, 12}, {kParamGlow, 8}, {kParamConnectionType, 1},
    {kParamGlitchIntensity, 80}, {kParamRFStrength, 80}, {kParamRFFrequency, 30}, {kParamRFAngle, 55},
    {kParamMainsHumBarsStrength, 50}, {kParamMainsHumBarsFrequency, 5}, {kParamMainsHumBarsSpeed, 2},
};

// BeamSpreadGain 20 stands apart from the 9 of kLook73, which otherwise shares ColorTemperature 3,
// SignalNoise 5, ConnectionType 3 and Overscan 4.
constexpr LookEntry kLook72[] = {
    {kParamCRTCurvature, 8}, {kParamMaskType, 2}, {kParamMaskPitch, 2.7}, {kParamMaskSharpness, 0.3},
    {kParamColorTemperature, 3}, {kParamColorBleed, 9}, {kParamVignette, 8}, {kParamSignalNoise, 5},
    {kParamScanlineThickness, 1.1}, {kParamScanlineOpacity, 86}, {kParamBloom, 6}, {kParamGlow, 4},
    {kParamPeaking, 35}, {kParamBeamSpreadGain, 20}, {kParamConnectionType, 3}, {kParamDynamicFocus, 8},
    {kParamOverscan, 4},
};

// MaskType is omitted where kLook72 and kLook74 set 2. Pitch 3.4 and sharpness 0.24 are then
// combined with the mask type that the base wrote.
constexpr LookEntry kLook73[] = {
    {kParamCRTCurvature, 12}, {kParamMaskPitch, 3.4}, {kParamMaskSharpness, 0.24}, {kParamColorTemperature, 3},
    {kParamColorBleed, 12}, {kParamVignette, 14}, {kParamSignalNoise, 5}, {kParamScanlineThickness, 1.15},
    {kParamScanlineOpacity, 82}, {kParamGlow, 7}, {kParamPeaking, 22}, {kParamBeamSpreadGain, 9},
    {kParamConnectionType, 3}, {kParamDynamicFocus, 10}, {kParamOverscan, 4},
};

// ColorTemperature, ScanlineThickness and ConnectionType are all missing here, though the two
// lists above name them, so this look follows base edits to these three.
constexpr LookEntry kLook74[] = {
    {kParamCRTCurvature, 10}, {kParamMaskType, 2}, {kParamMaskPitch, 3.2}, {kParamMaskSharpness, 0.25},
    {kParamColorBleed, 14}, {kParamVignette, 12}, {kParamSignalNoise, 5}, {kParamScanlineOpacity, 80},
    {kParamBloom, 8}, {kParamGlow, 6}, {kParamPeaking, 18}, {kParamDynamicFocus, 10}, {kParamOverscan, 5},
    {kParamFocusBreathing, 6}, {kParamDynamicGamma, 8},
};

// Geometry is spread over CRTCurvature 2, HorizontalLinearity 3 and Pincushion 5. Making the
// picture flatter takes more than the curvature entry.
constexpr LookEntry kLook75[] = {
    {kParamCRTCurvature, 2}, {kParamMaskType, 3}, {kParamMaskPitch, 3.4}, {kParamMaskSharpness, 0.26},
    {kParamColorTemperature, 3}, {kParamColorBleed, 12}, {kParamVignette, 10}, {kParamScanlineThickness, 1.15},
    {kParamScanlineOpacity, 84}, {kParamBloom, 9}, {kParamGlow, 6}, {kParamPeaking, 26},
    {kParamHorizontalLinearity, 3}, {kParamConnectionType, 3}, {kParamDynamicFocus, 14}, {kParamOverscan, 4},
    {kParamPincushion, 5},
};

// ScreenReflection 14 and GlassReflectivity 10 are given without ScreenGlare, which is the base's.
// kLook77 names the glare and leaves out the reflectivity instead.
constexpr LookEntry kLook76[] = {
    {kParamCRTCurvature, 12}, {kParamMaskPitch, 3.6}, {kParamMaskSharpness, 0.22}, {kParamColorTemperature, 1},
    {kParamColorBleed, 16}, {kParamVignette, 15}, {kParamSignalNoise, 6}, {kParamScanlineThickness, 1.2},
    {kParamScanlineOpacity, 80}, {kParamBloom, 14}, {kParamGlow, 8}, {kParamPeaking, 12},
    {kParamScreenReflection, 14}, {kParamGlassReflectivity, 10}, {kParamConnectionType, 4}, {kParamDynamicFocus, 8},
    {kParamOverscan, 4},
};

// QualityPreset is 3 wherever this table names it. A look has either that or the base's number,
// and no list sets a different one.
constexpr LookEntry kLook77[] = {
    {kParamCRTCurvature, 8}, {kParamMaskType, 2}, {kParamMaskPitch, 2.8}, {kParamMaskSharpness, 0.28},
    {kParamColorTemperature, 1}, {kParamColorBleed, 8}, {kParamVignette, 10}, {kParamSignalNoise, 2},
    {kParamScanlineThickness, 1.15}, {kParamScanlineOpacity, 86}, {kParamBloom, 8}, {kParamGlow, 6},
    {kParamPeaking, 20}, {kParamBeamSpreadGain, 7}, {kParamScreenReflection, 6}, {kParamScreenGlare, 6},
    {kParamDiffusion, 28}, {kParamConnectionType, 4}, {kParamDynamicFocus, 5}, {kParamOverscan, 3},
    {kParamQualityPreset, 3},
};

// The wires go out as SetTieWire(2, 7). An entry slipped in between 3 and 7 would be taken for the
// darkness, and the real darkness would then be written by itself.
constexpr LookEntry kLook78[] = {
    {kParamCRTCurvature, 7}, {kParamMaskType, 2}, {kParamMaskPitch, 2.6}, {kParamMaskSharpness, 0.28},
    {kParamColorBleed, 3}, {kParamVignette, 9}, {kParamSignalNoise, 1}, {kParamScanlineThickness, 1.5},
    {kParamScanlineOpacity, 96}, {kParamBloom, 4}, {kParamGlow, 3}, {kParamPeaking, 38}, {kParamBeamSpreadGain, 6.5},
    {kParamRinging, 5}, {kParamConnectionType, 4}, {kParamDynamicFocus, 3}, {kParamTieWireCount, 3},
    {kParamTieWireDarkness, 7}, {kParamQualityPreset, 3},
};

constexpr LookEntry kLook79[] = {
    {kParamCRTCurvature, 3}, {kParamMaskType, 2}, {kParamMaskPitch, 2.1}, {kParamMaskSharpness, 0.32},
    {kParamColorBleed, 1}, {kParamVignette, 5}, {kParamSignalNoise, 0.3}, {kParamBlackLevel, 1},
    {kParamScanlineThickness, 1.45}, {kParamScanlineOpacity, 94}, {kParamBloom, 2}, {kParamGlow, 1},
    {kParamPeaking, 50}, {kParamBeamSpreadGain, 6}, {kParamRinging, 3}, {kParamConnectionType, 4},
    {kParamDynamicFocus, 1.5}, {kParamTieWireCount, 3}, {kParamTieWireDarkness, 5}, {kParamQualityPreset, 3},
    {kParamFocusBreathing, 1},
};

// The longest list, with 47 entries. It gives the wire, tear, ripple, RF, hum, dot-crawl,
// head-switch and warp effects their strengths and the numbers that shape them, so it leans on the
// extended base less than other looks do.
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

// InterlaceMode is either 2 or 3 in the lists that name it, and 3 here. A look that needs another
// number has to add it or get it from the base.
constexpr LookEntry kLook81[] = {
    {kParamCRTCurvature, 18}, {kParamMaskPitch, 3.8}, {kParamColorBleed, 34}, {kParamVignette, 18},
    {kParamSignalNoise, 6}, {kParamScanlineThickness, 1.3}, {kParamScanlineOpacity, 82}, {kParamBloom, 16},
    {kParamGlow, 12}, {kParamPeaking, -8}, {kParamHalation, 16}, {kParamRinging, 12}, {kParamFringeStrength, 38},
    {kParamInterlaceMode, 3}, {kParamGlitchIntensity, 35}, {kParamDotCrawlStrength, 30},
    {kParamDotCrawlFrequency, 3.4}, {kParamDotCrawlSpeed, 1.4},
};

// Uses the MaskType 3 and MaskPitch 4.4 of kLook56 with less spread: Bloom 40 against 60, Glow 35
// against 60, Diffusion 45 against 55. PhaseError drops from 25 to 12.
constexpr LookEntry kLook82[] = {
    {kParamCRTCurvature, 14}, {kParamMaskType, 3}, {kParamMaskPitch, 4.4}, {kParamGain, 30},
    {kParamColorTemperature, 3}, {kParamColorBleed, 18}, {kParamVignette, 22}, {kParamSignalNoise, 5},
    {kParamScanlineThickness, 1.4}, {kParamScanlineOpacity, 84}, {kParamBloom, 40}, {kParamGlow, 35},
    {kParamHalation, 25}, {kParamDiffusion, 45}, {kParamConnectionType, 3}, {kParamChromaticAberration, 1.2},
    {kParamPhaseError, 12},
};

// MainsHumBarsFrequency 0.8 is the lowest in the table, against 5 in kLook71. Cut to a whole
// number it would be 0, so it depends on the float route.
constexpr LookEntry kLook83[] = {
    {kParamCRTCurvature, 22}, {kParamMaskPitch, 4.6}, {kParamColorTemperature, 3}, {kParamColorBleed, 36},
    {kParamVignette, 40}, {kParamSignalNoise, 35}, {kParamBlackLevel, 8}, {kParamScanlineThickness, 1.35},
    {kParamScanlineOpacity, 70}, {kParamBloom, 14}, {kParamGlow, 8}, {kParamPeaking, -10},
    {kParamScanlineJitterAmount, 0.7}, {kParamScanlineJitterFrequency, 2}, {kParamDropoutRate, 2},
    {kParamDropoutDarken, 50}, {kParamInterlaceMode, 3}, {kParamSignalLoss, 20}, {kParamGlitchIntensity, 65},
    {kParamSyncTearStrength, 5}, {kParamSyncTearDensity, 3}, {kParamSyncTearSpeed, 1},
    {kParamMainsHumBarsStrength, 30}, {kParamMainsHumBarsFrequency, 0.8}, {kParamMainsHumBarsSpeed, 0.4},
    {kParamHeadSwitchNoise, 45}, {kParamHeadSwitchHeight, 12}, {kParamPhaseError, -12},
};

// ScanlineOpacity is fixed at 88 but ScanlineThickness isn't listed, so a base edit can change the
// weight of the lines here without changing their opacity.
constexpr LookEntry kLook84[] = {
    {kParamCRTCurvature, 5}, {kParamMaskType, 2}, {kParamMaskPitch, 2.5}, {kParamMaskSharpness, 0.28},
    {kParamColorBleed, 8}, {kParamVignette, 8}, {kParamSignalNoise, 1.5}, {kParamScanlineOpacity, 88},
    {kParamBloom, 4}, {kParamGlow, 3}, {kParamPeaking, 28}, {kParamHalation, 6}, {kParamConnectionType, 3},
    {kParamInterlaceMode, 2}, {kParamQualityPreset, 3},
};

// CRTCurvature and MaskPitch are both left to the base although MaskType is 3. A base pitch
// adjusted with another mask type in mind applies here as well.
constexpr LookEntry kLook85[] = {
    {kParamMaskType, 3}, {kParamMaskSharpness, 0.28}, {kParamGain, 26}, {kParamColorBleed, 3}, {kParamVignette, 12},
    {kParamSignalNoise, 1}, {kParamBlackLevel, 2}, {kParamScanlineThickness, 1.7}, {kParamScanlineOpacity, 98},
    {kParamBloom, 16}, {kParamGlow, 12}, {kParamPeaking, 22}, {kParamHalation, 18}, {kParamConnectionType, 4},
    {kParamOverscan, 2}, {kParamPhosphorUnevenness, 6},
};

// BeamSpreadGain 45 is the highest in the table. Blue has the largest decay number here, 300
// against 280 and 260, while in kLook54 blue has the smallest.
constexpr LookEntry kLook86[] = {
    {kParamCRTCurvature, 6}, {kParamMaskType, 3}, {kParamMaskPitch, 5}, {kParamMaskSharpness, 0.26},
    {kParamColorBleed, 6}, {kParamVignette, 6}, {kParamSignalNoise, 2}, {kParamScanlineThickness, 1.4},
    {kParamScanlineOpacity, 96}, {kParamBloom, 26}, {kParamGlow, 18}, {kParamPeaking, 8}, {kParamBeamSpreadGain, 45},
    {kParamPhosphorPersistence, 90}, {kParamPhosphorPersistenceEnable, 1}, {kParamDecayR, 280}, {kParamDecayG, 260},
    {kParamDecayB, 300}, {kParamAfterglowGain, 35}, {kParamConnectionType, 4}, {kParamDynamicFocus, 8},
    {kParamQualityPreset, 3},
};

// ScanlineOpacity 45 is the lowest in the table, with kLook28 next at 55. Both looks also use a
// negative Overscan, -3 here and -4 there.
constexpr LookEntry kLook87[] = {
    {kParamCRTCurvature, 8}, {kParamMaskPitch, 2.2}, {kParamMaskSharpness, 0.3}, {kParamColorTemperature, 3},
    {kParamColorBleed, 0.5}, {kParamVignette, 10}, {kParamSignalNoise, 0.5}, {kParamScanlineThickness, 0.9},
    {kParamScanlineOpacity, 45}, {kParamBloom, 3}, {kParamGlow, 2}, {kParamPeaking, 40}, {kParamHalation, 6},
    {kParamConnectionType, 4}, {kParamDynamicFocus, 4}, {kParamOverscan, -3}, {kParamQualityPreset, 3},
};

// ScreenReflection 55 is the highest in the table while GlassReflectivity is just 12. They are
// separate parameters, so strengthening one doesn't raise the other.
constexpr LookEntry kLook88[] = {
    {kParamCRTCurvature, 5}, {kParamMaskType, 2}, {kParamMaskPitch, 2.4}, {kParamMaskSharpness, 0.3},
    {kParamColorBleed, 4}, {kParamVignette, 10}, {kParamSignalNoise, 1.5}, {kParamScanlineThickness, 1.06},
    {kParamBloom, 4}, {kParamGlow, 3}, {kParamPeaking, 32}, {kParamGlassDirt, 6}, {kParamGlassScratches, 8},
    {kParamScreenReflection, 55}, {kParamScreenGlare, 25}, {kParamGlassReflectivity, 12}, {kParamConnectionType, 4},
    {kParamQualityPreset, 3},
};

// ShutterPhase is written as 0 on purpose of effect: a listed 0 forces the value, whereas leaving
// it out would keep the base's. No other list names it or ReadoutTime.
constexpr LookEntry kLook89[] = {
    {kParamCRTCurvature, 8}, {kParamMaskType, 2}, {kParamMaskPitch, 2.6}, {kParamMaskSharpness, 0.28},
    {kParamColorBleed, 6}, {kParamVignette, 10}, {kParamSignalNoise, 3}, {kParamScanlineThickness, 1.1},
    {kParamScanlineOpacity, 86}, {kParamBloom, 8}, {kParamPeaking, 26}, {kParamConnectionType, 4},
    {kParamQualityPreset, 3}, {kParamCameraShutter, 1}, {kParamShutterType, 2}, {kParamShutterSpeed, 4},
    {kParamReadoutTime, 14}, {kParamShutterPhase, 0}, {kParamShutterStrength, 65}, {kParamShutterFlicker, 10},
};

// Count 2 is lowered by one on the way out, so the writer gets SetTieWire(1, 6). The darkness is
// passed on as stored.
constexpr LookEntry kLook90[] = {
    {kParamCRTCurvature, 4}, {kParamMaskType, 2}, {kParamMaskPitch, 2.2}, {kParamMaskSharpness, 0.32},
    {kParamColorBleed, 2}, {kParamVignette, 6}, {kParamSignalNoise, 0.6}, {kParamScanlineThickness, 1.8},
    {kParamScanlineOpacity, 100}, {kParamBloom, 3}, {kParamGlow, 2}, {kParamPeaking, 45}, {kParamRinging, 5},
    {kParamConnectionType, 4}, {kParamTieWireCount, 2}, {kParamTieWireDarkness, 6}, {kParamQualityPreset, 3},
};

// The number 3 appears for RefreshRate, ConnectionType and QualityPreset, but each is read against
// its own parameter. Don't fold them into one shared constant.
constexpr LookEntry kLook91[] = {
    {kParamCRTCurvature, 5}, {kParamMaskType, 2}, {kParamMaskPitch, 2.5}, {kParamMaskSharpness, 0.28},
    {kParamColorBleed, 10}, {kParamVignette, 8}, {kParamSignalNoise, 1.5}, {kParamScanlineThickness, 1.15},
    {kParamBloom, 4}, {kParamGlow, 3}, {kParamPeaking, 25}, {kParamRinging, 4}, {kParamRefreshRate, 3},
    {kParamConnectionType, 3}, {kParamQualityPreset, 3}, {kParamFocusBreathing, 2},
};

// Names all five glass values, as kLook88 and kLook100 do: dirt 10, scratches 4, reflection 30,
// glare 35 and reflectivity 18. Base edits to the glass therefore don't reach it.
constexpr LookEntry kLook92[] = {
    {kParamCRTCurvature, 10}, {kParamMaskPitch, 3.4}, {kParamColorTemperature, 1}, {kParamColorBleed, 10},
    {kParamVignette, 18}, {kParamSignalNoise, 3}, {kParamScanlineOpacity, 76}, {kParamBloom, 45}, {kParamGlow, 30},
    {kParamHalation, 40}, {kParamGlassDirt, 10}, {kParamGlassScratches, 4}, {kParamScreenReflection, 30},
    {kParamScreenGlare, 35}, {kParamGlassReflectivity, 18}, {kParamDiffusion, 60},
};

// ShutterType is 1 where kLook89 has 2. That look also fixes ReadoutTime and ShutterPhase, and
// here both stay as the base wrote them.
constexpr LookEntry kLook93[] = {
    {kParamCRTCurvature, 5}, {kParamMaskType, 2}, {kParamMaskPitch, 2.4}, {kParamMaskSharpness, 0.32},
    {kParamColorBleed, 4}, {kParamVignette, 8}, {kParamSignalNoise, 1}, {kParamScanlineThickness, 1.3},
    {kParamScanlineOpacity, 92}, {kParamBloom, 6}, {kParamGlow, 4}, {kParamPeaking, 30}, {kParamConnectionType, 4},
    {kParamQualityPreset, 3}, {kParamCameraShutter, 1}, {kParamShutterType, 1}, {kParamShutterSpeed, 5},
    {kParamShutterStrength, 45}, {kParamShutterFlicker, 20},
};

// Dot crawl is listed in full at 20, 2.2 and 0.9, but GlitchIntensity isn't. kLook36 names both,
// so only this one of the two follows a base edit to the intensity.
constexpr LookEntry kLook94[] = {
    {kParamCRTCurvature, 14}, {kParamMaskPitch, 3.9}, {kParamMaskSharpness, 0.24}, {kParamColorBleed, 30},
    {kParamVignette, 10}, {kParamSignalNoise, 8}, {kParamScanlineThickness, 1.18}, {kParamScanlineOpacity, 82},
    {kParamBloom, 18}, {kParamGlow, 12}, {kParamPeaking, 10}, {kParamDiffusion, 35}, {kParamQualityPreset, 3},
    {kParamDotCrawlStrength, 20}, {kParamDotCrawlFrequency, 2.2}, {kParamDotCrawlSpeed, 0.9}, {kParamPhaseError, 22},
};

// MainsHumBarsStrength reaches its highest value, 55, here and in kLook132. The frequency sets
// them apart, at 2.2 against 4.
constexpr LookEntry kLook95[] = {
    {kParamCRTCurvature, 24}, {kParamMaskPitch, 4.6}, {kParamColorTemperature, 1}, {kParamColorBleed, 40},
    {kParamVignette, 30}, {kParamSignalNoise, 55}, {kParamBlackLevel, 5}, {kParamScanlineOpacity, 72},
    {kParamBloom, 14}, {kParamGlow, 8}, {kParamRinging, 30}, {kParamConnectionType, 1}, {kParamAstigmatism, 20},
    {kParamChromaticAberration, 2}, {kParamFringeStrength, 55}, {kParamGlitchIntensity, 85},
    {kParamBadWireStrength, 15}, {kParamWireNoise, 45}, {kParamRFStrength, 75}, {kParamRFFrequency, 20},
    {kParamRFAngle, 35}, {kParamMainsHumBarsStrength, 55}, {kParamMainsHumBarsFrequency, 2.2},
    {kParamMainsHumBarsSpeed, 1.2},
};

// The wire pair closes the list and goes out as SetTieWire(1, 4). That works because the test in
// WriteLookEntries asks just that one entry follows the count.
constexpr LookEntry kLook96[] = {
    {kParamCRTCurvature, 10}, {kParamMaskType, 2}, {kParamMaskPitch, 4.2}, {kParamMaskSharpness, 0.28},
    {kParamGain, 35}, {kParamColorTemperature, 3}, {kParamColorBleed, 4}, {kParamVignette, 10},
    {kParamSignalNoise, 1.5}, {kParamBlackLevel, 2}, {kParamScanlineThickness, 1.5}, {kParamScanlineOpacity, 96},
    {kParamBloom, 20}, {kParamGlow, 16}, {kParamPeaking, 35}, {kParamRinging, 6}, {kParamBurnIn, 6},
    {kParamConnectionType, 4}, {kParamTieWireCount, 2}, {kParamTieWireDarkness, 4},
};

// Rgb gives all three channels, so WriteColor makes three calls, in the order red, green, blue.
// ColorTemperature is a separate write after it and isn't folded into the colour.
constexpr LookEntry kLook97[] = {
    {kParamCRTCurvature, 8}, {kParamMaskType, 2}, {kParamMaskPitch, 2.7}, {kParamMaskSharpness, 0.3},
    {kParamColor, Rgb(0.55, 1, 0.58)}, {kParamColorTemperature, 1}, {kParamColorBleed, 3}, {kParamVignette, 10},
    {kParamSignalNoise, 2}, {kParamScanlineThickness, 1.15}, {kParamScanlineOpacity, 88}, {kParamBloom, 9},
    {kParamGlow, 6}, {kParamPeaking, 20}, {kParamPhosphorPersistence, 90}, {kParamPhosphorPersistenceEnable, 1},
    {kParamDecayR, 320}, {kParamDecayG, 280}, {kParamDecayB, 240}, {kParamAfterglowGain, 35},
    {kParamConnectionType, 4}, {kParamQualityPreset, 3},
};

// The blue part of the colour is 1.05, above 1. WriteColor passes on what the entry holds without
// limiting it, so don't assume channels between 0 and 1.
constexpr LookEntry kLook98[] = {
    {kParamCRTCurvature, 10}, {kParamMaskPitch, 3.6}, {kParamMaskSharpness, 0.26},
    {kParamColor, Rgb(0.85, 0.92, 1.05)}, {kParamColorBleed, 2}, {kParamVignette, 18}, {kParamSignalNoise, 12},
    {kParamScanlineThickness, 1.3}, {kParamScanlineOpacity, 84}, {kParamBloom, 4}, {kParamGlow, 2},
    {kParamPeaking, 22}, {kParamQualityPreset, 3},
};

// ScanlineJitterFrequency 6 is the highest in the table and SyncTearSpeed 0.5 the lowest. Each
// effect has its own rate, and nothing keeps them in step.
constexpr LookEntry kLook99[] = {
    {kParamCRTCurvature, 14}, {kParamColorBleed, 30}, {kParamVignette, 18}, {kParamSignalNoise, 16},
    {kParamScanlineOpacity, 80}, {kParamBloom, 12}, {kParamGlow, 8}, {kParamPeaking, -8},
    {kParamScanlineJitterAmount, 1.5}, {kParamScanlineJitterFrequency, 6}, {kParamGlitchIntensity, 90},
    {kParamSyncTearStrength, 6}, {kParamSyncTearDensity, 2}, {kParamSyncTearSpeed, 0.5}, {kParamHeadSwitchNoise, 90},
    {kParamHeadSwitchHeight, 30}, {kParamWarpStrength, 3}, {kParamWarpSpeed, 0.2},
};

// Bloom is left to the base although Gain 35 and Glow 8 are set. A base edit to Bloom shows up
// here but not in kLook96, which fixes it at 20.
constexpr LookEntry kLook100[] = {
    {kParamCRTCurvature, 6}, {kParamMaskType, 2}, {kParamMaskPitch, 2.8}, {kParamMaskSharpness, 0.32},
    {kParamGain, 35}, {kParamColorTemperature, 3}, {kParamColorBleed, 6}, {kParamVignette, 8}, {kParamSignalNoise, 2},
    {kParamScanlineOpacity, 84}, {kParamGlow, 8}, {kParamPeaking, 38}, {kParamGlassDirt, 4},
    {kParamGlassScratches, 2}, {kParamScreenReflection, 40}, {kParamScreenGlare, 40}, {kParamGlassReflectivity, 25},
    {kParamDiffusion, 30}, {kParamConnectionType, 4}, {kParamTieWireCount, 3}, {kParamTieWireDarkness, 7},
};

// ShutterSpeed 1 is the lowest and ShutterFlicker 45 the highest of the four lists that use the
// shutter. ReadoutTime and ShutterPhase are the base's.
constexpr LookEntry kLook101[] = {
    {kParamCRTCurvature, 18}, {kParamMaskPitch, 4.2}, {kParamColorTemperature, 1}, {kParamColorBleed, 22},
    {kParamVignette, 26}, {kParamSignalNoise, 10}, {kParamBlackLevel, 4}, {kParamScanlineOpacity, 76},
    {kParamBloom, 18}, {kParamGlow, 12}, {kParamPeaking, -4}, {kParamRefreshRate, 3}, {kParamCameraShutter, 1},
    {kParamShutterType, 1}, {kParamShutterSpeed, 1}, {kParamShutterStrength, 55}, {kParamShutterFlicker, 45},
    {kParamDynamicGamma, 10},
};

// Count 4 and darkness 3 go out as SetTieWire(3, 3). The first 3 is 4 minus 1 and the second is
// the stored darkness, so the equal arguments are a coincidence.
constexpr LookEntry kLook102[] = {
    {kParamCRTCurvature, 1}, {kParamMaskType, 2}, {kParamMaskPitch, 2}, {kParamMaskSharpness, 0.35},
    {kParamColorBleed, 0.3}, {kParamVignette, 2}, {kParamSignalNoise, 0.1}, {kParamBlackLevel, 0.5},
    {kParamScanlineThickness, 1.9}, {kParamScanlineOpacity, 100}, {kParamBloom, 1}, {kParamGlow, 0.5},
    {kParamPeaking, 100}, {kParamBeamSpreadGain, 6}, {kParamRinging, 8}, {kParamConnectionType, 4},
    {kParamTieWireCount, 4}, {kParamTieWireDarkness, 3}, {kParamCornerBlur, 1}, {kParamQualityPreset, 3},
};

// Bloom 8 is given without Glow, the reverse of kLook32, so here it is Glow that follows the base.
// ScanlineThickness isn't listed either.
constexpr LookEntry kLook103[] = {
    {kParamCRTCurvature, 4}, {kParamMaskType, 2}, {kParamMaskPitch, 3}, {kParamMaskSharpness, 0.24},
    {kParamColorTemperature, 3}, {kParamColorBleed, 14}, {kParamVignette, 12}, {kParamSignalNoise, 5},
    {kParamScanlineOpacity, 82}, {kParamBloom, 8}, {kParamPeaking, 28}, {kParamHalation, 10},
    {kParamDynamicFocus, 16}, {kParamInterlaceMode, 3}, {kParamPincushion, 6}, {kParamGridBiasDrift, 6},
};

// The numbers are close to kLook103, but the set of parameters differs: SignalNoise drops out, and
// Glow and ConnectionType come in. Compare the ids as well as the values.
constexpr LookEntry kLook104[] = {
    {kParamCRTCurvature, 2}, {kParamMaskType, 2}, {kParamMaskPitch, 2.9}, {kParamMaskSharpness, 0.26},
    {kParamColorTemperature, 3}, {kParamColorBleed, 12}, {kParamVignette, 9}, {kParamScanlineOpacity, 84},
    {kParamBloom, 7}, {kParamGlow, 4}, {kParamPeaking, 24}, {kParamHalation, 8}, {kParamConnectionType, 3},
    {kParamDynamicFocus, 10}, {kParamInterlaceMode, 3}, {kParamPincushion, 4},
};

// MaskSharpness 0.4 is the highest in the table. The wires go out as SetTieWire(3, 4), and
// InterlaceMode behind them is then read as an ordinary entry.
constexpr LookEntry kLook105[] = {
    {kParamCRTCurvature, 2}, {kParamMaskType, 2}, {kParamMaskPitch, 2}, {kParamMaskSharpness, 0.4},
    {kParamColorBleed, 0.8}, {kParamVignette, 3}, {kParamSignalNoise, 0.2}, {kParamBlackLevel, 1},
    {kParamScanlineThickness, 1.7}, {kParamScanlineOpacity, 98}, {kParamBloom, 1.5}, {kParamGlow, 0.5},
    {kParamPeaking, 85}, {kParamBeamSpreadGain, 6}, {kParamHalation, 4}, {kParamRinging, 3},
    {kParamConnectionType, 4}, {kParamDynamicFocus, 1}, {kParamTieWireCount, 4}, {kParamTieWireDarkness, 4},
    {kParamInterlaceMode, 2}, {kParamCornerBlur, 3}, {kParamQualityPreset, 3}, {kParamFocusBreathing, 1.5},
    {kParamPincushion, 1},
};

// One step softer than kLook105: Peaking 60 against 85, MaskSharpness 0.35 against 0.4. The wire
// call becomes (2, 5) instead of (3, 4).
constexpr LookEntry kLook106[] = {
    {kParamCRTCurvature, 3}, {kParamMaskType, 2}, {kParamMaskPitch, 2.2}, {kParamMaskSharpness, 0.35},
    {kParamColorTemperature, 3}, {kParamColorBleed, 1.5}, {kParamVignette, 5}, {kParamSignalNoise, 0.4},
    {kParamBlackLevel, 1}, {kParamScanlineThickness, 1.6}, {kParamScanlineOpacity, 96}, {kParamBloom, 2.5},
    {kParamGlow, 1.5}, {kParamPeaking, 60}, {kParamBeamSpreadGain, 6.5}, {kParamHalation, 6}, {kParamRinging, 4},
    {kParamConnectionType, 4}, {kParamTieWireCount, 3}, {kParamTieWireDarkness, 5}, {kParamInterlaceMode, 2},
    {kParamQualityPreset, 3}, {kParamFocusBreathing, 1},
};

// Stays just under kLook4 in BeamSpreadGain (35 against 40), BurnIn (12 against 18),
// BeamDiffraction (6 against 8) and TubeAging (20 against 25), but with MaskType 2 instead of 3.
constexpr LookEntry kLook107[] = {
    {kParamCRTCurvature, 10}, {kParamMaskType, 2}, {kParamMaskPitch, 3}, {kParamMaskSharpness, 0.3}, {kParamGain, 25},
    {kParamColorBleed, 2}, {kParamVignette, 15}, {kParamSignalNoise, 1}, {kParamBlackLevel, 4},
    {kParamScanlineThickness, 1.5}, {kParamScanlineOpacity, 94}, {kParamBloom, 18}, {kParamGlow, 12},
    {kParamPeaking, 35}, {kParamBeamSpreadGain, 35}, {kParamHalation, 15}, {kParamRinging, 6}, {kParamBurnIn, 12},
    {kParamConnectionType, 4}, {kParamDynamicFocus, 8}, {kParamOverscan, 3}, {kParamCornerBlur, 8},
    {kParamFocusBreathing, 18}, {kParamPhosphorUnevenness, 12}, {kParamPincushion, 5}, {kParamBeamDiffraction, 6},
    {kParamTubeAging, 20},
};

// Wear comes from PhosphorUnevenness 14 and TubeAging 18. No fault effect is named, so those stay
// at the extended base that was written just before this list.
constexpr LookEntry kLook108[] = {
    {kParamCRTCurvature, 20}, {kParamMaskPitch, 4.6}, {kParamMaskSharpness, 0.16}, {kParamColorTemperature, 3},
    {kParamColorBleed, 26}, {kParamVignette, 24}, {kParamSignalNoise, 12}, {kParamBlackLevel, 3},
    {kParamScanlineThickness, 1.3}, {kParamScanlineOpacity, 74}, {kParamBloom, 12}, {kParamGlow, 7},
    {kParamPeaking, -4}, {kParamBeamSpreadGain, 10}, {kParamHalation, 14}, {kParamRinging, 14},
    {kParamDynamicFocus, 18}, {kParamChromaticAberration, 1.2}, {kParamOverscan, 7}, {kParamInterlaceMode, 3},
    {kParamPhosphorUnevenness, 14}, {kParamTubeAging, 18},
};

// Resembles kLook59 in ColorTemperature 1 and in Diffusion, 30 against 35, but Peaking is 8 where
// that look has -12, so the two aren't interchangeable.
constexpr LookEntry kLook109[] = {
    {kParamCRTCurvature, 18}, {kParamMaskPitch, 4.5}, {kParamColorTemperature, 1}, {kParamColorBleed, 22},
    {kParamVignette, 22}, {kParamSignalNoise, 6}, {kParamBlackLevel, 4}, {kParamScanlineThickness, 1.35},
    {kParamScanlineOpacity, 75}, {kParamBloom, 22}, {kParamGlow, 14}, {kParamPeaking, 8}, {kParamHalation, 20},
    {kParamDiffusion, 30}, {kParamInterlaceMode, 3}, {kParamTubeAging, 15}, {kParamDynamicGamma, 10},
};

// Glow 26 is above Bloom 22. kLook62, kLook63 and kLook116 also have Glow higher, so a rule that
// Bloom must be the larger would reject valid data.
constexpr LookEntry kLook110[] = {
    {kParamCRTCurvature, 16}, {kParamMaskType, 3}, {kParamMaskPitch, 4.2}, {kParamGain, 20},
    {kParamColorTemperature, 3}, {kParamColorBleed, 26}, {kParamVignette, 22}, {kParamSignalNoise, 7},
    {kParamScanlineThickness, 1.45}, {kParamScanlineOpacity, 86}, {kParamBloom, 22}, {kParamGlow, 26},
    {kParamBeamSpreadGain, 6}, {kParamHalation, 22}, {kParamChromaticAberration, 1.4}, {kParamInterlaceMode, 3},
    {kParamPhaseError, 18},
};

// DotCrawlStrength 20 and HeadSwitchNoise 25 are strengths alone. The crawl's frequency and speed
// and the height of the switching band come from the base.
constexpr LookEntry kLook111[] = {
    {kParamCRTCurvature, 18}, {kParamMaskPitch, 4.2}, {kParamColorTemperature, 1}, {kParamColorBleed, 34},
    {kParamVignette, 22}, {kParamSignalNoise, 14}, {kParamBlackLevel, 3}, {kParamScanlineOpacity, 76},
    {kParamBloom, 14}, {kParamGlow, 9}, {kParamPeaking, -12}, {kParamHalation, 14}, {kParamScanlineJitterAmount, 0.5},
    {kParamScanlineJitterFrequency, 1.6}, {kParamInterlaceMode, 3}, {kParamGlitchIntensity, 40},
    {kParamDotCrawlStrength, 20}, {kParamHeadSwitchNoise, 25},
};

// Where kLook111 uses dot crawl this look uses hum bars, at strength 25 and frequency 1.5 with no
// speed of their own. SignalNoise rises from 14 to 25.
constexpr LookEntry kLook112[] = {
    {kParamCRTCurvature, 20}, {kParamMaskPitch, 4.4}, {kParamColorBleed, 38}, {kParamVignette, 26},
    {kParamSignalNoise, 25}, {kParamBlackLevel, 4}, {kParamScanlineOpacity, 74}, {kParamBloom, 14}, {kParamGlow, 8},
    {kParamPeaking, -15}, {kParamHalation, 12}, {kParamRinging, 18}, {kParamScanlineJitterAmount, 0.6},
    {kParamScanlineJitterFrequency, 2}, {kParamInterlaceMode, 3}, {kParamGlitchIntensity, 45},
    {kParamMainsHumBarsStrength, 25}, {kParamMainsHumBarsFrequency, 1.5}, {kParamHeadSwitchNoise, 20},
};

// TemporalPosterize is 24 here and in kLook114, kLook122 and kLook149. Each array holds its own
// copy, so a change to one doesn't carry over.
constexpr LookEntry kLook113[] = {
    {kParamCRTCurvature, 6}, {kParamMaskType, 2}, {kParamMaskPitch, 2.8}, {kParamMaskSharpness, 0.26},
    {kParamTemporalPosterize, 24}, {kParamColorTemperature, 3}, {kParamColorBleed, 12}, {kParamVignette, 10},
    {kParamSignalNoise, 3}, {kParamScanlineOpacity, 86}, {kParamBloom, 8}, {kParamGlow, 6}, {kParamPeaking, 24},
    {kParamHalation, 8}, {kParamInterlaceMode, 3},
};

// Shares TemporalPosterize 24 and InterlaceMode 3 with kLook113 and little else: SignalNoise is 32
// against 3, ColorBleed 42 against 12 and Peaking -18 against 24.
constexpr LookEntry kLook114[] = {
    {kParamCRTCurvature, 22}, {kParamMaskPitch, 4.4}, {kParamTemporalPosterize, 24}, {kParamColorTemperature, 1},
    {kParamColorBleed, 42}, {kParamVignette, 38}, {kParamSignalNoise, 32}, {kParamBlackLevel, 6},
    {kParamScanlineOpacity, 72}, {kParamBloom, 14}, {kParamGlow, 8}, {kParamPeaking, -18}, {kParamHalation, 10},
    {kParamDropoutRate, 3}, {kParamDropoutDarken, 55}, {kParamInterlaceMode, 3}, {kParamGlitchIntensity, 70},
    {kParamSyncTearStrength, 5}, {kParamSyncTearDensity, 3}, {kParamSyncTearSpeed, 2}, {kParamHeadSwitchNoise, 65},
    {kParamHeadSwitchHeight, 14},
};

// RF gets a strength and a frequency but no angle, unlike the other lists that name RFStrength.
// The angle is the base's.
constexpr LookEntry kLook115[] = {
    {kParamCRTCurvature, 15}, {kParamColorTemperature, 3}, {kParamColorBleed, 18}, {kParamVignette, 24},
    {kParamSignalNoise, 18}, {kParamBlackLevel, 6}, {kParamScanlineOpacity, 78}, {kParamBloom, 12}, {kParamGlow, 8},
    {kParamHalation, 10}, {kParamRinging, 12}, {kParamInterlaceMode, 3}, {kParamSignalLoss, 30},
    {kParamGlitchIntensity, 55}, {kParamSyncTearStrength, 4}, {kParamSyncTearDensity, 5}, {kParamSyncTearSpeed, 2},
    {kParamRFStrength, 15}, {kParamRFFrequency, 20}, {kParamMainsHumBarsStrength, 35},
    {kParamMainsHumBarsFrequency, 1.2}, {kParamMainsHumBarsSpeed, 0.6},
};

// Green leads both in the colour, 1 against 0.15 and 0.25, and in the decay, 420 against 90 and
// 110. These are unrelated writes, so a new tint means changing both.
constexpr LookEntry kLook116[] = {
    {kParamCRTCurvature, 20}, {kParamMaskPitch, 2.4}, {kParamMaskSharpness, 0.3}, {kParamColor, Rgb(0.15, 1, 0.25)},
    {kParamColorBleed, 4}, {kParamVignette, 24}, {kParamScanlineThickness, 1.25}, {kParamScanlineOpacity, 74},
    {kParamBloom, 18}, {kParamGlow, 24}, {kParamHalation, 12}, {kParamPhosphorPersistence, 88},
    {kParamPhosphorPersistenceEnable, 1}, {kParamDecayR, 90}, {kParamDecayG, 420}, {kParamDecayB, 110},
    {kParamAfterglowGain, 40}, {kParamConnectionType, 4},
};

// SyncTearStrength 4 stands alone, so density and speed are the base's. RF is complete, with the
// most negative angle in the table at -30.
constexpr LookEntry kLook117[] = {
    {kParamCRTCurvature, 28}, {kParamColorTemperature, 3}, {kParamColorBleed, 18}, {kParamVignette, 34},
    {kParamSignalNoise, 45}, {kParamBlackLevel, 4}, {kParamScanlineOpacity, 72}, {kParamBloom, 16}, {kParamGlow, 12},
    {kParamHalation, 14}, {kParamConnectionType, 1}, {kParamChromaticAberration, 2}, {kParamFringeStrength, 40},
    {kParamGlitchIntensity, 70}, {kParamBadWireStrength, 20}, {kParamWireNoise, 55}, {kParamWireFluctuationSpeed, 85},
    {kParamSyncTearStrength, 4}, {kParamRFStrength, 40}, {kParamRFFrequency, 26}, {kParamRFAngle, -30},
};

// Close to kLook61 in MaskPitch 4.6 and Gain, 34 against 32, but further out in Bloom, 42 against
// 35, and PhaseError, -30 against -20.
constexpr LookEntry kLook118[] = {
    {kParamCRTCurvature, 12}, {kParamMaskType, 3}, {kParamMaskPitch, 4.6}, {kParamGain, 34},
    {kParamColorTemperature, 3}, {kParamColorBleed, 20}, {kParamVignette, 30}, {kParamScanlineThickness, 1.6},
    {kParamScanlineOpacity, 92}, {kParamBloom, 42}, {kParamGlow, 38}, {kParamHalation, 28}, {kParamDiffusion, 40},
    {kParamChromaticAberration, 1.8}, {kParamPhaseError, -30},
};

// MainsHumBarsSpeed 0.3 is the lowest in the table. Like other rates below 1, it would become 0 if
// the parameter were written as a whole number.
constexpr LookEntry kLook119[] = {
    {kParamCRTCurvature, 18}, {kParamMaskPitch, 4.2}, {kParamColorTemperature, 1}, {kParamColorBleed, 30},
    {kParamVignette, 28}, {kParamSignalNoise, 14}, {kParamBlackLevel, 5}, {kParamScanlineOpacity, 74},
    {kParamBloom, 20}, {kParamGlow, 14}, {kParamPeaking, -18}, {kParamHalation, 14}, {kParamDiffusion, 40},
    {kParamGlitchIntensity, 20}, {kParamMainsHumBarsStrength, 20}, {kParamMainsHumBarsFrequency, 1},
    {kParamMainsHumBarsSpeed, 0.3}, {kParamDynamicGamma, 10},
};

// Curvature 14, MaskType 3 and MaskPitch 4.4 equal kLook82's. Warp is added with frequency 1.5 and
// speed 0.3, and PhaseError goes from 12 to 45.
constexpr LookEntry kLook120[] = {
    {kParamCRTCurvature, 14}, {kParamMaskType, 3}, {kParamMaskPitch, 4.4}, {kParamGain, 24},
    {kParamColorTemperature, 3}, {kParamColorBleed, 30}, {kParamVignette, 22}, {kParamSignalNoise, 8},
    {kParamScanlineOpacity, 82}, {kParamBloom, 30}, {kParamGlow, 26}, {kParamHalation, 22}, {kParamDiffusion, 35},
    {kParamChromaticAberration, 1.2}, {kParamGlitchIntensity, 25}, {kParamWarpStrength, 3},
    {kParamWarpFrequencyY, 1.5}, {kParamWarpSpeed, 0.3}, {kParamPhaseError, 45},
};

// SyncEdgeWidth 8 is the lowest of the four lists that name it, against 50 in kLook136. kLook66
// uses the same chew strength of 40 but leaves the width to the base.
constexpr LookEntry kLook121[] = {
    {kParamCRTCurvature, 10}, {kParamMaskType, 2}, {kParamMaskPitch, 3}, {kParamMaskSharpness, 0.24},
    {kParamTemporalPosterize, 12}, {kParamColorBleed, 14}, {kParamVignette, 12}, {kParamSignalNoise, 6},
    {kParamScanlineOpacity, 82}, {kParamGlow, 6}, {kParamPeaking, 22}, {kParamDropoutRate, 4},
    {kParamDropoutDarken, 60}, {kParamGlitchIntensity, 70}, {kParamSyncTearStrength, 2}, {kParamSyncTearDensity, 3},
    {kParamSyncTearSpeed, 2}, {kParamSyncEdgeChewStrength, 40}, {kParamSyncEdgeWidth, 8},
};

// HeadSwitchNoise 45 has no height and WarpStrength 2 no speed, so both effects take part of their
// shape from the base while their strengths are fixed here.
constexpr LookEntry kLook122[] = {
    {kParamCRTCurvature, 18}, {kParamMaskPitch, 4.6}, {kParamTemporalPosterize, 24}, {kParamColorTemperature, 1},
    {kParamColorBleed, 36}, {kParamVignette, 40}, {kParamSignalNoise, 28}, {kParamBlackLevel, 7},
    {kParamScanlineOpacity, 72}, {kParamBloom, 18}, {kParamGlow, 10}, {kParamPeaking, -12},
    {kParamScanlineJitterAmount, 0.8}, {kParamScanlineJitterFrequency, 3}, {kParamDropoutRate, 8},
    {kParamDropoutDarken, 45}, {kParamGlitchIntensity, 60}, {kParamHeadSwitchNoise, 45}, {kParamWarpStrength, 2},
    {kParamWarpFrequencyY, 0.8},
};

// Dot crawl is stronger but slower than in kLook19: strength 25 against 12 and speed 0.5 against
// 0.8, at frequency 3.6 against 3.2.
constexpr LookEntry kLook123[] = {
    {kParamCRTCurvature, 10}, {kParamMaskType, 2}, {kParamMaskPitch, 2.8}, {kParamMaskSharpness, 0.26},
    {kParamColorTemperature, 3}, {kParamColorBleed, 14}, {kParamVignette, 10}, {kParamSignalNoise, 3},
    {kParamScanlineThickness, 1.15}, {kParamScanlineOpacity, 86}, {kParamBloom, 9}, {kParamGlow, 7},
    {kParamPeaking, 20}, {kParamFringeStrength, 30}, {kParamGlitchIntensity, 30}, {kParamDotCrawlStrength, 25},
    {kParamDotCrawlFrequency, 3.6}, {kParamDotCrawlSpeed, 0.5}, {kParamPhaseError, 6},
};

// TemporalPosterize 25 goes with RefreshRate 3. kLook125 has the same RefreshRate with 50, so the
// first number isn't fixed by the second.
constexpr LookEntry kLook124[] = {
    {kParamCRTCurvature, 10}, {kParamMaskType, 2}, {kParamMaskPitch, 3}, {kParamMaskSharpness, 0.25},
    {kParamTemporalPosterize, 25}, {kParamGain, 18}, {kParamColorTemperature, 3}, {kParamColorBleed, 12},
    {kParamVignette, 12}, {kParamSignalNoise, 3}, {kParamScanlineOpacity, 84}, {kParamBloom, 8}, {kParamGlow, 6},
    {kParamPeaking, 18}, {kParamRefreshRate, 3},
};

// TemporalPosterize 50 is twice kLook124's 25 and the highest in the table. GlitchTimeJitter 8
// comes without GlitchIntensity, which is the base's.
constexpr LookEntry kLook125[] = {
    {kParamCRTCurvature, 14}, {kParamMaskPitch, 3.8}, {kParamTemporalPosterize, 50}, {kParamColorBleed, 26},
    {kParamVignette, 16}, {kParamSignalNoise, 8}, {kParamScanlineOpacity, 80}, {kParamGlow, 7}, {kParamPeaking, 8},
    {kParamRefreshRate, 3}, {kParamChromaticAberration, 1}, {kParamScanlineJitterAmount, 0.5},
    {kParamScanlineJitterFrequency, 3}, {kParamFringeStrength, 35}, {kParamGlitchTimeJitter, 8},
    {kParamPhaseError, 10},
};

// TemporalPosterize 4 is the lowest in the table, with kLook148 next at 8. A lower limit above 4
// would change this look first.
constexpr LookEntry kLook126[] = {
    {kParamCRTCurvature, 12}, {kParamMaskPitch, 4.6}, {kParamMaskSharpness, 0.16}, {kParamTemporalPosterize, 4},
    {kParamColorTemperature, 3}, {kParamColorBleed, 10}, {kParamVignette, 26}, {kParamSignalNoise, 20},
    {kParamScanlineThickness, 1.3}, {kParamScanlineOpacity, 74}, {kParamBloom, 6}, {kParamGlow, 3},
    {kParamPeaking, 12}, {kParamScanlineJitterAmount, 0.4}, {kParamScanlineJitterFrequency, 1},
    {kParamDropoutRate, 1}, {kParamDropoutDarken, 30}, {kParamInterlaceMode, 3}, {kParamTubeAging, 22},
};

// GlassScratches 10 is given without GlassDirt, which no other list with scratches does, so the
// dirt is the base's. Vignette 55 ties with kLook65 for the highest.
constexpr LookEntry kLook127[] = {
    {kParamCRTCurvature, 30}, {kParamMaskPitch, 5.5}, {kParamColorTemperature, 1}, {kParamColorBleed, 22},
    {kParamVignette, 55}, {kParamSignalNoise, 14}, {kParamBlackLevel, 6}, {kParamScanlineThickness, 1.6},
    {kParamScanlineOpacity, 66}, {kParamBloom, 28}, {kParamGlow, 18}, {kParamPeaking, -10},
    {kParamGlassScratches, 10}, {kParamDiffusion, 60}, {kParamBarrelPincushion, 12}, {kParamDynamicFocus, 35},
    {kParamScanlineJitterAmount, 0.3}, {kParamScanlineJitterFrequency, 0.8}, {kParamPhosphorUnevenness, 20},
    {kParamTubeAging, 30},
};

// No mask entry of any kind is listed, so type, pitch and sharpness all come from the base.
// DotCrawlStrength 25 relies on it for frequency and speed too.
constexpr LookEntry kLook128[] = {
    {kParamCRTCurvature, 14}, {kParamTemporalPosterize, 30}, {kParamGain, 28}, {kParamColorTemperature, 3},
    {kParamColorBleed, 26}, {kParamVignette, 18}, {kParamSignalNoise, 6}, {kParamScanlineOpacity, 82},
    {kParamBloom, 24}, {kParamGlow, 18}, {kParamPeaking, 10}, {kParamGlitchIntensity, 20},
    {kParamDotCrawlStrength, 25}, {kParamPhaseError, 20},
};

// DropoutRate 18 is by far the highest in the table, with 8 in kLook122 next. GlitchIntensity
// isn't named, although dropout and warp are.
constexpr LookEntry kLook129[] = {
    {kParamCRTCurvature, 15}, {kParamMaskPitch, 5}, {kParamColorTemperature, 1}, {kParamColorBleed, 28},
    {kParamVignette, 20}, {kParamSignalNoise, 22}, {kParamScanlineOpacity, 68}, {kParamBloom, 14}, {kParamGlow, 8},
    {kParamDropoutRate, 18}, {kParamDropoutDarken, 60}, {kParamWarpStrength, 5}, {kParamWarpSpeed, 0.5},
};

// ConvergenceStrength 35 is well above the 6 of kLook50 and the 8 of kLook65, so those two are no
// guide to the range. MagneticRipple 40 is also the highest.
constexpr LookEntry kLook130[] = {
    {kParamCRTCurvature, 18}, {kParamColorBleed, 15}, {kParamVignette, 14}, {kParamSignalNoise, 6},
    {kParamScanlineOpacity, 80}, {kParamBloom, 12}, {kParamGlow, 8}, {kParamDynamicFocus, 15},
    {kParamChromaticAberration, 2}, {kParamConvergence, 1}, {kParamConvergenceStrength, 35},
    {kParamConvergenceAngle, 15}, {kParamDeGauss, 45}, {kParamPincushion, 8}, {kParamMagneticRipple, 40},
};

// Ripple strength 40, its frequency 2 and VoltageSagCoupling 25 are given together. kLook28 and
// kLook133 set ripple without the coupling and take that from the base.
constexpr LookEntry kLook131[] = {
    {kParamCRTCurvature, 15}, {kParamColorBleed, 12}, {kParamVignette, 12}, {kParamSignalNoise, 8},
    {kParamScanlineOpacity, 80}, {kParamBloom, 15}, {kParamGlow, 10}, {kParamVoltageRippleStrength, 40},
    {kParamVoltageRippleFrequency, 2}, {kParamVoltageSagCoupling, 25}, {kParamLuminanceBreathing, 30},
    {kParamGridBiasDrift, 18}, {kParamMagneticRipple, 12}, {kParamDynamicGamma, 15}, {kParamChannelSag, 18},
};

// VoltageRipple, PowerRipple and MainsHumBars are three separate groups with their own
// frequencies, 8, 2.5 and 4. Editing one doesn't retune the others, however alike the names.
constexpr LookEntry kLook132[] = {
    {kParamCRTCurvature, 15}, {kParamColorBleed, 12}, {kParamVignette, 16}, {kParamSignalNoise, 10},
    {kParamScanlineOpacity, 80}, {kParamBloom, 14}, {kParamGlow, 10}, {kParamVoltageRippleStrength, 55},
    {kParamVoltageRippleFrequency, 8}, {kParamVoltageSagCoupling, 40}, {kParamGlitchIntensity, 60},
    {kParamPowerRippleStrength, 20}, {kParamRippleFrequency, 2.5}, {kParamRippleSpeed, 1.2},
    {kParamMainsHumBarsStrength, 55}, {kParamMainsHumBarsFrequency, 4}, {kParamMainsHumBarsSpeed, 1.6},
    {kParamChannelSag, 20},
};

// LuminanceBreathing 50 and FocusBreathing 35 are both the highest in the table but are
// independent entries. VoltageSagCoupling isn't named, so it is the base's.
constexpr LookEntry kLook133[] = {
    {kParamCRTCurvature, 25}, {kParamColorBleed, 18}, {kParamVignette, 30}, {kParamSignalNoise, 15},
    {kParamScanlineOpacity, 75}, {kParamBloom, 30}, {kParamGlow, 20}, {kParamVerticalLinearity, 15},
    {kParamBarrelPincushion, 20}, {kParamDynamicFocus, 30}, {kParamVoltageRippleStrength, 30},
    {kParamVoltageRippleFrequency, 1}, {kParamRetraceLeakRate, 25}, {kParamRetraceLeakGain, 40},
    {kParamLuminanceBreathing, 50}, {kParamFocusBreathing, 35}, {kParamGridBiasDrift, 25},
    {kParamBeamDiffraction, 12}, {kParamTubeAging, 12}, {kParamMagneticRipple, 10},
};

// PhaseError 150 is the highest in the table. With -120 in kLook62 at the other end, the stored
// values span 270, and a control limited to either half would lose some looks.
constexpr LookEntry kLook134[] = {
    {kParamCRTCurvature, 15}, {kParamColorTemperature, 1}, {kParamColorBleed, 80}, {kParamVignette, 16},
    {kParamSignalNoise, 10}, {kParamScanlineOpacity, 80}, {kParamBloom, 12}, {kParamGlow, 8},
    {kParamConnectionType, 1}, {kParamChromaticAberration, 0.5}, {kParamFringeStrength, 20},
    {kParamGlitchIntensity, 40}, {kParamDotCrawlStrength, 60}, {kParamDotCrawlFrequency, 1.5},
    {kParamDotCrawlSpeed, 0.2}, {kParamPhaseError, 150},
};

// Gain 60, VoltageSagCoupling 70 and DynamicGamma 40 are each the highest in the table, which
// makes this the look to try after a change to any of those ranges.
constexpr LookEntry kLook135[] = {
    {kParamCRTCurvature, 15}, {kParamGain, 60}, {kParamColorBleed, 14}, {kParamVignette, 16}, {kParamSignalNoise, 12},
    {kParamBlackLevel, 10}, {kParamScanlineOpacity, 80}, {kParamBloom, 26}, {kParamGlow, 18},
    {kParamVoltageRippleStrength, 45}, {kParamVoltageRippleFrequency, 1.5}, {kParamVoltageSagCoupling, 70},
    {kParamLuminanceBreathing, 45}, {kParamGridBiasDrift, 35}, {kParamDynamicGamma, 40}, {kParamChannelSag, 12},
};

// SyncTearStrength 25 and SyncEdgeWidth 50 are both the highest in the table, yet GlitchIntensity
// isn't listed and stays as the base passes wrote it.
constexpr LookEntry kLook136[] = {
    {kParamCRTCurvature, 15}, {kParamColorBleed, 20}, {kParamVignette, 14}, {kParamSignalNoise, 12},
    {kParamScanlineOpacity, 78}, {kParamBloom, 12}, {kParamGlow, 8}, {kParamHorizontalLinearity, 12},
    {kParamSyncTearStrength, 25}, {kParamSyncTearDensity, 8}, {kParamSyncTearSpeed, 4},
    {kParamSyncEdgeChewStrength, 30}, {kParamSyncEdgeWidth, 50},
};

// RollSpeed 3.5 runs against kLook44's -2.5, while the retrace values are milder, 15 and 25
// against 20 and 30. Keep the sign when copying between them.
constexpr LookEntry kLook137[] = {
    {kParamCRTCurvature, 15}, {kParamColorBleed, 15}, {kParamVignette, 14}, {kParamSignalNoise, 10},
    {kParamScanlineOpacity, 78}, {kParamBloom, 12}, {kParamGlow, 8}, {kParamVerticalLinearity, 10},
    {kParamScanlineJitterAmount, 2}, {kParamScanlineJitterFrequency, 0.4}, {kParamRollSpeed, 3.5},
    {kParamRetraceLeakRate, 15}, {kParamRetraceLeakGain, 25}, {kParamVerticalBandwidth, 8}, {kParamMagneticRipple, 6},
};

// RFAngle 70 is the highest and RFFrequency 4 the lowest in the table, and DotCrawlSpeed 3 is the
// highest too. This look tests the ends of several ranges at once.
constexpr LookEntry kLook138[] = {
    {kParamCRTCurvature, 16}, {kParamColorBleed, 26}, {kParamVignette, 16}, {kParamSignalNoise, 22},
    {kParamScanlineOpacity, 80}, {kParamBloom, 12}, {kParamGlow, 8}, {kParamConnectionType, 1},
    {kParamChromaticAberration, 1.4}, {kParamFringeStrength, 45}, {kParamGlitchIntensity, 55}, {kParamRFStrength, 30},
    {kParamRFFrequency, 4}, {kParamRFAngle, 70}, {kParamDotCrawlStrength, 25}, {kParamDotCrawlFrequency, 1.2},
    {kParamDotCrawlSpeed, 3}, {kParamPhaseError, -60},
};

// The first of five lists, up to kLook143, that share curvature 16, pitch 3.8, vignette 14 and
// opacity 80 while BendMode goes from 3 to 7. A change to that common part needs five edits.
constexpr LookEntry kLook139[] = {
    {kParamCRTCurvature, 16}, {kParamMaskPitch, 3.8}, {kParamColorBleed, 18}, {kParamVignette, 14},
    {kParamSignalNoise, 8}, {kParamScanlineOpacity, 80}, {kParamGlow, 12}, {kParamPeaking, 10},
    {kParamGlitchIntensity, 20}, {kParamGlitchTimeJitter, 1}, {kParamBendMode, 3}, {kParamBendAmount, 75},
    {kParamDCBias, 15}, {kParamFrequencyScramble, 10}, {kParamBendPattern, 20}, {kParamFeedbackDecay, 10},
    {kParamBendFrequency, 1.5}, {kParamBendSpeed, 0.6},
};

// BendAmount 45 is the lowest of the five bend lists from kLook139 on, whose others run from 70 to
// 85. This is also the one that adds sync tear.
constexpr LookEntry kLook140[] = {
    {kParamCRTCurvature, 16}, {kParamMaskPitch, 3.8}, {kParamColorBleed, 22}, {kParamVignette, 14},
    {kParamSignalNoise, 12}, {kParamScanlineOpacity, 80}, {kParamGlow, 7}, {kParamGlitchIntensity, 50},
    {kParamSyncTearStrength, 6}, {kParamSyncTearDensity, 6}, {kParamSyncTearSpeed, 3}, {kParamBendMode, 4},
    {kParamBendAmount, 45}, {kParamDCBias, -5}, {kParamFrequencyScramble, 20}, {kParamBendPattern, 60},
    {kParamFeedbackDecay, 10}, {kParamBendFrequency, 3}, {kParamBendSpeed, 3},
};

// FeedbackDecay 80 is the highest in the table. Persistence is set to 60 and its switch to 1, but
// no decay entries are given, so those come from the base.
constexpr LookEntry kLook141[] = {
    {kParamCRTCurvature, 16}, {kParamMaskPitch, 3.8}, {kParamColorBleed, 18}, {kParamVignette, 14},
    {kParamSignalNoise, 8}, {kParamScanlineOpacity, 80}, {kParamGlow, 14}, {kParamPhosphorPersistence, 60},
    {kParamPhosphorPersistenceEnable, 1}, {kParamGlitchIntensity, 20}, {kParamBendMode, 5}, {kParamBendAmount, 70},
    {kParamDCBias, 5}, {kParamFrequencyScramble, 15}, {kParamBendPattern, 30}, {kParamFeedbackDecay, 80},
    {kParamBendFrequency, 0.8}, {kParamBendSpeed, 1.5},
};

// DCBias 20 is the highest and FrequencyScramble 5 the lowest among the lists that name them.
// kLook140 shows that DCBias may also be negative, at -5.
constexpr LookEntry kLook142[] = {
    {kParamCRTCurvature, 16}, {kParamMaskPitch, 3.8}, {kParamColorBleed, 16}, {kParamVignette, 14},
    {kParamSignalNoise, 8}, {kParamScanlineOpacity, 80}, {kParamGlow, 8}, {kParamPeaking, 14},
    {kParamGlitchIntensity, 15}, {kParamBendMode, 6}, {kParamBendAmount, 80}, {kParamDCBias, 20},
    {kParamFrequencyScramble, 5}, {kParamBendPattern, 15}, {kParamFeedbackDecay, 15}, {kParamBendFrequency, 2},
    {kParamBendSpeed, 0.8},
};

// DCBias is missing, though the four lists before this one name it, so it is the base's. Warp is
// added with WarpStripesX 20.
constexpr LookEntry kLook143[] = {
    {kParamCRTCurvature, 16}, {kParamMaskPitch, 3.8}, {kParamColorBleed, 36}, {kParamVignette, 14},
    {kParamSignalNoise, 10}, {kParamScanlineOpacity, 80}, {kParamGlow, 9}, {kParamChromaticAberration, 2.2},
    {kParamGlitchIntensity, 40}, {kParamWarpStrength, 6}, {kParamWarpFrequencyY, 2}, {kParamWarpSpeed, 1.2},
    {kParamWarpStripesX, 20}, {kParamBendMode, 7}, {kParamBendAmount, 85}, {kParamFrequencyScramble, 25},
    {kParamBendPattern, 50}, {kParamFeedbackDecay, 30}, {kParamBendFrequency, 4}, {kParamBendSpeed, 2},
};

// The wire group lacks WireFluctuationSpeed and the hum bars lack a speed, so both rates come from
// the base, while RF is complete at 30, 24 and 12.
constexpr LookEntry kLook144[] = {
    {kParamCRTCurvature, 22}, {kParamMaskPitch, 4.4}, {kParamColorTemperature, 3}, {kParamColorBleed, 30},
    {kParamVignette, 24}, {kParamSignalNoise, 30}, {kParamBlackLevel, 3}, {kParamScanlineOpacity, 76},
    {kParamBloom, 12}, {kParamGlow, 8}, {kParamFringeStrength, 35}, {kParamGlitchIntensity, 55},
    {kParamBadWireStrength, 12}, {kParamWireNoise, 35}, {kParamWireLooseContact, 10}, {kParamRFStrength, 30},
    {kParamRFFrequency, 24}, {kParamRFAngle, 12}, {kParamMainsHumBarsStrength, 25}, {kParamMainsHumBarsFrequency, 3},
};

// BurnIn 35 is second only to kLook65's 40, yet TubeAging isn't named. The two are separate, so a
// burnt-in tube isn't automatically an aged one here.
constexpr LookEntry kLook145[] = {
    {kParamCRTCurvature, 6}, {kParamMaskType, 2}, {kParamMaskPitch, 2.2}, {kParamMaskSharpness, 0.32},
    {kParamGain, 22}, {kParamColorTemperature, 1}, {kParamColorBleed, 3}, {kParamVignette, 12},
    {kParamSignalNoise, 3}, {kParamBlackLevel, 2}, {kParamScanlineThickness, 1.3}, {kParamScanlineOpacity, 88},
    {kParamBloom, 14}, {kParamGlow, 14}, {kParamPeaking, 20}, {kParamHalation, 8}, {kParamBurnIn, 35},
    {kParamConnectionType, 4}, {kParamGlitchIntensity, 20}, {kParamDotCrawlStrength, 10},
};

// Resembles kLook116 in its green colour and green-led decay, 380 against 120 and 150, but also
// fixes MaskType and QualityPreset, which that look leaves to the base.
constexpr LookEntry kLook146[] = {
    {kParamCRTCurvature, 12}, {kParamMaskType, 2}, {kParamMaskPitch, 2.6}, {kParamMaskSharpness, 0.35},
    {kParamColor, Rgb(0.2, 1, 0.3)}, {kParamColorTemperature, 3}, {kParamColorBleed, 2}, {kParamVignette, 14},
    {kParamSignalNoise, 2}, {kParamScanlineThickness, 1.3}, {kParamScanlineOpacity, 85}, {kParamBloom, 12},
    {kParamGlow, 12}, {kParamPeaking, 15}, {kParamHalation, 10}, {kParamPhosphorPersistence, 85},
    {kParamPhosphorPersistenceEnable, 1}, {kParamDecayR, 120}, {kParamDecayG, 380}, {kParamDecayB, 150},
    {kParamAfterglowGain, 25}, {kParamConnectionType, 4}, {kParamQualityPreset, 3},
};

// Hum bars at 20 and dot crawl at 25 are strengths alone, so four values, a frequency and a speed
// for each, come from the base and move with it.
constexpr LookEntry kLook147[] = {
    {kParamCRTCurvature, 24}, {kParamMaskPitch, 4.8}, {kParamColorTemperature, 3}, {kParamColorBleed, 36},
    {kParamVignette, 28}, {kParamSignalNoise, 16}, {kParamBlackLevel, 3}, {kParamScanlineThickness, 1.35},
    {kParamScanlineOpacity, 74}, {kParamBloom, 14}, {kParamGlow, 8}, {kParamPeaking, -8}, {kParamRinging, 12},
    {kParamDynamicFocus, 20}, {kParamGlitchIntensity, 30}, {kParamMainsHumBarsStrength, 20},
    {kParamDotCrawlStrength, 25}, {kParamPhosphorUnevenness, 18}, {kParamTubeAging, 30},
};

// ScanlineJitterAmount 0.5 has no frequency beside it, unlike the other lists that name the
// amount. The frequency, and the mask pitch as well, are the base's.
constexpr LookEntry kLook148[] = {
    {kParamCRTCurvature, 5}, {kParamMaskSharpness, 0.16}, {kParamTemporalPosterize, 8}, {kParamColorTemperature, 3},
    {kParamColorBleed, 8}, {kParamVignette, 18}, {kParamSignalNoise, 16}, {kParamScanlineThickness, 1.25},
    {kParamScanlineOpacity, 76}, {kParamBloom, 5}, {kParamGlow, 2}, {kParamPeaking, 10}, {kParamDynamicFocus, 20},
    {kParamScanlineJitterAmount, 0.5}, {kParamDropoutRate, 4}, {kParamDropoutDarken, 25}, {kParamOverscan, 8},
    {kParamFocusBreathing, 15}, {kParamPhosphorUnevenness, 10}, {kParamTubeAging, 30},
};

// WarpFrequencyY 0.6 and WarpSpeed 0.3 lie below 1, as do both jitter values. All four would turn
// into 0 if their parameters were declared as popups.
constexpr LookEntry kLook149[] = {
    {kParamCRTCurvature, 10}, {kParamMaskPitch, 3.4}, {kParamTemporalPosterize, 24}, {kParamColorTemperature, 1},
    {kParamColorBleed, 18}, {kParamVignette, 26}, {kParamSignalNoise, 12}, {kParamScanlineOpacity, 80},
    {kParamBloom, 16}, {kParamGlow, 10}, {kParamPeaking, -6}, {kParamGlassDirt, 10}, {kParamGlassScratches, 14},
    {kParamDiffusion, 35}, {kParamBurnIn, 4}, {kParamScanlineJitterAmount, 0.6}, {kParamScanlineJitterFrequency, 0.5},
    {kParamGlitchIntensity, 25}, {kParamWarpStrength, 2}, {kParamWarpFrequencyY, 0.6}, {kParamWarpSpeed, 0.3},
};

// A heavier relative of kLook149: Vignette 45 against 26, GlassScratches 18 against 14, Diffusion
// 45 against 35. Its warp is slower, though, at 0.2 against 0.3.
constexpr LookEntry kLook150[] = {
    {kParamCRTCurvature, 26}, {kParamMaskPitch, 5}, {kParamTemporalPosterize, 30}, {kParamColorTemperature, 1},
    {kParamColorBleed, 20}, {kParamVignette, 45}, {kParamSignalNoise, 24}, {kParamBlackLevel, 5},
    {kParamScanlineThickness, 1.6}, {kParamScanlineOpacity, 60}, {kParamBloom, 24}, {kParamGlow, 14},
    {kParamPeaking, -14}, {kParamHalation, 18}, {kParamGlassDirt, 12}, {kParamGlassScratches, 18},
    {kParamDiffusion, 45}, {kParamScanlineJitterAmount, 0.4}, {kParamScanlineJitterFrequency, 0.6},
    {kParamGlitchIntensity, 30}, {kParamWarpStrength, 2}, {kParamWarpFrequencyY, 0.5}, {kParamWarpSpeed, 0.2},
    {kParamTubeAging, 30},
};

// The highest number in use. A look added after it needs an array, a row in kLooks and a larger
// kPresetCount, since LooksWellFormed rejects numbers above that count.
constexpr LookEntry kLook151[] = {
    {kParamCRTCurvature, 28}, {kParamMaskPitch, 4.2}, {kParamColorBleed, 16}, {kParamVignette, 36},
    {kParamSignalNoise, 14}, {kParamScanlineOpacity, 64}, {kParamBloom, 20}, {kParamGlow, 14}, {kParamGlassDirt, 8},
    {kParamScreenReflection, 25}, {kParamScreenGlare, 20}, {kParamGlassReflectivity, 22},
    {kParamScanlineJitterAmount, 1}, {kParamScanlineJitterFrequency, 0.3}, {kParamCameraShutter, 1},
    {kParamShutterType, 2}, {kParamShutterSpeed, 3}, {kParamShutterStrength, 60}, {kParamShutterFlicker, 25},
    {kParamGlitchIntensity, 20}, {kParamGlitchTimeJitter, 20}, {kParamWarpStrength, 3}, {kParamWarpFrequencyY, 0.4},
    {kParamWarpSpeed, 0.4},
};
// clang-format on

constexpr BuiltinLook kLooks[] = {
    {2, kLook2}, {3, kLook3}, {4, kLook4}, {5, kLook5}, {6, kLook6}, {7, kLook7}, {8, kLook8}, {9, kLook9},
    {10, kLook10}, {11, kLook11}, {12, kLook12}, {13, kLook13}, {14, kLook14}, {15, kLook15}, {16, kLook16},
    {17, kLook17}, {18, kLook18}, {19, kLook19}, {20, kLook20}, {21, kLook21}, {22, kLook22}, {23, kLook23},
    {24, kLook24}, {25, kLook25}, {26, kLook26}, {27, kLook27}, {28, kLook28}, {29, kLook29}, {30, kLook30},
    {31, kLook31}, {32, kLook32}, {33, kLook33}, {34, kLook34}, {35, kLook35}, {36, kLook36}, {37, kLook37},
    {38, kLook38}, {39, kLook39}, {40, kLook40}, {41, kLook41}, {42, kLook42}, {43, kLook43}, {44, kLook44},
    {45, kLook45}, {46, kLook46}, {47, kLook47}, {48, kLook48}, {49, kLook49}, {50, kLook50}, {51, kLook51},
    {52, kLook52}, {53, kLook53}, {54, kLook54}, {55, kLook55}, {56, kLook56}, {57, kLook57}, {58, kLook58},
    {59, kLook59}, {60, kLook60}, {61, kLook61}, {62, kLook62}, {63, kLook63}, {64, kLook64}, {65, kLook65},
    {66, kLook66}, {67, kLook67}, {68, kLook68}, {69, kLook69}, {70, kLook70}, {71, kLook71}, {72, kLook72},
    {73, kLook73}, {74, kLook74}, {75, kLook75}, {76, kLook76}, {77, kLook77}, {78, kLook78}, {79, kLook79},
    {80, kLook80}, {81, kLook81}, {82, kLook82}, {83, kLook83}, {84, kLook84}, {85, kLook85}, {86, kLook86},
    {87, kLook87}, {88, kLook88}, {89, kLook89}, {90, kLook90}, {91, kLook91}, {92, kLook92}, {93, kLook93},
    {94, kLook94}, {95, kLook95}, {96, kLook96}, {97, kLook97}, {98, kLook98}, {99, kLook99}, {100, kLook100},
    {101, kLook101}, {102, kLook102}, {103, kLook103}, {104, kLook104}, {105, kLook105}, {106, kLook106},
    {107, kLook107}, {108, kLook108}, {109, kLook109}, {110, kLook110}, {111, kLook111}, {112, kLook112},
    {113, kLook113}, {114, kLook114}, {115, kLook115}, {116, kLook116}, {117, kLook117}, {118, kLook118},
    {119, kLook119}, {120, kLook120}, {121, kLook121}, {122, kLook122}, {123, kLook123}, {124, kLook124},
    {125, kLook125}, {126, kLook126}, {127, kLook127}, {128, kLook128}, {129, kLook129}, {130, kLook130},
    {131, kLook131}, {132, kLook132}, {133, kLook133}, {134, kLook134}, {135, kLook135}, {136, kLook136},
    {137, kLook137}, {138, kLook138}, {139, kLook139}, {140, kLook140}, {141, kLook141}, {142, kLook142},
    {143, kLook143}, {144, kLook144}, {145, kLook145}, {146, kLook146}, {147, kLook147}, {148, kLook148},
    {149, kLook149}, {150, kLook150}, {151, kLook151},
};

// Walks kLooks once and asks for a strictly higher number each time, which catches duplicates and
// swapped rows: after 7, another 7 or a 6 returns false. A skipped number passes, since a gap
// still rises, and ApplyBuiltinPreset would then write the bases alone for it.
constexpr bool LooksWellFormed() {
  // Starting from the custom number means that the first row must lie above it, so no row can
  // claim a number for which ApplyBuiltinPreset returns early.
  int previous = kPresetCustom;
  for (const BuiltinLook& look : kLooks) {
    if (look.number <= previous || look.number > kPresetCount) return false;
    // The entry list is checked along with its number, so a malformed list fails the build even
    // when the numbering is right.
    if (!LookEntriesWellFormed(look.entries)) return false;
    previous = look.number;
  }
  return true;
}
// The check costs nothing at run time and isn't repeated there. Thanks to it FindBuiltinLook can
// stop at the first match, as no second row can hold the same number.
static_assert(LooksWellFormed(), "looks in rising number order within 2..151, entries well formed");

}  // namespace

// The span views static storage, so it stays valid for the whole run and the caller has nothing to
// free. Position and number differ by two: element 0 is look 2 and element 149 is look 151.
std::span<const BuiltinLook> BuiltinLooks() { return kLooks; }

// Compares numbers from the front, so it needs neither the rising order nor an unbroken run. A
// number without a row, such as 1 or 152, gives null, which WriteOwnValues takes as nothing to
// write. The pointer leads into kLooks and stays valid.
const BuiltinLook* FindBuiltinLook(int number) {
  for (const BuiltinLook& look : kLooks)
    if (look.number == number) return &look;
  return nullptr;
}

}  // namespace kova

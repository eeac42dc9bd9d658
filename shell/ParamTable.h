// The effect's 225 parameters, one row each, in declaration (index) order and
// grouped as the parameter panel groups them. Indices, disk ids, kinds and
// defaults are the stored project layout: never reorder or renumber a row.
// Everything that needs a parameter's kind, default or range reads it here.
#pragma once
#include <span>

#include "presets/PresetNameList.h"
#include "shell/ParamIndex.h"
#include "shell/ParamRow.h"

namespace kova {
namespace param_row {

// clang-format off
// Columns, by builder (a text id of 0: the text is given literally):
//   GroupStart(index, disk id, name, name text id, flags)
//   GroupEnd  (index, disk id)
//   Float     (index, disk id, name, name text id, default, min, max, precision [, kWidenedFloat])
//   Popup     (index, disk id, name, name text id, default item, items, flags, ui_flags, item list, its text id)
//   Checkbox  (index, disk id, name, name text id, default on, flags, ui_flags, label, its text id)
//   Button    (index, disk id, name, name text id, flags, label)
//   Color     (index, disk id, name, name text id, {alpha, red, green, blue})
//   Layer     (index, disk id, name, name text id)
inline constexpr ParamRow kParamRows[kDeclaredParamCount] = {
    GroupStart(kParamAboutSupportGroup, 20006, "About & Support", 15, kSupervised | kCollapsed | kNoKeyframes),
    Button(kParamProductPage, 20007, "Product Page", 119, kSupervised, "Product Page"),
    Button(kParamSite, 20008, "Site", 120, kSupervised, "Site"),
    Button(kParamGetSupport, 20009, "Get Support", 121, kSupervised, "Get Support"),
    Button(kParamDetectedGPU, 20010, "Detected GPU", 122, kSupervised, "Detected GPU"),
    GroupEnd(kParamAboutSupportGroupEnd, 20011),
    Button(kParamKOVALibrary, 20003, "KOVA Library", 21, kSupervised, "KOVA Library"),

    GroupStart(kParamImportExportGroup, 207, "Import / Export", 3, kSupervised | kCollapsed | kNoKeyframes),
    Button(kParamExportKOVA, 20001, "Export KOVA", 19, kSupervised, "Export KOVA"),
    Button(kParamLoadKOVA, 20002, "Load KOVA", 20, kSupervised, "Load KOVA"),
    Popup(kParamPreset, 0, "Preset", 22, 1, kPresetCount, kSupervised, kHidden, PresetNameList, 0),
    GroupEnd(kParamImportExportGroupEnd, 208),

    GroupStart(kParamStyleGroup, 145, "Style", 4, kSupervised | kCollapsed | kNoKeyframes),
    Float(kParamCRTCurvature, 3, "CRT Curvature", 25, 40, 0, 100, 2),
    Popup(kParamMaskType, 6, "Mask Type", 28, 2, 3, 0, 0, "Dot Triad (Shadow)|Aperture Grille|Slot Mask", 0),
    Popup(kParamMaskModel, 129, "Mask Model", 29, 2, 3, 0, 0, "Classic (Overlay)|Realistic (RGB)|Grayscale", 0),
    Checkbox(kParamAutoMaskPitch, 23, "Auto Mask Pitch", 44, true, kSupervised, 0, "Auto Mask Pitch", 0),
    Float(kParamMaskPitch, 7, "Mask Pitch (px)", 30, 4, 2, 6, 1),
    Float(kParamMaskSharpness, 8, "Mask Sharpness", 31, 0.2, 0.08, 0.3, 2, kWidenedFloat),
    Float(kParamTemporalPosterize, 22, "Temporal Posterize (FPS)", 214, 60, 1, 120, 1),
    GroupEnd(kParamStyleGroupEnd, 146),

    GroupStart(kParamColorGradingGroup, 141, "Color Grading", 17, kSupervised | kCollapsed | kNoKeyframes),
    Float(kParamGain, 1, "Gain", 23, 15, 0, 100, 2),
    Color(kParamColor, 2, "Color", 24, {255, 128, 255, 255}),
    Popup(kParamColorTemperature, 5, "Color Temperature", 27, 2, 3, 0, 0, "Warm 5000K|Neutral 6500K|Cool 9300K", 0),
    Float(kParamColorBleed, 15, "Color Bleed", 38, 0, 0, 100, 0),
    Float(kParamVignette, 18, "Vignette", 41, 25, 0, 100, 0),
    Float(kParamEdgeBrightness, 131, "Edge Brightness", 43, 0, 0, 100, 0),
    Float(kParamCRTGamma, 19, "CRT Gamma", 194, 2.4, 0.1, 5, 2),
    Float(kParamOutputGamma, 20, "Output Gamma", 195, 2.2, 0.1, 5, 2),
    Float(kParamSignalNoise, 9, "Signal Noise", 32, 4, 0, 100, 2),
    Float(kParamBlackLevel, 450, "Black Level", 343, 0, 0, 100, 1),
    GroupEnd(kParamColorGradingGroupEnd, 142),

    GroupStart(kParamElectronBeamGroup, 139, "Electron Beam", 16, kSupervised | kCollapsed | kNoKeyframes),
    Float(kParamScanlineThickness, 10, "Scanline Thickness", 33, 1.1, 0.5, 3, 1, kWidenedFloat),
    Float(kParamScanlineOpacity, 11, "Scanline Opacity", 34, 90, 0, 100, 0),
    Float(kParamBloom, 16, "Bloom (Beam Spread)", 39, 10, 0, 100, 0),
    Float(kParamGlow, 17, "Glow", 40, 5, 0, 100, 0),
    Float(kParamPeaking, 130, "Peaking (Sharpness)", 42, 0, -100, 100, 0),
    Float(kParamBeamSpreadGain, 59, "Beam Spread Gain", 59, 0.8, 0, 3, 2),
    Float(kParamBeamSkirtGain, 60, "Beam Skirt Gain", 184, 0, 0, 100, 0),
    Float(kParamHalation, 451, "Halation", 344, 0, 0, 100, 1),
    Float(kParamRinging, 452, "Ringing (Overshoot)", 345, 0, 0, 100, 1),
    GroupEnd(kParamElectronBeamGroupEnd, 140),

    GroupStart(kParamSurfaceGroup, 147, "Surface", 5, kSupervised | kCollapsed | kNoKeyframes),
    Float(kParamGlassDirt, 201, "Glass Dirt", 139, 0, 0, 100, 1),
    Float(kParamGlassScratches, 202, "Glass Scratches", 140, 0, 0, 100, 1),
    Float(kParamScreenReflection, 171, "Screen Reflection", 115, 10, 0, 100, 1),
    Float(kParamScreenGlare, 172, "Screen Glare", 116, 10, 0, 100, 1),
    Layer(kParamReflectionMap, 185, "Reflection Map", 329),
    Float(kParamGlassReflectivity, 57, "Glass Reflectivity", 57, 15, 0, 30, 0),
    Float(kParamGlassTilt, 58, "Glass Tilt", 58, 0, -45, 45, 1),
    Float(kParamDiffusion, 21, "Diffusion (Glass Glow)", 196, 15, 0, 100, 0),
    GroupEnd(kParamSurfaceGroupEnd, 148),

    GroupStart(kParamPhosphorGroup, 149, "Phosphor", 6, kSupervised | kCollapsed | kNoKeyframes),
    Float(kParamPhosphorPersistenceTrails, 168, "Phosphor Persistence (Trails)", 112, 0, 0, 100, 1),
    Float(kParamPhosphorPersistence, 4, "Phosphor Persistence", 26, 60, 0, 100, 2),
    Popup(kParamPhosphorEmulation, 200, "Phosphor Emulation", 138, 1, 6, 0, 0, "P22 (Standard)|P31 (Green)|P4 (B&W)|Amber|White (P4)|P22 Slow Green", 325),
    Checkbox(kParamPhosphorPersistenceEnable, 75, "Phosphor Persistence", 220, false, kSupervised, 0, "Phosphor Persistence", 0),
    Float(kParamDecayR, 76, "Decay R (ms)", 221, 5, 0, 1000, 1),
    Float(kParamDecayG, 77, "Decay G (ms)", 222, 5, 0, 1000, 1),
    Float(kParamDecayB, 78, "Decay B (ms)", 223, 5, 0, 1000, 1),
    Float(kParamAfterglowGain, 79, "Afterglow Gain", 224, 0, 0, 100, 0),
    Float(kParamBurnIn, 453, "Burn-in", 346, 0, 0, 100, 1),
    GroupEnd(kParamPhosphorGroupEnd, 150),

    GroupStart(kParamGeometryGroup, 151, "Geometry", 7, kSupervised | kCollapsed | kNoKeyframes),
    Float(kParamHorizontalLinearity, 41, "Horizontal Linearity", 46, 0, -50, 50, 1),
    Float(kParamVerticalLinearity, 42, "Vertical Linearity", 47, 0, -50, 50, 1),
    Popup(kParamTubeShape, 43, "Tube Shape", 162, 1, 4, 0, 0, "Spherical|Cylindrical (Horizontal)|Cylindrical (Vertical)|Flat", 213),
    Float(kParamBarrelPincushion, 44, "Barrel/Pincushion", 164, 0, -100, 100, 1),
    Float(kParamKeystoneHorizontal, 45, "Keystone Horizontal", 166, 0, -100, 100, 1),
    Float(kParamKeystoneVertical, 46, "Keystone Vertical", 168, 0, -100, 100, 1),
    Float(kParamScreenRotation, 47, "Screen Rotation (deg)", 170, 0, -5, 5, 1),
    Popup(kParamRefreshRate, 48, "Refresh Rate", 48, 1, 4, 0, 0, "Auto (Recommended)|NTSC 60 Hz|PAL 50 Hz|SECAM 50 Hz", 0),
    Popup(kParamConnectionType, 161, "Connection Type", 318, 2, 4, 0, 0, "RF (Coaxial)|Composite (RCA)|S-Video (Y/C)|RGB (SCART/BNC)", 319),
    Float(kParamManualConvergenceX, 162, "Manual Convergence X", 320, 0, -10, 10, 1),
    Float(kParamManualConvergenceY, 163, "Manual Convergence Y", 321, 0, -10, 10, 1),
    Float(kParamDynamicFocus, 165, "Dynamic Focus (Corner Softness)", 322, 0, 0, 100, 1),
    Float(kParamAstigmatism, 166, "Astigmatism (Directional Blur)", 323, 0, -100, 100, 1),
    Float(kParamSVMStrength, 167, "SVM Strength", 324, 0, 0, 100, 1),
    Float(kParamColorPurity, 164, "Color Purity", 0, 100, 0, 100, 0),
    Float(kParamMotionBlur, 49, "Motion Blur", 49, 0, 0, 100, 0),
    Float(kParamChromaticAberration, 50, "Chromatic Aberration", 50, 0, 0, 3, 2),
    Float(kParamVerticalAberrationRatio, 51, "Vertical Aberration Ratio", 51, 0, 0, 1, 2),
    Float(kParamScanlineJitterAmount, 52, "Scanline Jitter Amount", 52, 0.1, 0, 5, 2),
    Float(kParamScanlineJitterFrequency, 53, "Scanline Jitter Frequency", 53, 1, 0, 10, 2),
    Float(kParamDropoutRate, 54, "Dropout Rate", 54, 0, 0, 5, 2),
    Float(kParamDropoutDarken, 55, "Dropout Darken", 55, 25, 0, 60, 0),
    Float(kParamFringeStrength, 56, "Fringe Strength", 56, 25, 0, 100, 0),
    Checkbox(kParamConvergence, 63, "Convergence", 188, false, kSupervised, 0, "Enable RGB convergence drift and misalignment simulation.", 189),
    Float(kParamConvergenceStrength, 64, "Convergence Strength (px)", 186, 0, 0, 10, 1),
    Float(kParamConvergenceAngle, 65, "Convergence Angle (deg)", 190, 0, 0, 360, 1),
    Float(kParamConvergenceDriftSpeed, 66, "Convergence Drift Speed", 192, 0, 0, 10, 1),
    Checkbox(kParamScreenMask, 67, "Screen Mask", 248, false, kSupervised, 0, "Enable alpha/black mask around the CRT screen.", 253),
    Popup(kParamMaskShape, 68, "Mask Shape", 249, 1, 2, 0, 0, "Rectangle|Circle", 200),
    Float(kParamMaskSoftness, 69, "Mask Softness", 250, 0, 0, 100, 0),
    Float(kParamMaskScale, 70, "Mask Scale (%)", 251, 100, 1, 150, 0),
    Popup(kParamMaskMode, 71, "Mask Mode", 252, 2, 2, 0, kHidden, "Transparent Outside|Black Outside", 201),
    Checkbox(kParamMaskResamplingHQ, 72, "Mask Resampling HQ", 216, true, 0, kHidden, "Supersamples mask edge for smoother silhouette at cost of speed.", 217),
    Float(kParamOverscan, 73, "Overscan (%)", 218, 0, -50, 50, 1),
    Popup(kParamBackgroundMode, 74, "Background Mode", 303, 2, 3, kSupervised, 0, "Transparent|Black Outside|Mirror (Reflection)", 305),
    Float(kParamHBlank, 117, "H-Blank (%)", 228, 10, 0, 50, 0),
    Float(kParamVBlank, 118, "V-Blank (lines)", 229, 20, 0, 100, 0),
    Popup(kParamTieWireCount, 61, "Tie Wire Count", 60, 3, 4, 0, 0, "None|One|Two|Three", 0),
    Float(kParamTieWireDarkness, 62, "Tie Wire Darkness", 61, 8, 0, 50, 0),
    Popup(kParamInterlaceMode, 454, "Interlace Mode", 347, 1, 4, 0, 0, "Off|Field Flicker|Combing|Bob", 348),
    Float(kParamCornerBlur, 455, "Corner Blur", 349, 0, 0, 100, 1),
    GroupEnd(kParamGeometryGroupEnd, 152),

    GroupStart(kParamQualityPerformanceGroup, 153, "Quality & Performance", 8, kSupervised | kCollapsed | kNoKeyframes),
    Popup(kParamQualityPreset, 12, "Quality Preset", 35, 2, 3, 0, 0, "Low|Medium|High", 0),
    Popup(kParamInternalResolution, 203, "Internal Resolution", 327, 1, 4, 0, 0, "Full|Half|Third|Quarter", 328),
    Checkbox(kParamDynamicResolutionScaling, 13, "Dynamic Resolution Scaling", 36, false, kSupervised, kHidden, "Dynamic Resolution Scaling", 0),
    Float(kParamDRSScale, 14, "DRS Scale (%)", 37, 100, 10, 100, 0),
    Checkbox(kParamCalibrateMaskFromContent, 24, "Calibrate Mask From Content", 244, false, 0, kHidden, "Calibrate Mask From Content", 0),
    Checkbox(kParamResetCalibration, 25, "Reset Calibration", 245, false, kSupervised, kHidden, "Reset Calibration", 0),
    Checkbox(kParamFastMode, 37, "Fast Mode", 45, false, 0, 0, "Fast Mode", 0),
    Float(kParamVoltageRippleStrength, 38, "Voltage Ripple Strength", 225, 0, 0, 100, 0),
    Float(kParamVoltageRippleFrequency, 39, "Voltage Ripple Frequency", 226, 60, 0, 100, 1),
    Float(kParamVoltageSagCoupling, 40, "Voltage Sag Coupling", 227, 0, 0, 100, 0),
    GroupEnd(kParamQualityPerformanceGroupEnd, 154),

    GroupStart(kParamCameraGroup, 155, "Camera", 204, kSupervised | kCollapsed | kNoKeyframes),
    Checkbox(kParamCameraShutter, 26, "Camera Shutter", 238, false, kSupervised, 0, "Camera Shutter", 0),
    Popup(kParamShutterType, 27, "Shutter Type", 239, 2, 2, 0, 0, "Global|Rolling", 202),
    Popup(kParamShutterSpeed, 28, "Shutter Speed", 240, 3, 11, 0, 0, "1/60|1/90|1/120|1/180|1/250|1/320|1/500|1/1000|1/2000|1/4000|1/8000", 203),
    Float(kParamReadoutTime, 29, "Readout Time (ms)", 241, 16, 0, 100, 1),
    Float(kParamShutterPhase, 30, "Shutter Phase", 242, 0, 0, 360, 1),
    Float(kParamShutterStrength, 31, "Shutter Strength", 243, 50, 0, 100, 1),
    Float(kParamShutterFlicker, 32, "Shutter Flicker", 0, 0, 0, 100, 0),
    Float(kParamISOGain, 33, "ISO Gain", 205, 1, 0.5, 8, 1),
    Float(kParamSensorNoise, 34, "Sensor Noise (%)", 207, 0, 0, 100, 0),
    Float(kParamWhiteBalance, 35, "White Balance (K)", 209, 6500, 2500, 8000, 1),
    Float(kParamExposureCompensation, 36, "Exposure Compensation (EV)", 211, 0, -2, 2, 1),
    GroupEnd(kParamCameraGroupEnd, 156),

    GroupStart(kParamGlitchInstabilityGroup, 157, "Glitch & Instability", 9, kSupervised | kCollapsed | kNoKeyframes),
    Float(kParamSignalLoss, 80, "Signal Loss (Bad Wire)", 62, 0, 0, 100, 0),
    Checkbox(kParamBlueScreenOnSignalLoss, 81, "Blue Screen on Signal Loss", 63, false, 0, 0, "Enable", 0),
    Float(kParamGlitchIntensity, 82, "Glitch Intensity (Master)", 64, 5, 0, 100, 0),
    Float(kParamDeGauss, 189, "De-Gauss (Trigger)", 136, 0, 0, 100, 1),
    Float(kParamGlitchTimeJitter, 204, "Glitch Time Jitter", 81, 0, 0, 100, 1),
    Checkbox(kParamAudioReactive, 205, "Audio Reactive", 82, false, 0, 0, "Enable", 0),
    Layer(kParamAudioLayer, 206, "Audio Layer", 83),

    GroupStart(kParamBadConnectionWiringGroup, 137, "Bad Connection / Wiring", 10, kCollapsed),
    Float(kParamBadWireStrength, 132, "Bad Wire Strength", 65, 0, 0, 100, 0),
    Float(kParamWireNoise, 133, "Wire Noise (Snow)", 66, 0, 0, 100, 0),
    Float(kParamWireLooseContact, 134, "Wire Loose Contact (Dropouts)", 67, 0, 0, 100, 0),
    Float(kParamWireFluctuationSpeed, 135, "Wire Fluctuation Speed", 68, 50, 0, 100, 0),
    Float(kParamWireSeed, 136, "Wire Seed", 69, 0, 0, 1000, 0),
    GroupEnd(kParamBadConnectionWiringGroupEnd, 138),

    GroupStart(kParamSyncFailuresGroup, 83, "Sync Failures", 11, kSupervised | kNoKeyframes),
    Float(kParamSyncTearStrength, 87, "Sync Tear Strength", 77, 1, 0, 20, 1),
    Float(kParamSyncTearDensity, 88, "Sync Tear Density", 78, 6, 0, 20, 1),
    Float(kParamSyncTearSpeed, 89, "Sync Tear Speed", 79, 2, 0, 10, 1),
    Float(kParamRollSpeed, 90, "Roll Speed", 80, 0, -5, 5, 1),
    Float(kParamSyncEdgeChewStrength, 112, "Sync Edge Chew Strength (%)", 105, 0, 0, 100, 0),
    Float(kParamSyncEdgeWidth, 113, "Sync Edge Width (%)", 106, 12, 0, 30, 0),
    Float(kParamPowerRippleStrength, 91, "Power Ripple Strength", 84, 0, 0, 100, 0),
    Float(kParamRippleFrequency, 92, "Ripple Frequency", 85, 1, 0.2, 4, 1),
    Float(kParamRippleSpeed, 93, "Ripple Speed", 86, 0.5, 0, 5, 1),
    Float(kParamRFStrength, 94, "RF Strength (%)", 87, 0, 0, 100, 0),
    Float(kParamRFFrequency, 95, "RF Frequency", 88, 12, 1, 50, 1),
    Float(kParamRFAngle, 96, "RF Angle (deg)", 89, 20, -90, 90, 1),
    GroupEnd(kParamSyncFailuresGroupEnd, 84),

    GroupStart(kParamSignalDegradationGroup, 85, "Signal Degradation", 12, kSupervised | kNoKeyframes),
    Float(kParamMainsHumBarsStrength, 114, "Mains Hum Bars Strength (%)", 107, 0, 0, 100, 0),
    Float(kParamMainsHumBarsFrequency, 115, "Mains Hum Bars Frequency", 108, 2.5, 0.5, 10, 1),
    Float(kParamMainsHumBarsSpeed, 116, "Mains Hum Bars Speed", 109, 0.9, 0, 5, 1),
    Float(kParamDotCrawlStrength, 103, "Dot Crawl Strength (%)", 96, 0, 0, 100, 0),
    Float(kParamDotCrawlFrequency, 104, "Dot Crawl Frequency", 97, 3, 0.5, 10, 1),
    Float(kParamDotCrawlSpeed, 105, "Dot Crawl Speed", 98, 1, 0, 5, 1),
    Float(kParamHeadSwitchNoise, 106, "Head Switch Noise (%)", 99, 0, 0, 100, 0),
    Float(kParamHeadSwitchHeight, 107, "Head Switch Height (%)", 100, 10, 0, 40, 0),
    Float(kParamWarpStrength, 108, "Warp Strength (Waves)", 101, 0, 0, 20, 1),
    Float(kParamWarpFrequencyY, 109, "Warp Frequency Y", 102, 3, 0.2, 10, 1),
    Float(kParamWarpSpeed, 110, "Warp Speed", 103, 1, 0, 5, 1),
    Float(kParamWarpStripesX, 111, "Warp Stripes X", 104, 12, 0, 40, 0),
    Float(kParamRetraceLeakRate, 119, "Retrace Leak Rate", 230, 0, 0, 100, 0),
    Float(kParamRetraceLeakGain, 120, "Retrace Leak Gain", 231, 0, 0, 100, 0),
    Popup(kParamSignalDecodingStandard, 169, "Signal Decoding Standard", 113, 1, 4, 0, 0, "NTSC|PAL|SECAM|Component", 0),
    Float(kParamCombFilterQuality, 186, "Comb Filter Quality (Rainbows)", 330, 50, 0, 100, 0),
    Float(kParamYCDelay, 187, "Y/C Delay (Chroma Shift)", 331, 0, -5, 5, 1),
    Float(kParamPhaseError, 170, "Phase Error (Hue Shift)", 114, 0, -180, 180, 1),
    Float(kParamLuminanceBreathing, 188, "Luminance Breathing (Geometry)", 135, 0, 0, 100, 1),
    GroupEnd(kParamSignalDegradationGroupEnd, 86),
    GroupEnd(kParamGlitchInstabilityGroupEnd, 158),

    GroupStart(kParamCircuitBendingGroup, 190, "Circuit Bending", 308, kSupervised | kCollapsed),
    Popup(kParamBendMode, 191, "Bend Mode", 309, 1, 9, 0, 0, "Off|Invert|Solarize|Sync Mash|Feedback|Luma Fold|Chroma Warp|Digital Trash|Analog Shred", 317),
    Float(kParamBendAmount, 192, "Bend Amount", 310, 0, 0, 100, 0),
    Float(kParamDCBias, 193, "DC Bias (Brightness)", 311, 0, -100, 100, 1),
    Float(kParamFrequencyScramble, 194, "Frequency Scramble", 312, 0, 0, 100, 0),
    Float(kParamBendPattern, 195, "Bend Pattern", 313, 0, 0, 100, 0),
    Float(kParamFeedbackDecay, 196, "Feedback Decay", 314, 10, 0, 100, 0),
    Float(kParamBendFrequency, 197, "Bend Frequency", 315, 1, 0.1, 10, 1),
    Float(kParamBendSpeed, 198, "Bend Speed", 316, 1, 0, 10, 1),
    GroupEnd(kParamCircuitBendingGroupEnd, 199),

    GroupStart(kParamAudioGroup, 143, "Audio", 18, kSupervised | kCollapsed | kNoKeyframes),
    Checkbox(kParamAudioEffects, 173, "Audio Effects", 117, true, kSupervised, 0, "", 0),
    Button(kParamAudioSafetyWarning, 174, "Audio Safety Warning", 118, kSupervised, "Show Warning"),
    Float(kParamMasterVolume, 175, "Master Volume", 125, 100, 0, 100, 1),
    Float(kParamMasterPitch, 176, "Master Pitch", 126, 0, -100, 100, 1),
    Float(kParamMainsHum, 177, "Mains Hum", 127, 10, 0, 100, 1),
    Float(kParamFlybackWhine, 178, "Flyback Whine", 128, 10, 0, 100, 1),
    Float(kParamDistortion, 179, "Distortion", 129, 0, 0, 100, 1),
    Float(kParamLowpassFilter, 180, "Lowpass Filter", 130, 0, 0, 100, 1),
    Float(kParamStaticNoise, 181, "Static Noise", 131, 0, 0, 100, 1),
    GroupEnd(kParamAudioGroupEnd, 144),

    GroupStart(kParamTubePhysicsGroup, 400, "Tube Physics", 332, 0),
    Float(kParamFocusBreathing, 401, "Focus Breathing", 333, 0, 0, 100, 1),
    Float(kParamVerticalBandwidth, 402, "Vertical Bandwidth", 334, 0, 0, 100, 1),
    Float(kParamPhosphorUnevenness, 403, "Phosphor Unevenness", 335, 0, 0, 100, 1),
    Float(kParamPincushion, 404, "Pincushion", 336, 0, 0, 100, 1),
    Float(kParamGridBiasDrift, 405, "Grid Bias Drift", 337, 0, 0, 100, 1),
    Float(kParamBeamDiffraction, 406, "Beam Diffraction", 338, 0, 0, 100, 1),
    Float(kParamTubeAging, 407, "Tube Aging", 339, 0, 0, 100, 1),
    Float(kParamMagneticRipple, 408, "Magnetic Ripple", 340, 0, 0, 100, 1),
    Float(kParamDynamicGamma, 409, "Dynamic Gamma", 341, 0, 0, 100, 1),
    Float(kParamChannelSag, 410, "Channel Sag", 342, 0, 0, 100, 1),
    GroupEnd(kParamTubePhysicsGroupEnd, 411),

    GroupStart(kParamPowerStateGroup, 500, "Power State", 350, 0),
    Popup(kParamPowerMode, 501, "Power Mode", 351, 1, 4, 0, 0, "Normal|Power On|Power Off|Channel Switch", 352),
    Float(kParamPowerProgress, 502, "Power Progress (%)", 353, 100, 0, 100, 1),
    Float(kParamWarmUpGlow, 503, "Warm-up Glow", 354, 50, 0, 100, 1),
    Popup(kParamCollapseStyle, 504, "Collapse Style", 355, 1, 3, 0, 0, "Horizontal Line|Dot|Fade", 356),
    Float(kParamStaticOnNoSignal, 505, "Static on No Signal", 357, 50, 0, 100, 1),
    GroupEnd(kParamPowerStateGroupEnd, 506),
    Checkbox(kParamGPURendering, 20004, "GPU Rendering", 0, true, kSupervised, 0, "Enables the high-fidelity GPU render path (recommended).", 0),
};
// clang-format on

}  // namespace param_row

// The 225 declared rows; row k holds index k + 1.
constexpr std::span<const ParamRow, kDeclaredParamCount> ParamRows() { return param_row::kParamRows; }

// The row of a declared parameter; `index` must be 1..225 (see FindParamRow).
constexpr const ParamRow& ParamRowAt(int index) { return param_row::kParamRows[index - kParamFirstDeclared]; }

// The row of `index`, or null when it is not a declared parameter (0, the
// input layer, included).
constexpr const ParamRow* FindParamRow(int index) {
  // Both bounds are tested before ParamRowAt is called, because that function subtracts
  // kParamFirstDeclared and indexes the array with no check of its own: index 0 would become
  // element -1. Index 1 gives element 0, the "About & Support" group; index 225 gives element 224,
  // "GPU Rendering"; 0, negative numbers and 226 give null. The pointer refers to the constant
  // table, so it stays valid for the life of the program and the caller must not free it. Callers
  // that cannot vouch for an index should come through here and test for null.
  return index >= kParamFirstDeclared && index <= kParamLastDeclared ? &ParamRowAt(index) : nullptr;
}

namespace param_row {

// A string length that can be computed during compilation, which the static_asserts below need;
// std::strlen is not guaranteed to be usable in a constant expression. It counts bytes, so a
// character that takes several bytes in the source encoding counts several times, which is the
// right measure for a fixed-size char field. The text must be non-null and zero-terminated. During
// constant evaluation a null pointer or a read past the end stops the build instead of giving a
// wrong length.
constexpr int TextLength(const char* s) {
  // The variable is both the position being read and the number of bytes passed so far. Starting
  // at 0 makes the empty name of a group end return 0 without a special case, since the loop stops
  // before its first step.
  int n = 0;
  while (s[n]) ++n;
  // At this point s[n] is the terminator, so the result leaves it out: for "Site" the loop stops
  // at s[4] and 4 is returned. A buffer that is to hold the text needs one byte more than this,
  // which is why a limit of 31 goes with a field of 32 bytes.
  return n;
}

// Proves the rule that ParamRowAt relies on: it reaches a row by subtraction and never searches,
// so one misplaced row would silently give callers the kind, default and range of another
// parameter. Since each position demands its own number, the check also rules out duplicates and
// gaps. A row left out is caught too: the array has a fixed size, so its last elements would be
// zero-filled, and their index 0 matches no position. A row too many already fails to compile.
// Disk ids are not compared here, so keeping them unique and unchanged is up to whoever edits the
// table.
constexpr bool RowsAreInIndexOrder() {
  // k counts array positions from 0 while indices start at kParamFirstDeclared, hence the addition
  // in the comparison. For k = 0 the row must be kParamAboutSupportGroup with index 1; for k = 6
  // it must be kParamKOVALibrary with index 7. The first mismatch ends the search, so swapping two
  // neighbouring rows fails at the earlier of the two.
  for (int k = 0; k < kDeclaredParamCount; ++k)
    if (kParamRows[k].index != k + kParamFirstDeclared) return false;
  // Reached only when all positions matched. From then on ParamRowAt(i).index equals i for each
  // declared i, and FindParamRow gives the row that was asked for whenever it gives one at all.
  return true;
}

// MakeParamDef copies a name with a bounded copy that cuts off anything too long without reporting
// it, so a long name would show up only as a clipped label in the panel. This check turns that
// into a build error. It measures the literal held in the row. When name_text is not 0,
// MakeParamDef copies the text of that id instead, so a text in that table has to respect the same
// limit separately.
constexpr bool NamesFitTheNameField() {
  // The loop needs no exception for group ends, whose name is "" and measures 0. The limit itself
  // is allowed: "Dynamic Focus (Corner Softness)" is exactly 31 bytes long and passes, while one
  // more letter would make 32 and fail. Names close to the limit, such as "Comb Filter Quality
  // (Rainbows)" with 30, leave hardly any space for a longer wording.
  for (const ParamRow& row : kParamRows)
    if (TextLength(row.name) > 31) return false;
  // Every literal name now fits together with its terminator, so the copy in MakeParamDef cannot
  // shorten one of them.
  return true;
}

// A popup row states its number of items by hand, apart from the list itself, and the two travel
// separately: MakeParamDef hands the count to the host as num_choices and the list as namesptr.
// The Popup builder also derives the row's maximum from the count, so a wrong number would mislead
// code that reads the range as well. For the preset popup this ties kPresetCount to
// PresetNameList. The default item is not tested, so after removing items make sure it still lies
// within 1..items.
constexpr bool PopupCountsMatchTheirItems() {
  // The order of the tests matters. The kind comes first because other rows have no item count to
  // compare: a float has a null text, and a checkbox has a label but 0 items, so it would fail the
  // comparison. The null test comes before CountListItems, so a popup without a list makes the
  // check false and the list is not read. "Rectangle|Circle" has one separator, which makes 2
  // items and matches its row; the shutter speeds have ten separators for 11 items.
  for (const ParamRow& row : kParamRows)
    if (row.kind == ParamKind::kPopup && (!row.text || CountListItems(row.text) != row.items)) return false;
  // Each item number from 1 to the row's maximum now names an entry of the literal list. A popup
  // with a non-zero text_id is declared with the text of that id instead of the literal, so that
  // text needs the same number of items, in the same order, for a value to keep its meaning.
  return true;
}

// The three checks run during compilation, in each source file that includes this header, and cost
// nothing at run time. They stand below the functions because a constexpr function must be defined
// before a constant expression can call it. If this one fails, the order of the rows and the
// numbering in KOVAParamIndex disagree. A new parameter therefore needs an enumerator, a row at
// the matching position and a larger kDeclaredParamCount, all in the same change.
static_assert(RowsAreInIndexOrder(), "row k must hold index k + 1");
// When this fails, shorten the literal rather than raise the limit: the limit comes from the
// host's name field, which this code cannot enlarge. The host stores the value under the disk id,
// so a shorter name leaves that key as it was.
static_assert(NamesFitTheNameField(), "names are at most 31 characters");
// When this fails, correct the count and the list together. A popup's value is an item number, so
// new items belong at the end of the list: putting one before "Circle" in "Rectangle|Circle" would
// make a stored 2 select the new item, although the count would be right and this check would
// pass.
static_assert(PopupCountsMatchTheirItems(), "a popup's item count is 1 + its '|' separators");

}  // namespace param_row
}  // namespace kova

/*
 * A constexpr table pairs each GPU block field with the rule that yields its value, and two
 * functions evaluate it. Static assertions hold the rows in the block's order and match each rule
 * to the kind of its parameter, so a row's position doubles as its block index and no name is
 * looked up at run time. FillBlockByRules walks the rows, gets each value from BlockRuleValue,
 * which reads through the caller's BlockParamSource, and stores it by index. The table is
 * constant, so calls share no mutable state.
 */
#include "gpu/BlockFieldRules.h"

#include <cstring>

#include "shell/ParamTable.h"

namespace kova {
namespace {

using R = BlockFieldRule;

// The fallback travels in the row's `value` and matters only when the parameter is a popup;
// sliders and checkboxes are read without one.
constexpr BlockFieldRow Copy(const char* f, KOVAParamIndex p, float fallback = 1.0f) { return {f, R::kCopy, int16_t(p), fallback}; }
// Brings a 0..100 slider to the block's unit scale: 85 becomes 0.85. The row's value stays 0
// because a slider read takes no fallback.
constexpr BlockFieldRow Percent(const char* f, KOVAParamIndex p) { return {f, R::kPercent, int16_t(p), 0.0f}; }
// Turns a percentage into a multiplier around 1: a slider at 20 gives 1.2, at 0 gives 1, at -100
// gives 0.
constexpr BlockFieldRow OnePlusPercent(const char* f, KOVAParamIndex p) { return {f, R::kOnePlusPercent, int16_t(p), 0.0f}; }
// The fallback is a popup item, taken before the subtraction, so 1 here means that a failed read
// ends as 0 in the block.
constexpr BlockFieldRow ItemMinusOne(const char* f, KOVAParamIndex p) { return {f, R::kItemMinusOne, int16_t(p), 1.0f}; }
// The -1 says that no parameter is read; RulesFitTheirParameters insists on it for this rule and
// the two below.
constexpr BlockFieldRow Constant(const char* f, float v) { return {f, R::kConstant, -1, v}; }
constexpr BlockFieldRow Zero(const char* f) { return {f, R::kZero, -1, 0.0f}; }
// The 0 is only a filler, since FillBlockByRules skips these rows. The row still has to exist to
// keep the later rows at their block positions.
constexpr BlockFieldRow Derived(const char* f) { return {f, R::kDerived, -1, 0.0f}; }

// clang-format off
constexpr BlockFieldRow kBlockFieldRows[] = {
    Copy("curvature", kParamCRTCurvature),
    Copy("vignette", kParamVignette),
    Constant("scanStrength", 1.0f),
    Copy("scanThickness", kParamScanlineThickness),
    Percent("scanOpacity", kParamScanlineOpacity),
    Percent("scanOpacityN", kParamScanlineOpacity),
    Constant("brightness", 0.0f),
    Constant("contrast", 1.0f),
    Copy("crtGamma", kParamCRTGamma),
    Copy("outputGamma", kParamOutputGamma),
    OnePlusPercent("gainMul", kParamGain),
    Copy("bloom", kParamBloom),
    Copy("glow", kParamGlow),
    Copy("sharpness", kParamPeaking),
    Copy("beamGain", kParamBeamSpreadGain),
    Copy("beamSkirtGain", kParamBeamSkirtGain),
    Derived("sigma"),
    Copy("colorBleed", kParamColorBleed),
    Copy("edgeBrightness", kParamEdgeBrightness),
    Copy("connType", kParamConnectionType),
    Derived("refreshRate"),
    Copy("svmStrength", kParamSVMStrength),
    Copy("dynamicFocus", kParamDynamicFocus),
    Copy("astigmatism", kParamAstigmatism),
    Copy("maskType", kParamMaskType),
    Copy("maskModel", kParamMaskModel),
    Copy("maskPitch", kParamMaskPitch),          // the source estimate may replace it
    Copy("maskSharpness", kParamMaskSharpness),  // likewise
    Derived("convStrength"),
    Copy("convAngle", kParamConvergenceAngle),
    Copy("convSpeed", kParamConvergenceDriftSpeed),
    Copy("proConvX", kParamManualConvergenceX),
    Copy("proConvY", kParamManualConvergenceY),
    Copy("proPurity", kParamColorPurity),
    Derived("time"),
    Derived("timeValue"),
    Derived("timeScale"),
    Copy("noise", kParamSignalNoise),
    Copy("posterizeFPS", kParamTemporalPosterize),
    Derived("quality"),
    Copy("hLinearity", kParamHorizontalLinearity),
    Copy("vLinearity", kParamVerticalLinearity),
    Copy("overscan", kParamOverscan),
    Derived("edgeMode"),
    Copy("hBlankPercent", kParamHBlank),
    Copy("vBlankLines", kParamVBlank),
    Copy("rotation", kParamScreenRotation),
    Copy("tubeShape", kParamTubeShape, 1.0f),
    Copy("barrelPin", kParamBarrelPincushion),
    Copy("keystoneH", kParamKeystoneHorizontal),
    Copy("keystoneV", kParamKeystoneVertical),
    Copy("glassTilt", kParamGlassTilt),
    Derived("fitScale"),
    Constant("breathingScale", 1.0f),
    Copy("breathingStr", kParamLuminanceBreathing),
    Constant("apl", 0.25f),
    Copy("screenMaskEnabled", kParamScreenMask),
    Copy("screenMaskShape", kParamMaskShape),
    Copy("screenMaskSoftness", kParamMaskSoftness),
    Copy("screenMaskScale", kParamMaskScale),
    Copy("screenMaskMode", kParamMaskMode),
    Copy("screenMaskHQ", kParamMaskResamplingHQ),
    Copy("phosphorEnable", kParamPhosphorPersistenceEnable),
    Copy("phosphor", kParamPhosphorPersistence),
    Copy("phosphorType", kParamPhosphorEmulation),
    Copy("phosphorDecayR", kParamDecayR),
    Copy("phosphorDecayG", kParamDecayG),
    Copy("phosphorDecayB", kParamDecayB),
    Copy("afterglowGain", kParamAfterglowGain),
    Derived("frameMs"),
    Copy("persistence", kParamPhosphorPersistenceTrails),
    Copy("motionBlur", kParamMotionBlur),
    Copy("shutterEnabled", kParamCameraShutter),
    Copy("shutterType", kParamShutterType),
    Derived("shutterSpeedMs"),
    Copy("shutterReadoutMs", kParamReadoutTime),
    Copy("shutterPhase", kParamShutterPhase),
    Copy("shutterStrength", kParamShutterStrength),
    Copy("shutterFlicker", kParamShutterFlicker),
    Copy("tearStrength", kParamSyncTearStrength),
    Copy("tearDensity", kParamSyncTearDensity),
    Copy("tearSpeed", kParamSyncTearSpeed),
    Copy("rollSpeed", kParamRollSpeed),
    Copy("glitchIntensity", kParamGlitchIntensity),
    Copy("signalLoss", kParamSignalLoss),
    Copy("blueScreenEnable", kParamBlueScreenOnSignalLoss),
    Zero("fieldShiftEnabled"),
    Zero("ghostEnabled"),
    Copy("jitter", kParamScanlineJitterAmount),
    Copy("jitterFreq", kParamScanlineJitterFrequency),
    Copy("isoGain", kParamISOGain),
    Copy("exposureCompEV", kParamExposureCompensation),
    Copy("wbKelvin", kParamWhiteBalance),
    Copy("sensorNoise", kParamSensorNoise),
    Derived("tintR"),
    Derived("tintG"),
    Derived("tintB"),
    Copy("tieWireCount", kParamTieWireCount),
    Copy("tieWireDark", kParamTieWireDarkness),
    Copy("deGaussState", kParamDeGauss),
    Copy("bendMode", kParamBendMode),
    Copy("bendAmount", kParamBendAmount),
    Copy("bendDCOffset", kParamDCBias),
    Copy("bendScramble", kParamFrequencyScramble),
    Copy("bendTexture", kParamBendPattern),
    Copy("bendDecay", kParamFeedbackDecay),
    Copy("bendScale", kParamBendFrequency),
    Copy("bendSpeed", kParamBendSpeed),
    Copy("wireStrength", kParamBadWireStrength),
    Copy("wireNoise", kParamWireNoise),
    Copy("wireDropouts", kParamWireLooseContact),
    Copy("wireSpeed", kParamWireFluctuationSpeed),
    Copy("wireSeed", kParamWireSeed),
    Derived("glitchMode"),
    Derived("glitchFrameIdx"),
    Derived("glitchHold"),
    Derived("glitchWinX0"),
    Derived("glitchWinX1"),
    Derived("glitchWinY0"),
    Derived("glitchWinY1"),
    Derived("glitchSrcOffX"),
    Derived("glitchSrcOffY"),
    Derived("glitchSrcScaleX"),
    Derived("glitchSrcScaleY"),
    Zero("sparkleEnabled"),
    Zero("sparkleRate"),
    Zero("sparkleGain"),
    Copy("chromAberr", kParamChromaticAberration),
    Copy("verticalCA", kParamVerticalAberrationRatio),
    Copy("fringeStrength", kParamFringeStrength),
    Copy("dotCrawlStrength", kParamDotCrawlStrength),
    Copy("dotCrawlFreq", kParamDotCrawlFrequency),
    Copy("dotCrawlSpeed", kParamDotCrawlSpeed),
    Copy("headSwitchStrength", kParamHeadSwitchNoise),
    Copy("headSwitchHeight", kParamHeadSwitchHeight),
    Copy("warpStrength", kParamWarpStrength),
    Copy("warpFreqY", kParamWarpFrequencyY),
    Copy("warpSpeed", kParamWarpSpeed),
    Copy("warpStripesX", kParamWarpStripesX),
    Zero("ghostStrength"),
    Zero("ghostOffX"),
    Zero("ghostOffY"),
    Zero("fieldShift"),
    Copy("syncChewStrength", kParamSyncEdgeChewStrength),
    Copy("syncChewWidth", kParamSyncEdgeWidth),
    Copy("ifBarStrength", kParamMainsHumBarsStrength),
    Copy("ifBarFreq", kParamMainsHumBarsFrequency),
    Copy("ifBarSpeed", kParamMainsHumBarsSpeed),
    Copy("retraceLeakRate", kParamRetraceLeakRate),
    Copy("retraceLeakGain", kParamRetraceLeakGain),
    Copy("voltageRippleStrength", kParamVoltageRippleStrength),
    Copy("voltageRippleFreq", kParamVoltageRippleFrequency),
    Copy("voltageSagCoupling", kParamVoltageSagCoupling),
    Copy("dropoutRate", kParamDropoutRate),
    Copy("dropoutDarken", kParamDropoutDarken),
    Copy("humStrength", kParamPowerRippleStrength),
    Copy("humFreq", kParamRippleFrequency),
    Copy("humSpeed", kParamRippleSpeed),
    Derived("rfEnabled"),
    Copy("rfStrength", kParamRFStrength),
    Copy("rfFreq", kParamRFFrequency),
    Copy("rfAngle", kParamRFAngle),
    Copy("signalType", kParamSignalDecodingStandard),
    Copy("combQuality", kParamCombFilterQuality),
    Copy("ycDelay", kParamYCDelay),
    Copy("phaseError", kParamPhaseError),
    Zero("edgeMapEnable"),
    Zero("edgeMapStrength"),
    Copy("diffusion", kParamDiffusion),
    Copy("glassDirt", kParamGlassDirt),
    Copy("glassScratches", kParamGlassScratches),
    Copy("reflectivity", kParamGlassReflectivity),
    Copy("surfReflection", kParamScreenReflection),
    Copy("surfGlare", kParamScreenGlare),
    Derived("hasRefLayer"),
    Derived("downsampleScale"),
    Constant("sat", 1.0f),
    Derived("ctR"),
    Constant("ctG", 1.0f),
    Derived("ctB"),
    Constant("red", 1.0f),
    Constant("green", 1.0f),
    Constant("blue", 1.0f),
    Derived("halationThreshold"),
    Derived("halationRadius"),
    Derived("beamCurrentLimit"),
    Derived("psuSag"),
    Derived("rasterBloom"),
    Derived("colorTempShift"),
    Derived("hRetraceLine"),
    Derived("focusDrift"),
    Copy("focusBreathing", kParamFocusBreathing),
    Copy("vertBandwidth", kParamVerticalBandwidth),
    Copy("phosphorUnevenness", kParamPhosphorUnevenness),
    Copy("pincushion", kParamPincushion),
    Copy("gridBiasDrift", kParamGridBiasDrift),
    Copy("beamDiffraction", kParamBeamDiffraction),
    Copy("tubeAging", kParamTubeAging),
    Copy("magRipple", kParamMagneticRipple),
    Copy("dynamicGamma", kParamDynamicGamma),
    Copy("channelSag", kParamChannelSag),
    Copy("blackLevel", kParamBlackLevel),
    Copy("halation", kParamHalation),
    Copy("ringing", kParamRinging),
    Copy("burnIn", kParamBurnIn),
    ItemMinusOne("interlaceMode", kParamInterlaceMode),
    Copy("cornerBlur", kParamCornerBlur),
    ItemMinusOne("powerMode", kParamPowerMode),
    Copy("powerProgress", kParamPowerProgress),
    Copy("warmupGlow", kParamWarmUpGlow),
    ItemMinusOne("collapseStyle", kParamCollapseStyle),
    Copy("staticNoise", kParamStaticOnNoSignal),
    Constant("screenSpaceEnabled", 1.0f),
    Derived("ssRenderScale"),
    Derived("ssOutputWidth"),
    Derived("ssOutputHeight"),
    Constant("ssOffsetX", 0.0f),
    Constant("ssOffsetY", 0.0f),
};
// clang-format on

constexpr bool RowsFollowTheBlock() {
  // The loop below sees only the rows that exist, so rows missing at the end of the table would
  // pass it; comparing the counts catches them.
  if (std::size(kBlockFieldRows) != std::size(kKOVAGPUParamsFields)) return false;
  // BlockFieldIndex gives the first field of that name or -1, so a misspelled, swapped or repeated
  // row fails here. For example, "vignette" in row 1 must come back as 1.
  for (std::size_t i = 0; i < std::size(kBlockFieldRows); ++i)
    if (BlockFieldIndex(kBlockFieldRows[i].field) != int(i)) return false;
  return true;
}

// The rule fits the parameter's kind: a scaled value comes from a slider, an
// item from a popup, a copy from a slider, popup or checkbox.
constexpr bool RulesFitTheirParameters() {
  // Runs at compile time over the whole table, so a row with the wrong helper or parameter stops
  // the build instead of filling a field with a misread value.
  for (const BlockFieldRow& row : kBlockFieldRows) {
    const bool reads = row.rule == R::kCopy || row.rule == R::kPercent || row.rule == R::kOnePlusPercent ||
                       row.rule == R::kItemMinusOne;
    if (!reads) {
      // A parameter index on a row that reads nothing would suggest a dependency that does not
      // exist.
      if (row.param != -1) return false;
      continue;
    }
    // An index without a parameter row gives null here, which has to be ruled out before the kind
    // is read below.
    const ParamRow* p = FindParamRow(row.param);
    if (!p) return false;
    switch (row.rule) {
      case R::kPercent:
      case R::kOnePlusPercent:
        // Both percent rules call Slider in BlockRuleValue, so a popup or checkbox here would be
        // read through the wrong accessor.
        if (p->kind != ParamKind::kFloat) return false;
        break;
      case R::kItemMinusOne:
        // This rule reads through Popup and takes 1 off, which suits only a list whose items count
        // from 1.
        if (p->kind != ParamKind::kPopup) return false;
        break;
      // Only kCopy gets here, as the other reading rules have their own cases. The three kinds
      // allowed are those that BlockRuleValue can tell apart; its own default branch treats
      // whatever is left as a slider, so another kind must not pass this check.
      default:
        if (p->kind != ParamKind::kFloat && p->kind != ParamKind::kPopup && p->kind != ParamKind::kCheckbox)
          return false;
    }
  }
  return true;
}

// FillBlockByRules uses the row number as the field number, so a new block field needs its row at
// the same position in the table.
static_assert(RowsFollowTheBlock(), "one row per block field, in block order");
static_assert(RulesFitTheirParameters(), "each rule reads a parameter of a fitting kind");

}  // namespace

// The span views the static table, so it stays valid for the whole run. Its fixed extent also
// makes the conversion fail to compile if the table's length differs from the field count.
std::span<const BlockFieldRow, KOVA_GPU_PARAMS_FIELD_COUNT> BlockFieldRows() { return kBlockFieldRows; }

// Evaluates one row without touching a block, so a caller with its own loop over BlockFieldRows
// gets the same values as FillBlockByRules. Results are not clamped: a slider beyond its usual
// range goes through as it is.
float BlockRuleValue(const BlockFieldRow& row, const BlockParamSource& source) {
  switch (row.rule) {
    case R::kCopy:
      // The row does not record which accessor to use, so the parameter's kind picks it.
      switch (ParamRowAt(row.param).kind) {
        // The item number is passed on as stored, still counting from 1, unlike kItemMinusOne. The
        // row's value serves as the fallback, so 1.0 becomes item 1.
        case ParamKind::kPopup: return float(source.Popup(row.param, int32_t(row.value)));
        case ParamKind::kCheckbox: return source.Checkbox(row.param) ? 1.0f : 0.0f;
        default: return source.Slider(row.param);
      }
    case R::kPercent: return source.Slider(row.param) / 100.0f;
    case R::kOnePlusPercent: return 1.0f + source.Slider(row.param) / 100.0f;
    // The subtraction is done in 64 bits because the lowest 32-bit item minus 1 would overflow,
    // which is undefined for signed integers. Item 2 gives 1, and a failed read gives 1 - 1 = 0.
    case R::kItemMinusOne: return float(int64_t(source.Popup(row.param, int32_t(row.value))) - 1);
    case R::kConstant: return row.value;
    case R::kZero:
    // A derived row has no value here. Storing this 0 would wipe out what the builder computed, so
    // callers skip such rows.
    case R::kDerived: return 0.0f;
  }
  // Reached only if the rule holds a number outside the enumeration; it keeps every path returning
  // a value.
  return 0.0f;
}

// Derived fields keep what the block already held, so they may be set before or after this call,
// unless their formula reads a field filled here. Everything else is overwritten, including the
// constants for `apl` and `breathingScale`, so a measured picture level, ApplyAPLFeedback and the
// preset overrides have to come after the fill or they are lost.
void FillBlockByRules(const BlockParamSource& source, KOVAGPUParams& block) {
  for (std::size_t i = 0; i < std::size(kBlockFieldRows); ++i)
    if (kBlockFieldRows[i].rule != R::kDerived) SetKOVAGPUParamsValue(block, i, BlockRuleValue(kBlockFieldRows[i], source));
}

}  // namespace kova

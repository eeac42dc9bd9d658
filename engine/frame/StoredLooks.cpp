/*
 * Turns each built-in look from 16 to 151 into a row of render-context field values, and hands out
 * one row by preset number. A row is made by applying the look to its own parameter array, running
 * the parameter copy into a new context, and reading back the fields whose source parameters the
 * look lists. Because the values pass through that copy, a change to its scaling shows up in the
 * rows too. The first lookup inside the range builds the whole table, and later ones share it
 * unchanged.
 */
#include "engine/frame/StoredLooks.h"

#include <algorithm>
#include <array>
#include <vector>

#include "engine/frame/RenderContextBuild.h"
#include "presets/ApplyBuiltinPreset.h"
#include "presets/BuiltinLooks.h"
#include "shell/DeclaredParamArray.h"
#include "shell/ParamTable.h"
#include "shell/ParamValues.h"

namespace kova {
namespace {

// Both ends are inclusive, giving 151 − 16 + 1 = 136 rows. The build loop, the range check and the
// row index all rest on these two numbers.
constexpr int32_t kFirstStoredLook = 16, kLastStoredLook = 151;

// A field a stored look may set and the parameters it is read from; `always`:
// set by every look.
struct SourcedField {
  // Looked up by name when the rows are built; a name FindContextField does not find is left out
  // of the row without any error.
  const char* field;
  KOVAParamIndex param;
  // -1 means no second parameter. Where one is given, writing either parameter is enough to
  // include the field.
  KOVAParamIndex alsoParam = KOVAParamIndex(-1);
  bool always = false;
};

// clang-format off
constexpr SourcedField kSourcedFields[] = {
    {"maskType", kParamMaskType, KOVAParamIndex(-1), true},
    {"connType", kParamConnectionType, KOVAParamIndex(-1), true},
    {"colorTempMode", kParamColorTemperature, KOVAParamIndex(-1), true},
    {"noise", kParamSignalNoise, KOVAParamIndex(-1), true},
    {"scanOpacity", kParamScanlineOpacity}, {"scanThickness", kParamScanlineThickness}, {"glow", kParamGlow},
    {"bloom", kParamBloom}, {"colorBleed", kParamColorBleed}, {"vignette", kParamVignette},
    {"curvature", kParamCRTCurvature}, {"maskPitch", kParamMaskPitch}, {"sharpness", kParamPeaking},
    {"maskSharpness", kParamMaskSharpness}, {"quality", kParamQualityPreset}, {"diffusion", kParamDiffusion},
    {"gainMul", kParamGain}, {"maskModel", kParamMaskModel}, {"posterizeFPS", kParamTemporalPosterize},
    {"tieWireCount", kParamTieWireCount}, {"tieWireDark", kParamTieWireDarkness},
    {"dropoutRate", kParamDropoutRate}, {"dropoutDarken", kParamDropoutDarken},
    {"jitter", kParamScanlineJitterAmount}, {"jitterFreq", kParamScanlineJitterFrequency},
    {"phaseError", kParamPhaseError}, {"tintR", kParamColor}, {"tintG", kParamColor}, {"tintB", kParamColor},
    {"phosphor", kParamPhosphorPersistence}, {"bendScale", kParamBendFrequency}, {"bendSpeed", kParamBendSpeed},
    {"breathingStr", kParamLuminanceBreathing}, {"reflectivity", kParamGlassReflectivity},
    {"voltageRippleStrength", kParamVoltageRippleStrength}, {"voltageRippleFreq", kParamVoltageRippleFrequency},
    {"voltageSagCoupling", kParamVoltageSagCoupling}, {"retraceLeakRate", kParamRetraceLeakRate},
    {"retraceLeakGain", kParamRetraceLeakGain},
    // glass and surface
    {"glassDirt", kParamGlassDirt}, {"glassScratches", kParamGlassScratches},
    {"surfReflection", kParamScreenReflection},
    {"surfGlare", kParamScreenGlare}, {"glassTilt", kParamGlassTilt},
    // camera shutter
    {"shutterEnabled", kParamCameraShutter}, {"shutterType", kParamShutterType}, {"shutterSpeedMs", kParamShutterSpeed},
    {"shutterReadoutMs", kParamReadoutTime}, {"shutterPhase", kParamShutterPhase},
    {"shutterStrength", kParamShutterStrength}, {"shutterFlicker", kParamShutterFlicker},
    // convergence, de-gauss, comb
    {"convStrength", kParamConvergenceStrength}, {"convAngle", kParamConvergenceAngle},
    {"convSpeed", kParamConvergenceDriftSpeed}, {"deGaussState", kParamDeGauss},
    {"combQuality", kParamCombFilterQuality},
    // glitch groups
    {"tearStrength", kParamSyncTearStrength}, {"tearDensity", kParamSyncTearDensity},
    {"tearSpeed", kParamSyncTearSpeed},
    {"tearEnabled", kParamSyncTearStrength, kParamSyncTearDensity},
    {"rollSpeed", kParamRollSpeed}, {"rollEnabled", kParamRollSpeed},
    {"humStrength", kParamPowerRippleStrength}, {"humFreq", kParamRippleFrequency}, {"humSpeed", kParamRippleSpeed},
    {"humEnabled", kParamPowerRippleStrength},
    {"rfStrength", kParamRFStrength}, {"rfFreq", kParamRFFrequency}, {"rfAngle", kParamRFAngle},
    {"rfEnabled", kParamRFStrength},
    {"dotCrawlStrength", kParamDotCrawlStrength}, {"dotCrawlFreq", kParamDotCrawlFrequency},
    {"dotCrawlSpeed", kParamDotCrawlSpeed},
    {"headSwitchStrength", kParamHeadSwitchNoise}, {"headSwitchHeight", kParamHeadSwitchHeight},
    {"warpStrength", kParamWarpStrength}, {"warpFreqY", kParamWarpFrequencyY}, {"warpSpeed", kParamWarpSpeed},
    {"warpStripesX", kParamWarpStripesX},
    {"syncChewStrength", kParamSyncEdgeChewStrength}, {"syncChewWidth", kParamSyncEdgeWidth},
    {"ifBarStrength", kParamMainsHumBarsStrength}, {"ifBarFreq", kParamMainsHumBarsFrequency},
    {"ifBarSpeed", kParamMainsHumBarsSpeed},
    {"wireStrength", kParamBadWireStrength}, {"wireNoise", kParamWireNoise}, {"wireDropouts", kParamWireLooseContact},
    {"wireSpeed", kParamWireFluctuationSpeed},
    {"signalLoss", kParamSignalLoss}, {"blueScreenEnable", kParamBlueScreenOnSignalLoss},
    {"glitchTimeJitter", kParamGlitchTimeJitter},
};
// clang-format on

bool LookWrites(const BuiltinLook* look, KOVAParamIndex param) {
  // A null look counts as writing nothing, which leaves only the `always` fields in its row. The
  // negative test makes the -1 of an unused alsoParam never match.
  if (!look || param < 0) return false;
  return std::any_of(look->entries.begin(), look->entries.end(),
                     [param](const LookEntry& e) { return e.param == param; });
}

// The parameter array and context are local to each call, so nothing set by one look carries over
// into the next row.
std::vector<ResolvedFieldValue> MakeRow(int32_t v) {
  DeclaredParamArray params;
  ApplyBuiltinPreset(params.data(), v);
  KOVARenderContext copied{};
  CopyParameterFields(params.data(), copied);
  const BuiltinLook* look = FindBuiltinLook(v);
  std::vector<ResolvedFieldValue> row;
  for (const SourcedField& s : kSourcedFields) {
    // A field the look does not write is left out rather than stored at its base value, so the row
    // does not override it. For example, a look listing kParamSyncTearDensity but not
    // kParamSyncTearStrength gets tearDensity and tearEnabled, but no tearStrength.
    if (!s.always && !LookWrites(look, s.param) && !LookWrites(look, s.alsoParam)) continue;
    const RenderContextField* field = FindContextField(s.field);
    if (!field) continue;
    row.push_back(ReadFieldValue(copied, *field));
  }
  // The refresh mode is resolved from the source by the frame driver; a look
  // that names a fixed standard sets it, one that asks for Auto leaves it.
  if (LookWrites(look, kParamRefreshRate)) {
    const int32_t mode = RefreshModeOfItem(PopupParamOr(params.data(), kParamRefreshRate, 0));
    // Mode 0, also the fallback passed to PopupParamOr, adds no entry.
    if (mode != 0) {
      const LookField refresh{"refreshRate", double(mode)};
      row.push_back(ResolveLookFields({&refresh, 1})[0]);
    }
  }
  return row;
}

const std::vector<std::vector<ResolvedFieldValue>>& Rows() {
  // A function-local static is initialised once, on the first call, and threads arriving meanwhile
  // wait for it to finish.
  static const std::vector<std::vector<ResolvedFieldValue>> rows = [] {
    std::vector<std::vector<ResolvedFieldValue>> r;
    // Rows are pushed in look order with none skipped, which is what lets StoredLookRow index by
    // subtraction.
    for (int32_t v = kFirstStoredLook; v <= kLastStoredLook; ++v) r.push_back(MakeRow(v));
    return r;
  }();
  return rows;
}

}  // namespace

// The span points into the static table, so callers may keep it without owning it.
std::span<const ResolvedFieldValue> StoredLookRow(int32_t v) {
  // Must come before the index: 20 gives row 4, but 15 would wrap to a huge size_t. Numbers
  // outside the range also never trigger the build.
  if (v < kFirstStoredLook || v > kLastStoredLook) return {};
  return Rows()[size_t(v - kFirstStoredLook)];
}

}  // namespace kova

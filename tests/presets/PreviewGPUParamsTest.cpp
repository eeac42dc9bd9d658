// The library preview's GPU block against the effect host's block built from the
// same parameters: the fields the preview sets its own way, worked out by hand,
// and every other field equal.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "PresetParams.h"
#include "engine/frame/KOVARenderContext.h"
#include "gpu/BlockFieldRules.h"
#include "gpu/KOVA_Shared.h"
#include "gpu/PreRenderSteps.h"
#include "presets/ApplyBuiltinPreset.h"
#include "presets/PreviewGPUParams.h"

namespace kova::test {
namespace {

// A host whose check-outs answer from a parameter array: the effect host's
// builder reads exactly what the preview's builder is given.
struct ArrayHost {
  PresetParams params;
  PF_InData in{};
  ArrayHost() {
    params[kParamPreset].u.pd.value = 1;
    in.inter.checkout_param = &Checkout;
    in.effect_ref = reinterpret_cast<PF_ProgPtr>(this);
    in.current_time = 3003;
    in.time_step = 1001;
    in.time_scale = 30000;
    in.width = 1920;
    in.height = 1080;
    in.downsample_x = in.downsample_y = PF_RationalScale{1, 1};
  }
  static PF_Err Checkout(PF_ProgPtr ref, PF_ParamIndex index, A_long, A_long, A_u_long, PF_ParamDef* def) {
    if (index < 0 || index >= kParamCount) return PF_Err_INVALID_INDEX;
    *def = reinterpret_cast<ArrayHost*>(ref)->params[index];
    return PF_Err_NONE;
  }
  KOVAGPUParams Preview(int width = 960, int height = 540, bool with_in_data = true) {
    KOVAGPUParams b;
    std::memset(&b, 0x7F, sizeof b);  // every field must be written
    BuildPreviewGPUParams(with_in_data ? &in : nullptr, params.data(), width, height, &b);
    return b;
  }
  KOVAGPUParams EffectHost() {
    KOVARenderContext fit{};
    FillFitContext(&in, fit);
    KOVAGPUParams b{};
    FillEffectHostBlock(&in, in.current_time, float(fit.fitScale), b);
    return b;
  }
  void Set(int index, double v) {
    PF_ParamDef& p = params[index];
    if (p.param_type == PF_Param_FLOAT_SLIDER) p.u.fs_d.value = v;
    else if (p.param_type == PF_Param_CHECKBOX) p.u.bd.value = A_long(v);
    else p.u.pd.value = A_long(v);
  }
};

float Field(const KOVAGPUParams& b, const char* name) { return KOVAGPUParamsValue(b, size_t(BlockFieldIndex(name))); }

// The fields the preview sets its own way (the rest equal the effect host's
// when the glitch master is 1 and the refresh mode is NTSC).
const std::set<std::string> kPreviewOwnFields = {
    "scanOpacity", "scanOpacityN", "gainMul", "beamGain", "bloom", "breathingScale", "fitScale",
    "tieWireCount", "screenSpaceEnabled", "ssRenderScale", "ssOutputWidth", "ssOutputHeight"};

TEST(PreviewGPUParams, EveryFieldItDoesNotSetItsOwnWayEqualsTheEffectHostBlock) {
  // Declared defaults, and a varied look with every named clamp inside its range.
  const std::vector<std::vector<std::pair<int, double>>> settings = {
      {{kParamGlitchIntensity, 100}},
      {{kParamGlitchIntensity, 100}, {kParamRefreshRate, 2}, {kParamSyncTearStrength, 30},
       {kParamPowerRippleStrength, 12}, {kParamRFStrength, 40}, {kParamBloom, 33}, {kParamCRTCurvature, 20},
       {kParamISOGain, 2}, {kParamWhiteBalance, 5600}, {kParamExposureCompensation, -1.5},
       {kParamSensorNoise, 30}, {kParamSignalLoss, 20}, {kParamFastMode, 1}, {kParamColorTemperature, 1}},
  };
  for (size_t s = 0; s < settings.size(); ++s) {
    SCOPED_TRACE(s);
    ArrayHost host;
    for (const auto& [index, value] : settings[s]) host.Set(index, value);
    const KOVAGPUParams preview = host.Preview(), effect = host.EffectHost();
    for (size_t i = 0; i < KOVA_GPU_PARAMS_FIELD_COUNT; ++i) {
      const char* name = kKOVAGPUParamsFields[i].name;
      if (kPreviewOwnFields.count(name)) continue;
      EXPECT_EQ(KOVAGPUParamsValue(preview, i), KOVAGPUParamsValue(effect, i)) << name;
    }
  }
}

struct PreviewCase {
  const char* what;
  std::vector<std::pair<int, double>> settings;
  const char* field;
  float expected;
  bool with_in_data = true;
};

TEST(PreviewGPUParams, FieldsItSetsItsOwnWay) {
  const PreviewCase cases[] = {
      // The glitch master (p137 / 100 under Custom) scales the faults.
      {"master 50, tear 40", {{kParamGlitchIntensity, 50}, {kParamSyncTearStrength, 40}}, "tearStrength", 20.0f},
      {"master 50, RF 40", {{kParamGlitchIntensity, 50}, {kParamRFStrength, 40}}, "rfStrength", 20.0f},
      {"master 0: RF off", {{kParamGlitchIntensity, 0}, {kParamRFStrength, 40}}, "rfEnabled", 0.0f},
      {"master 50: RF on", {{kParamGlitchIntensity, 50}, {kParamRFStrength, 40}}, "rfEnabled", 1.0f},
      // Camera values replaced or clamped at both ends.
      {"white balance 2000", {{kParamWhiteBalance, 2000}}, "wbKelvin", 6500.0f},
      {"white balance 2500", {{kParamWhiteBalance, 2500}}, "wbKelvin", 2500.0f},
      {"white balance 9000", {{kParamWhiteBalance, 9000}}, "wbKelvin", 8000.0f},
      {"ISO 0.4", {{kParamISOGain, 0.4}}, "isoGain", 1.0f},
      {"ISO 0.5", {{kParamISOGain, 0.5}}, "isoGain", 0.5f},
      {"ISO 9", {{kParamISOGain, 9}}, "isoGain", 8.0f},
      {"exposure -3", {{kParamExposureCompensation, -3}}, "exposureCompEV", -2.0f},
      {"exposure 3", {{kParamExposureCompensation, 3}}, "exposureCompEV", 2.0f},
      {"sensor noise -5", {{kParamSensorNoise, -5}}, "sensorNoise", 0.0f},
      {"sensor noise 150", {{kParamSensorNoise, 150}}, "sensorNoise", 100.0f},
      // Tie wires: item - 1, held to 0..3 (a stored item may lie outside the four).
      {"tie wire item 1", {{kParamTieWireCount, 1}}, "tieWireCount", 0.0f},
      {"tie wire item 3", {{kParamTieWireCount, 3}}, "tieWireCount", 2.0f},
      {"tie wire item 6", {{kParamTieWireCount, 6}}, "tieWireCount", 3.0f},
      {"tie wire item -4", {{kParamTieWireCount, -4}}, "tieWireCount", 0.0f},
      // No host record: time 0, scale 1, a 60 Hz frame.
      {"no in_data: timeValue", {}, "timeValue", 0.0f, false},
      {"no in_data: timeScale", {}, "timeScale", 1.0f, false},
      {"no in_data: time", {}, "time", 0.0f, false},
      {"no in_data: frameMs", {}, "frameMs", 16.6667f, false},
      // Hum: x 1.1 away from NTSC (master 1).
      {"NTSC hum", {{kParamGlitchIntensity, 100}, {kParamRefreshRate, 2}, {kParamPowerRippleStrength, 30}},
       "humStrength", 30.0f},
      {"PAL hum", {{kParamGlitchIntensity, 100}, {kParamRefreshRate, 3}, {kParamPowerRippleStrength, 30}},
       "humStrength", 33.0f},
      {"PAL hum speed", {{kParamGlitchIntensity, 100}, {kParamRefreshRate, 3}, {kParamRippleSpeed, 10}},
       "humSpeed", 11.0f},
      {"stored refresh item 9 is SECAM", {{kParamRefreshRate, 9}}, "refreshRate", 3.0f},
      {"stored refresh item -2 is Auto, no layer: NTSC", {{kParamRefreshRate, -2}}, "refreshRate", 1.0f},
      // APL feedback at 0.25 in double: beam x 0.9125, bloom + 2.5, scan opacity + 0.02, breathing + 0.00075 x str.
      {"APL beam", {{kParamBeamSpreadGain, 2}}, "beamGain", 1.825f},
      {"APL bloom", {{kParamBloom, 10}}, "bloom", 12.5f},
      {"APL bloom held at 100", {{kParamBloom, 99}}, "bloom", 100.0f},
      {"APL scan opacity", {{kParamScanlineOpacity, 50}}, "scanOpacity", 0.52f},
      {"APL scan opacity N", {{kParamScanlineOpacity, 50}}, "scanOpacityN", 0.52f},
      {"APL scan opacity held at 1", {{kParamScanlineOpacity, 99}}, "scanOpacity", 1.0f},
      {"APL breathing", {{kParamLuminanceBreathing, 40}}, "breathingScale", 1.03f},
      {"gain", {{kParamGain, 50}}, "gainMul", 1.5f},
      // The preview renders in its own frame: no screen-space mapping, no reflection.
      {"screen space off", {}, "screenSpaceEnabled", 0.0f},
      {"render scale 0", {}, "ssRenderScale", 0.0f},
      {"output width 0", {}, "ssOutputWidth", 0.0f},
  };
  for (const PreviewCase& c : cases) {
    SCOPED_TRACE(c.what);
    ArrayHost host;
    for (const auto& [index, value] : c.settings) host.Set(index, value);
    EXPECT_FLOAT_EQ(Field(host.Preview(960, 540, c.with_in_data), c.field), c.expected) << c.field;
  }
}

TEST(PreviewGPUParams, TheFitScaleIsThatOfTheSameGeometryInTheEffectHost) {
  std::set<float> fits;
  for (double curvature : {0.0, 30.0, 80.0}) {
    ArrayHost host;
    host.Set(kParamCRTCurvature, curvature);
    host.Set(kParamOverscan, 5);
    const float preview = Field(host.Preview(), "fitScale");
    EXPECT_EQ(preview, host.EffectHost().fitScale) << curvature;
    fits.insert(preview);
  }
  EXPECT_EQ(fits.size(), 3u);  // the geometry moves the fit
}

TEST(PreviewGPUParams, StoredPresetTwoToFifteenSetsFieldShiftSparklesAndExtras) {
  struct Expect {
    const char* field;
    float value;
  };
  const struct {
    int preset;
    std::vector<Expect> fields;
  } cases[] = {
      {1, {{"fieldShift", 0}, {"fieldShiftEnabled", 0}, {"sparkleEnabled", 0}}},
      {2, {{"fieldShift", 0}, {"fieldShiftEnabled", 0}, {"curvature", 15}, {"interlaceMode", 2}}},
      {7, {{"fieldShift", 1.4f}, {"fieldShiftEnabled", 1}, {"signalLoss", 40}}},
      {8, {{"fieldShift", 0.8f}, {"connType", 1}}},
      {9, {{"fieldShift", 2.0f}, {"jitter", 2}}},
      {10, {{"fieldShift", 2.4f}, {"sparkleRate", 0.4f}, {"sparkleGain", 0.03f}, {"sparkleEnabled", 1},
            {"tearStrength", 8}}},
      {11, {{"fieldShift", 1.0f}, {"dotCrawlStrength", 50}, {"humStrength", 20}, {"sparkleEnabled", 0}}},
      {12, {{"fieldShift", 1.6f}, {"refreshRate", 2}, {"phaseError", 25}}},
      {13, {{"fieldShift", 1.2f}, {"tintB", 0.2f}}},
      {14, {{"fieldShift", 0.6f}, {"phosphorEnable", 1}, {"phosphor", 80}}},
      {15, {{"fieldShift", 1.2f}, {"blueScreenEnable", 1}, {"signalLoss", 100}}},
      {16, {{"fieldShift", 0}, {"ghostEnabled", 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.preset);
    ArrayHost host;
    host.Set(kParamPreset, c.preset);
    const KOVAGPUParams b = host.Preview();
    for (const Expect& e : c.fields) EXPECT_FLOAT_EQ(Field(b, e.field), e.value) << e.field;
  }
}

TEST(PreviewGPUParams, AStoredLookIsAppliedToACopyAndTheMasterIsOne) {
  // Preset 20 (a look with glitch values): the block equals the block of the
  // parameters with that look applied, and the caller's array is left alone.
  ArrayHost stored;
  stored.Set(kParamPreset, 20);
  stored.Set(kParamGlitchIntensity, 10);
  stored.params.ClearFlags();
  const KOVAGPUParams from_stored = stored.Preview();
  for (int i = 1; i < kParamCount; ++i) EXPECT_FALSE(stored.params.Flagged(i)) << i;
  EXPECT_EQ(stored.params.Float(kParamGlitchIntensity), 10.0);

  ArrayHost applied;
  applied.Set(kParamGlitchIntensity, 10);
  ApplyBuiltinPreset(applied.params.data(), 20);
  applied.Set(kParamPreset, 20);
  const KOVAGPUParams from_applied = applied.Preview();
  EXPECT_EQ(std::memcmp(&from_stored, &from_applied, sizeof from_stored), 0);
  // Not under Custom: the faults are not scaled by the master.
  EXPECT_FLOAT_EQ(Field(from_applied, "tearStrength"), float(applied.params.Float(kParamSyncTearStrength)));
}

TEST(PreviewGPUParams, NullArgumentsChangeNothing) {
  ArrayHost host;
  KOVAGPUParams b;
  std::memset(&b, 0x5A, sizeof b);
  const KOVAGPUParams before = b;
  BuildPreviewGPUParams(&host.in, nullptr, 960, 540, &b);
  EXPECT_EQ(std::memcmp(&b, &before, sizeof b), 0);
  BuildPreviewGPUParams(&host.in, host.params.data(), 960, 540, nullptr);  // no crash
  // A record missing from the array reads as zeros.
  host.params.data()[kParamColor] = nullptr;
  EXPECT_EQ(Field(host.Preview(), "tintR"), 0.0f);
}

}  // namespace
}  // namespace kova::test

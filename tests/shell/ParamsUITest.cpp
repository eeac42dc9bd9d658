#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "DeclaredParams.h"
#include "FakeBroker.h"
#include "FakeHandles.h"
#include "shell/Handlers.h"
#include "shell/ParamIndex.h"
#include "shell/ParamsUI.h"

namespace {

std::vector<int> g_pushes;
PF_Err RecordPush(PF_ProgPtr, PF_ParamIndex index, const PF_ParamDef*) {
  g_pushes.push_back(index);
  return PF_Err_NONE;
}
const PF_ParamUtilsSuite2 kParamUtils{RecordPush};

// An adapter service with a single adapter.
class OneAdapter final : public kova::AdapterSource {
 public:
  OneAdapter(std::u16string description, bool software) : info_{std::move(description), software} {}
  std::unique_ptr<kova::AdapterEnumeration> Open() const override { return std::make_unique<Enum>(info_); }

 private:
  struct Enum final : kova::AdapterEnumeration {
    explicit Enum(kova::AdapterInfo i) : info(std::move(i)) {}
    kova::AdapterQuery Get(uint32_t index, kova::AdapterInfo& out) override {
      if (index > 0) return kova::AdapterQuery::kNotFound;
      out = info;
      return kova::AdapterQuery::kFound;
    }
    kova::AdapterInfo info;
  };
  kova::AdapterInfo info_;
};

const OneAdapter kSoftwareOnly(u"llvmpipe", true);

bool Disabled(const PF_ParamDef& p) { return (p.ui_flags & PF_PUI_DISABLED) != 0; }
bool Folded(const PF_ParamDef& p) { return (p.flags & PF_ParamFlag_START_COLLAPSED) != 0; }

// One applied instance: declared defaults, its sequence data, a host with the
// Param Utils suite and handle callbacks.
class ParamsUITest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(decl.ok());
    broker.Offer(kPFParamUtilsSuite, 2, &kParamUtils);
    in.pica_basicP = broker.basic();
    in.utils = handles.utils();
    in.num_params = 226;
    in.appl_id = A_long(kova::HostCode("FXTC"));
    ASSERT_EQ(kova::SequenceSetup(&in, &out), PF_Err_NONE);
    in.sequence_data = out.sequence_data;
    g_pushes.clear();
  }
  void TearDown() override {
    EXPECT_EQ(broker.Balance(), 0);
    EXPECT_EQ(handles.Misuses(), 0);
  }
  // Runs one update and returns the indices it pushed, in order.
  std::vector<int> Update(const kova::AdapterSource& adapters = kSoftwareOnly) {
    g_pushes.clear();
    EXPECT_EQ(kova::UpdateParamsUIWith(&in, &out, decl.params(), adapters), PF_Err_NONE);
    return g_pushes;
  }
  int FoldedSliders() {
    int n = 0;
    for (int i = 1; i <= 225; ++i) n += decl[i].param_type == PF_Param_FLOAT_SLIDER && Folded(decl[i]);
    return n;
  }

  kova::test::FakeBroker broker;
  kova::test::FakeHandles handles;
  kova::test::DeclaredParams decl;
  PF_InData in{};
  PF_OutData out{};
};

// First update of a fresh instance with declared defaults, worked out by hand
// from the panel rules and the declared defaults:
//   "Preset" (11) is declared hidden but not disabled: disabled, 1 push.
//   The Audio names (195..204) are declared from the same texts: no push.
//   "GPU Rendering" (225) is declared enabled: nothing to do in either host.
//   "Detected GPU" (5) is declared with that name; the software-only machine
//   gives "Unknown GPU": rename 1 push, disable 1 push.
//   Switches at their defaults: Screen Mask off disables 95..99 (5),
//   Convergence off 91..93 (3), Auto Mask Pitch on 18, 19 (2) and leaves 114,
//   115 enabled (0), 101 stays enabled (0), Camera Shutter off 123..128 (6),
//   Dynamic Resolution Scaling off 113 (1), Phosphor Persistence off 58 and
//   60..63 (5), Audio Effects on leaves 197..204 enabled (0), Audio Reactive off
//   141 (1): 23 pushes.
//   Folding: none of the 143 float sliders is declared folded: 143 pushes.
//   1 + 2 + 23 + 143 = 169. A second update finds nothing to change: 0.
TEST_F(ParamsUITest, FirstUpdateOfDeclaredDefaultsPushes169ThenNothing) {
  for (uint32_t host : {kova::HostCode("FXTC"), kova::kApplIdPremiere}) {
    kova::test::DeclaredParams fresh;
    in.appl_id = A_long(host);
    in.sequence_data = nullptr;
    ASSERT_EQ(kova::SequenceSetup(&in, &out), PF_Err_NONE);
    in.sequence_data = out.sequence_data;
    g_pushes.clear();
    ASSERT_EQ(kova::UpdateParamsUIWith(&in, &out, fresh.params(), kSoftwareOnly), PF_Err_NONE);
    EXPECT_EQ(g_pushes.size(), 169u);
    EXPECT_EQ(g_pushes.front(), kova::kParamPreset);
    EXPECT_STREQ(fresh[kova::kParamDetectedGPU].name, "Unknown GPU");
    EXPECT_TRUE(Disabled(fresh[kova::kParamDetectedGPU]));
    EXPECT_TRUE(Disabled(fresh[kova::kParamPreset]));
    g_pushes.clear();
    ASSERT_EQ(kova::UpdateParamsUIWith(&in, &out, fresh.params(), kSoftwareOnly), PF_Err_NONE);
    EXPECT_TRUE(g_pushes.empty());
  }
}

struct SwitchCase {
  const char* name;
  int control;         // 0: no switch (the targets are always enabled)
  bool disabledWhenOn;
  std::vector<int> targets;
};

const SwitchCase kSwitchCases[] = {
    {"ScreenMask", 94, false, {95, 96, 97, 98, 99}},
    {"Convergence", 90, false, {91, 92, 93}},
    {"AutoMaskPitchManualPitch", 17, true, {18, 19}},
    {"AutoMaskPitchCalibration", 17, false, {114, 115}},
    {"BackgroundModeAlwaysEnabled", 0, false, {101}},
    {"CameraShutter", 122, false, {123, 124, 125, 126, 127, 128}},
    {"DynamicResolutionScaling", 112, false, {113}},
    {"PhosphorPersistence", 59, false, {58, 60, 61, 62, 63}},
    {"AudioEffects", 196, false, {197, 198, 199, 200, 201, 202, 203, 204}},
    {"AudioReactive", 140, false, {141}},
};

class PanelSwitchTest : public ParamsUITest, public ::testing::WithParamInterface<SwitchCase> {};

// The targets of every row driven by the same switch, in table order.
std::vector<int> TargetsOf(int control) {
  std::vector<int> all;
  for (const SwitchCase& c : kSwitchCases)
    if (c.control == control) all.insert(all.end(), c.targets.begin(), c.targets.end());
  return all;
}

// Each switch off and on: its targets are disabled exactly in the named state,
// and turning it over pushes each target once.
TEST_P(PanelSwitchTest, DisablesItsControlsExactlyInTheNamedState) {
  const SwitchCase& c = GetParam();
  Update();
  for (bool on : {false, true, false}) {
    bool expectDisabled = c.control && (on == c.disabledWhenOn);
    if (c.control) {
      decl[c.control].u.bd.value = on ? 1 : 0;
    } else {
      for (int t : c.targets) decl[t].ui_flags |= PF_PUI_DISABLED;  // whatever set it, it is cleared
    }
    const std::vector<int> pushed = Update();
    for (int t : c.targets) EXPECT_EQ(Disabled(decl[t]), expectDisabled) << t << (on ? " on" : " off");
    const std::vector<int> driven = TargetsOf(c.control);
    for (int p : pushed)  // nothing outside this switch's controls is pushed
      EXPECT_NE(std::find(driven.begin(), driven.end(), p), driven.end()) << p;
    const std::vector<int> again = Update();
    EXPECT_TRUE(again.empty());
  }
}

// Turning each switch over from its default state pushes every control it
// drives once (the always-enabled control: once it was disabled).
TEST_P(PanelSwitchTest, TurningTheSwitchOverPushesEachTargetOnce) {
  const SwitchCase& c = GetParam();
  Update();
  if (c.control)
    decl[c.control].u.bd.value = !decl[c.control].u.bd.value;
  else
    decl[c.targets[0]].ui_flags |= PF_PUI_DISABLED;
  EXPECT_EQ(Update(), TargetsOf(c.control));
}

INSTANTIATE_TEST_SUITE_P(Switches, PanelSwitchTest, ::testing::ValuesIn(kSwitchCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The sliders are folded at the first update of an instance only; the flag
// travels with the stored sequence data, so a re-opened project folds nothing.
TEST_F(ParamsUITest, SlidersFoldOncePerInstanceAlsoAcrossSaveAndReopen) {
  Update();
  EXPECT_EQ(FoldedSliders(), 143);
  for (int i = 1; i <= 225; ++i)
    if (decl[i].param_type == PF_Param_FLOAT_SLIDER) decl[i].flags &= ~A_long(PF_ParamFlag_START_COLLAPSED);
  const std::vector<int> later = Update();
  EXPECT_EQ(FoldedSliders(), 0);
  EXPECT_TRUE(later.empty());

  ASSERT_EQ(kova::SequenceFlatten(&in, &out), PF_Err_NONE);
  const std::vector<uint8_t> stored = handles.Bytes(out.sequence_data);
  in.sequence_data = out.sequence_data;
  kova::SequenceSetdown(&in);

  kova::test::DeclaredParams reopened;
  in.sequence_data = handles.Adopt(stored);
  ASSERT_EQ(kova::SequenceResetup(&in, &out), PF_Err_NONE);
  g_pushes.clear();
  ASSERT_EQ(kova::UpdateParamsUIWith(&in, &out, reopened.params(), kSoftwareOnly), PF_Err_NONE);
  EXPECT_EQ(g_pushes.size(), 169u - 143u);
  for (int i = 1; i <= 225; ++i)
    if (reopened[i].param_type == PF_Param_FLOAT_SLIDER) {
      EXPECT_FALSE(Folded(reopened[i])) << i;
    }
  kova::SequenceSetdown(&in);
  EXPECT_EQ(handles.LiveCount(), 0);
}

// Without sequence data (or with a block too short to hold the flag) nothing is
// folded.
TEST_F(ParamsUITest, NoFullBlockFoldsNothing) {
  kova::SequenceSetdown(&in);
  in.sequence_data = handles.Adopt(std::vector<uint8_t>(200, 0));
  Update();
  EXPECT_EQ(FoldedSliders(), 0);
  in.sequence_data = nullptr;
  out.sequence_data = nullptr;
  Update();
  EXPECT_EQ(FoldedSliders(), 0);
}

TEST_F(ParamsUITest, WithoutTheSuiteDefinitionsChangeButNothingIsPushed) {
  broker.Withhold(kPFParamUtilsSuite, 2);
  EXPECT_TRUE(Update().empty());
  EXPECT_TRUE(Disabled(decl[kova::kParamPreset]));
  EXPECT_EQ(FoldedSliders(), 143);
}

TEST_F(ParamsUITest, MissingRecordsAre512AndWriteNothing) {
  PF_InData noBroker = in;
  noBroker.pica_basicP = nullptr;
  EXPECT_EQ(kova::UpdateParamsUIWith(nullptr, &out, decl.params(), kSoftwareOnly), PF_Err_INTERNAL_STRUCT_DAMAGED);
  EXPECT_EQ(kova::UpdateParamsUIWith(&noBroker, &out, decl.params(), kSoftwareOnly),
            PF_Err_INTERNAL_STRUCT_DAMAGED);
  EXPECT_EQ(kova::UpdateParamsUIWith(&in, &out, nullptr, kSoftwareOnly), PF_Err_INTERNAL_STRUCT_DAMAGED);
  EXPECT_FALSE(Disabled(decl[kova::kParamPreset]));
  EXPECT_EQ(FoldedSliders(), 0);
  EXPECT_TRUE(g_pushes.empty());
}

TEST_F(ParamsUITest, AudioNamesAreRestored) {
  Update();
  std::strcpy(decl[kova::kParamMasterVolume].name, "Volume");
  std::strcpy(decl[kova::kParamAudioGroup].name, "");
  EXPECT_EQ(Update(), (std::vector<int>{kova::kParamAudioGroup, kova::kParamMasterVolume}));
  EXPECT_STREQ(decl[kova::kParamMasterVolume].name, "Master Volume");
  EXPECT_STREQ(decl[kova::kParamAudioGroup].name, "Audio");
}

TEST_F(ParamsUITest, GPURenderingIsEnabledInTheEditingHostOnly) {
  Update();
  decl[kova::kParamGPURendering].ui_flags |= PF_PUI_DISABLED;
  EXPECT_TRUE(Update().empty());
  EXPECT_TRUE(Disabled(decl[kova::kParamGPURendering]));
  in.appl_id = A_long(kova::kApplIdPremiere);
  EXPECT_EQ(Update(), std::vector<int>{kova::kParamGPURendering});
  EXPECT_FALSE(Disabled(decl[kova::kParamGPURendering]));
}

// A description longer than the name field shows cut to 31 bytes, and the cut
// name is what later updates compare with, so they push nothing.
TEST_F(ParamsUITest, LongAdapterNameIsCutAndNotPushedAgain) {
  const OneAdapter longName(u"AMD Radeon RX 7900 XTX Graphics Accelerator", false);
  Update(longName);
  EXPECT_STREQ(decl[kova::kParamDetectedGPU].name, "AMD Radeon RX 7900 XTX Graphics");
  EXPECT_TRUE(Update(longName).empty());
}

}  // namespace

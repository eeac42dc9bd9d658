// The render-side copy of a stored look: the three switches as the context
// build runs them, hand-worked rows of the classic looks, the common glitch
// block, and every defined look 16..151 rendering as the same look chosen in
// the popup.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "TestImage.h"
#include "engine/frame/ContextFieldValues.h"
#include "engine/frame/KOVARenderContext.h"
#include "engine/frame/RenderContextBuild.h"
#include "engine/frame/StoredLooks.h"
#include "presets/ApplyBuiltinPreset.h"
#include "presets/BuiltinLooks.h"
#include "shell/ParamDeclare.h"
#include "shell/ParamTable.h"

namespace render_preset_switches_test {
namespace {

using kova_test::TestImage;

// The declared defaults over a grey 16 x 8 input, with parameters that show
// what survives: Signal Loss 50 with Blue Screen, chromatic aberration 9,
// fringes 30, dropouts 5 and 60, Refresh Rate NTSC, Auto Mask Pitch off.
struct Frame {
  TestImage input{16, 8, 64, 128};
  TestImage output{16, 8, 64};
  std::vector<PF_ParamDef> defs = std::vector<PF_ParamDef>(kova::kParamCount);
  std::vector<PF_ParamDef*> params = std::vector<PF_ParamDef*>(kova::kParamCount);
  PF_InData in{};

  Frame() {
    for (int i = kova::kParamFirstDeclared; i <= kova::kParamLastDeclared; ++i)
      defs[i] = kova::MakeParamDef(kova::ParamRowAt(i));
    defs[0].u.ld = input.world;
    for (int i = 0; i < kova::kParamCount; ++i) params[i] = &defs[i];
    in.current_time = 30000;
    in.time_step = 1000;
    in.time_scale = 30000;
    in.appl_id = A_long(kova::kApplIdAfterEffects);
    Float(kova::kParamSignalLoss, 50);
    Choice(kova::kParamBlueScreenOnSignalLoss, 1);
    Float(kova::kParamChromaticAberration, 9);
    Float(kova::kParamFringeStrength, 30);
    Float(kova::kParamDropoutRate, 5);
    Float(kova::kParamDropoutDarken, 60);
    Choice(kova::kParamRefreshRate, 2);
    Choice(kova::kParamAutoMaskPitch, 0);
  }
  void Float(int i, double v) { defs[i].u.fs_d.value = v; }
  void Choice(int i, A_long v) {
    if (defs[i].param_type == PF_Param_CHECKBOX) defs[i].u.bd.value = v;
    else defs[i].u.pd.value = v;
  }
  kova::KOVARenderContext Build(int preset) {
    Choice(kova::kParamPreset, preset);
    kova::FrameRequest req;
    req.in_data = &in;
    req.params = params.data();
    req.input = &input.world;
    req.output = &output.world;
    req.out = kova::ClassifyOutput(&in, &output.world);
    kova::KOVARenderContext ctx{};
    kova::ParamCheckout trail;
    kova::BuildRenderContext(req, trail, ctx);
    return ctx;
  }
};

// Glitch flags all off and no signal loss: nothing of the common block acts.
void ExpectNoSyncFault(const kova::KOVARenderContext& c, int v) {
  EXPECT_FALSE(c.tearEnabled || c.rollEnabled || c.fieldShiftEnabled || c.humEnabled || c.rfEnabled ||
               c.ghostEnabled || c.sparkleEnabled)
      << v;
  EXPECT_EQ(c.signalLoss, 0.0) << v;
  EXPECT_FALSE(c.blueScreenEnable) << v;
  EXPECT_EQ(c.wireStrength + c.wireNoise + c.wireDropouts + c.tearStrength + c.syncChewStrength, 0.0) << v;
  EXPECT_EQ(c.wireSpeed, 50.0) << v;
  EXPECT_EQ(c.humFreq, 1.0) << v;
  EXPECT_EQ(c.rfFreq, 12.0) << v;
  EXPECT_EQ(c.ifBarFreq, 2.5) << v;
}

TEST(RenderPresetSwitches, OutsideTheLooksOnlyTheCommonGlitchBlock) {
  Frame f;
  const kova::KOVARenderContext custom = f.Build(1);
  // 0: the common block alone, no Custom step: no sync fault, no signal loss
  // even with Signal Loss at 50; the quality stays the parameter's.
  const kova::KOVARenderContext zero = f.Build(0);
  ExpectNoSyncFault(zero, 0);
  EXPECT_EQ(zero.quality, custom.quality);
  // 152: quality 2 and the common block.
  const kova::KOVARenderContext beyond = f.Build(152);
  ExpectNoSyncFault(beyond, 152);
  EXPECT_EQ(beyond.quality, 2);
  for (const kova::KOVARenderContext* c : {&zero, &beyond}) {
    EXPECT_EQ(c->chromAberr, 9.0);
    EXPECT_EQ(c->connType, custom.connType);
    EXPECT_EQ(c->halation, custom.halation);
    EXPECT_EQ(c->interlaceMode, custom.interlaceMode);
  }
  // 1 (Custom): Signal Loss and Blue Screen keep their parameters, unscaled.
  EXPECT_EQ(custom.signalLoss, 50.0);
  EXPECT_TRUE(custom.blueScreenEnable);
  EXPECT_TRUE(custom.tearEnabled);  // master 0.05 x tear 1 and density 6
}

TEST(RenderPresetSwitches, ClassicLooks) {
  Frame f;
  // v 2 "Consumer TV": first switch connection 1, astigmatism 20, glow 10; its
  // own row; halation 18 and combing from the third. A lower aberration than
  // the parameter's replaces it (v 2 is not raise-only); signal loss stays the
  // parameter's (a classic look leaves it).
  const kova::KOVARenderContext v2 = f.Build(2);
  EXPECT_EQ(v2.connType, 1);
  EXPECT_EQ(v2.astigmatism, 20.0);
  EXPECT_EQ(v2.glow, 10.0);
  EXPECT_EQ(v2.quality, 2);
  EXPECT_EQ(v2.curvature, 30.0);
  EXPECT_EQ(v2.colorTempMode, 3);
  EXPECT_EQ(v2.noise, 12.0);
  EXPECT_EQ(v2.scanThickness, 1.2);
  EXPECT_EQ(v2.vBlankLines, 42);
  EXPECT_EQ(v2.hBlankPercent, 10.0);
  EXPECT_EQ(v2.chromAberr, 0.8);
  EXPECT_EQ(v2.fringeStrength, 40.0);
  EXPECT_EQ(v2.tieWireCount, 0);
  EXPECT_EQ(v2.halation, 18.0);
  EXPECT_EQ(v2.interlaceMode, 2);
  EXPECT_EQ(v2.signalLoss, 50.0);
  EXPECT_TRUE(v2.blueScreenEnable);
  EXPECT_FALSE(v2.tearEnabled || v2.rollEnabled || v2.humEnabled || v2.rfEnabled || v2.fieldShiftEnabled);
  EXPECT_EQ(v2.tearStrength, 0.0);
  EXPECT_EQ(v2.humFreq, 1.0);
  EXPECT_EQ(v2.rfFreq, 12.0);

  // v 7: raise-only both ways: aberration 9 above the look's 8 stays, fringes
  // 30 rise to 45, dropout rate 5 rises to 10, darkening 60 above 55 stays.
  // Noise 30 and signal loss 40 from the first switch; tear, roll, field
  // shift and hum on; RF (strength 10) off as it is not listed.
  const kova::KOVARenderContext v7 = f.Build(7);
  EXPECT_EQ(v7.chromAberr, 9.0);
  EXPECT_EQ(v7.fringeStrength, 45.0);
  EXPECT_EQ(v7.dropoutRate, 10.0);
  EXPECT_EQ(v7.dropoutDarken, 60.0);
  EXPECT_EQ(v7.noise, 30.0);
  EXPECT_EQ(v7.signalLoss, 40.0);
  EXPECT_TRUE(v7.tearEnabled && v7.rollEnabled && v7.fieldShiftEnabled && v7.humEnabled);
  EXPECT_FALSE(v7.rfEnabled || v7.ghostEnabled || v7.sparkleEnabled);
  EXPECT_EQ(v7.rfStrength, 10.0);
  EXPECT_EQ(v7.rollSpeed, 2.0);
  EXPECT_EQ(v7.humFreq, 0.8);
  EXPECT_EQ(v7.humStrength, 0.0);
  EXPECT_EQ(v7.wireSpeed, 60.0);
  EXPECT_EQ(v7.syncChewStrength, 40.0);
  EXPECT_EQ(v7.interlaceMode, 2);

  // v 15: aberration 9 above 6 stays, fringes rise to 35, dropouts 5 above 3
  // and 60 above 40 stay; full signal loss with the blue screen.
  const kova::KOVARenderContext v15 = f.Build(15);
  EXPECT_EQ(v15.chromAberr, 9.0);
  EXPECT_EQ(v15.fringeStrength, 35.0);
  EXPECT_EQ(v15.dropoutRate, 5.0);
  EXPECT_EQ(v15.dropoutDarken, 60.0);
  EXPECT_EQ(v15.signalLoss, 100.0);
  EXPECT_TRUE(v15.blueScreenEnable);
  EXPECT_EQ(v15.noise, 20.0);
  EXPECT_EQ(v15.rollSpeed, -1.8);
  EXPECT_EQ(v15.syncChewStrength, 65.0);
  EXPECT_EQ(v15.wireSpeed, 90.0);
}

TEST(RenderPresetSwitches, PalTuningWobbleRunsAtFiftyHertzUnlessAutoMaskPitchDecidesAgain) {
  Frame f;
  // NTSC chosen: 50 Hz all the same, with hum strength 0 (x 1.1 stays 0).
  kova::KOVARenderContext v12 = f.Build(12);
  EXPECT_EQ(v12.refreshRate, 2);
  EXPECT_EQ(v12.phaseError, 25.0);
  EXPECT_EQ(v12.rollSpeed, -2.2);
  EXPECT_TRUE(v12.rollEnabled && v12.fieldShiftEnabled && v12.humEnabled);
  // Auto without Auto Mask Pitch: still 50 Hz.
  f.Choice(kova::kParamRefreshRate, 1);
  EXPECT_EQ(f.Build(12).refreshRate, 2);
  // Auto with Auto Mask Pitch: decided again from the grey source, which is not PAL.
  f.Choice(kova::kParamAutoMaskPitch, 1);
  EXPECT_EQ(f.Build(12).refreshRate, 1);
}

TEST(RenderPresetSwitches, BroadcastMonitorRow) {
  Frame f;
  const kova::KOVARenderContext c = f.Build(16);
  ExpectNoSyncFault(c, 16);
  EXPECT_EQ(c.quality, 3);
  EXPECT_EQ(c.maskType, 2);
  EXPECT_EQ(c.maskPitch, 2.3);
  EXPECT_EQ(c.maskSharpness, 0.3);
  EXPECT_EQ(c.vignette, 8.0);
  EXPECT_EQ(c.scanThickness, 1.05);
  EXPECT_EQ(c.sharpness, 35.0);
  EXPECT_EQ(c.colorBleed, 5.0);
  EXPECT_EQ(c.curvature, 6.0);
  EXPECT_EQ(c.glow, 2.0);
  EXPECT_EQ(c.noise, 1.0);
  EXPECT_EQ(c.colorTempMode, 2);
  EXPECT_EQ(c.connType, 4);
  EXPECT_EQ(c.tieWireCount, 2);
  EXPECT_EQ(c.tieWireDark, 6.0);
  EXPECT_EQ(c.halation, 5.0);
  EXPECT_EQ(c.interlaceMode, 1);
  EXPECT_EQ(c.chromAberr, 9.0);  // look 16 writes no aberration
}

TEST(RenderPresetSwitches, BendingFieldsDecaysAndFirstSwitchMaskNeverSurvive) {
  Frame f;
  f.Choice(kova::kParamBendMode, 3);
  f.Float(kova::kParamBendAmount, 40);
  f.Float(kova::kParamFeedbackDecay, 20);
  f.Choice(kova::kParamPhosphorPersistenceEnable, 1);
  const kova::KOVARenderContext custom = f.Build(1);
  for (int v = 2; v <= 151; ++v) {
    const kova::KOVARenderContext c = f.Build(v);
    EXPECT_EQ(c.bendMode, custom.bendMode) << v;
    EXPECT_EQ(c.bendAmount, custom.bendAmount) << v;
    EXPECT_EQ(c.bendDecay, custom.bendDecay) << v;
    EXPECT_EQ(c.phosphorDecayR, custom.phosphorDecayR) << v;
    EXPECT_EQ(c.phosphorDecayB, custom.phosphorDecayB) << v;
    if (v <= 15) {  // the classic looks set no gain or mask of their own in the second switch
      EXPECT_EQ(c.gainMul, custom.gainMul) << v;
      EXPECT_EQ(c.maskType, custom.maskType) << v;
      EXPECT_EQ(c.maskPitch, custom.maskPitch) << v;
    }
  }
}

// Every defined look 16..151 stored in "Preset" renders, for every field its
// row sets, as the same look chosen in the popup (the parameters written, then
// Custom); the third switch's halation and interlace aside.
TEST(RenderPresetSwitches, StoredLooksMatchTheLooksChosenInThePopup) {
  int compared = 0;
  for (const kova::BuiltinLook& look : kova::BuiltinLooks()) {
    if (look.number < 16) continue;
    Frame stored;
    const kova::KOVARenderContext a = stored.Build(look.number);
    Frame popup;
    kova::ApplyBuiltinPreset(popup.params.data(), look.number);
    const kova::KOVARenderContext b = popup.Build(1);
    const auto row = kova::StoredLookRow(look.number);
    EXPECT_GE(row.size(), 4u) << look.number;
    for (const kova::ResolvedFieldValue& v : row) {
      EXPECT_EQ(kova::FieldAsDouble(a, *v.field), kova::FieldAsDouble(b, *v.field))
          << "look " << look.number << " " << v.field->name;
      ++compared;
    }
  }
  EXPECT_GT(compared, 100);
}

}  // namespace
}  // namespace render_preset_switches_test

// The preview's neutral ground: 86 parameters back to their declared defaults,
// "Color" to opaque white, nothing flagged.
#include <gtest/gtest.h>

#include <map>

#include "PresetParams.h"
#include "presets/ApplyBuiltinPreset.h"
#include "presets/PreviewBaseReset.h"

namespace kova::test {
namespace {

// The values, typed in by hand (checkboxes off 0 / on 1, popups item numbers).
// "Color" is checked on its own.
const std::map<int, double> kPreviewValues = {
    {25, 2},
    {51, 15}, {52, 0},
    {67, 0}, {68, 0}, {70, 0}, {71, 0}, {72, 0}, {73, 0},
    {94, 0}, {95, 1}, {96, 0}, {97, 100}, {98, 2}, {99, 1},
    {100, 0}, {101, 2}, {102, 10}, {103, 20},
    {111, 1}, {112, 0}, {113, 100}, {114, 0}, {115, 0}, {116, 0},
    {122, 0}, {123, 2},
    {125, 16}, {126, 0}, {127, 50}, {128, 0}, {129, 1}, {130, 0}, {131, 6500}, {132, 0},
    {135, 0}, {136, 0}, {137, 5}, {138, 0}, {139, 0},
    {143, 0}, {144, 0}, {145, 0}, {146, 50}, {147, 0},
    {151, 6}, {152, 2}, {153, 0}, {154, 0}, {155, 12},
    {157, 1}, {158, 0.5}, {160, 12}, {161, 20},
    {164, 0}, {165, 2.5}, {166, 0.9},
    {168, 3}, {169, 1}, {170, 0}, {171, 10}, {172, 0}, {173, 3}, {174, 1}, {175, 12},
    {176, 0}, {177, 0}, {178, 1}, {179, 50}, {180, 0}, {181, 0}, {182, 0},
    {186, 1}, {187, 0}, {188, 0}, {189, 0}, {190, 0}, {191, 10}, {192, 1}, {193, 1},
    {219, 1}, {220, 100}, {221, 50}, {222, 1}, {223, 50},
};

// Every value away from its default, every flag set to a marker.
void Scramble(PresetParams& p) {
  // Layers, groups and other kinds without a case get only the flag marker. The value markers
  // differ from the expected results, so a record the reset skips cannot pass for one it wrote.
  for (int i = 0; i < kParamCount; ++i) {
    PF_ParamDef& r = p[i];
    r.uu.change_flags = 0x5A;
    switch (r.param_type) {
      // -777.25 has an exact binary form, so an untouched slider can be compared for equality.
      case PF_Param_FLOAT_SLIDER: r.u.fs_d.value = -777.25; break;
      case PF_Param_POPUP: r.u.pd.value = 99; break;
      case PF_Param_CHECKBOX: r.u.bd.value = 7; break;
      // PF_Pixel lists alpha first, so the scrambled red is 2, not 1.
      case PF_Param_COLOR: r.u.cd.value = PF_Pixel{1, 2, 3, 4}; break;
      default: break;
    }
  }
}

// Not for the colour record: whatever is not a slider is read as a choice. The integer converts to
// double exactly, so one bitwise comparison serves sliders, popups and checkboxes.
double ValueOf(PresetParams& p, int i) {
  return p[i].param_type == PF_Param_FLOAT_SLIDER ? p.Float(i) : double(p.Choice(i));
}

TEST(PreviewBaseReset, SetsTheEightySixValuesAndNothingElse) {
  // The map holds 85 entries and the colour makes 86. A std::map silently drops a repeated key, so
  // this also catches an index typed in twice.
  ASSERT_EQ(kPreviewValues.size() + 1, 86u);
  PresetParams p;
  Scramble(p);
  ResetPreviewBaseParams(p.data());
  for (int i = 1; i < kParamCount; ++i) {
    // The marker must survive on the written records too: the reset neither raises nor clears a
    // flag.
    EXPECT_EQ(p[i].uu.change_flags, 0x5A) << "flag of " << i;
    if (i == kParamColor) continue;
    const auto it = kPreviewValues.find(i);
    if (it != kPreviewValues.end()) {
      // Comparing bits is stricter than ==: it tells 0.9 from a widened 0.9f, and 0 from -0.
      EXPECT_EQ(Bits(ValueOf(p, i)), Bits(it->second)) << "index " << i << ": " << ValueOf(p, i);
    } else if (p[i].param_type == PF_Param_FLOAT_SLIDER) {
      EXPECT_EQ(p.Float(i), -777.25) << "untouched " << i;
    } else if (p[i].param_type == PF_Param_POPUP || p[i].param_type == PF_Param_CHECKBOX) {
      EXPECT_EQ(p.Choice(i), p[i].param_type == PF_Param_POPUP ? 99 : 7) << "untouched " << i;
    }
  }
  // Scramble left alpha at 1, so the reset has to write all four bytes, not just the three colour
  // channels.
  const PF_Pixel c = p.Color();
  EXPECT_EQ((std::vector<int>{c.alpha, c.red, c.green, c.blue}), (std::vector<int>{255, 255, 255, 255}));
}

// The order matters: the reset puts the master at 5 whatever it held, so running it after the look
// would undo the look's 0.
TEST(PreviewBaseReset, GlitchMasterIsFiveUntilAnExtendedLookSetsItToZero) {
  PresetParams p;
  Scramble(p);
  ResetPreviewBaseParams(p.data());
  EXPECT_EQ(p.Float(kParamGlitchIntensity), 5);
  ApplyBuiltinPreset(p.data(), 16);
  EXPECT_EQ(p.Float(kParamGlitchIntensity), 0);
}

// A missing record keeps its scrambled value, and the reset still reaches the others: tilt goes
// from -777.25 to 0 and the power mode from 99 to 1.
TEST(PreviewBaseReset, NullArrayAndMissingRecords) {
  ResetPreviewBaseParams(nullptr);
  PresetParams p;
  Scramble(p);
  p.Remove(kParamColor);
  p.Remove(kParamGlassReflectivity);
  ResetPreviewBaseParams(p.data());
  EXPECT_EQ(p.Color().red, 2);
  EXPECT_EQ(p.Float(kParamGlassReflectivity), -777.25);
  EXPECT_EQ(p.Float(kParamGlassTilt), 0);
  EXPECT_EQ(p.Choice(kParamPowerMode), 1);
}

}  // namespace
}  // namespace kova::test

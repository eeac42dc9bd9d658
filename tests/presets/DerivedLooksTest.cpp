// The looks whose values follow from the render-side rows of the same number:
// classic looks 3 and 5-11 hold every value of their override row and their
// first-switch row, and every look the third switch names has its halation and
// interlace mode. The expected values are the rows converted by hand: a fraction
// of 1 to its percent, interlace mode m to item m + 1, sharpness to Peaking, a
// connection type c to item c.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "ReferenceLooks.h"
#include "presets/BuiltinLooks.h"
#include "presets/PresetResets.h"
#include "shell/ParamIndex.h"

namespace kova::test {
namespace {

// The value a look leaves in a float, popup or checkbox parameter: its own entry,
// else the base value written before it, else none.
std::optional<double> LeftValue(int number, int param) {
  const BuiltinLook* look = FindBuiltinLook(number);
  if (!look) return std::nullopt;
  for (const LookEntry& e : look->entries)
    if (e.param == param) return e.value;
  if (number > 15)
    for (const LookEntry& e : ExtendedResetEntries())
      if (e.param == param) return e.value;
  for (const LookEntry& e : CommonResetEntries())
    if (e.param == param) return e.value;
  return std::nullopt;
}

struct RowValue {
  int param;
  double value;
};
struct DerivedCase {
  int look;
  std::vector<RowValue> values;
};

const DerivedCase kClassic[] = {
    // maskType 2, maskPitch 3, maskSharpness 0.25, scanOpacity 0.92, curvature 5, bloom 5, glow 3,
    // sharpness 20, blackLevel 3, halation 12, ringing 14, cornerBlur 8, interlaceMode 1; connType 3,
    // astigmatism 5.
    {3, {{kParamMaskType, 2}, {kParamMaskPitch, 3}, {kParamMaskSharpness, 0.25}, {kParamScanlineOpacity, 92},
         {kParamCRTCurvature, 5}, {kParamBloom, 5}, {kParamGlow, 3}, {kParamPeaking, 20}, {kParamBlackLevel, 3},
         {kParamHalation, 12}, {kParamRinging, 14}, {kParamCornerBlur, 8}, {kParamInterlaceMode, 2},
         {kParamConnectionType, 3}, {kParamAstigmatism, 5}}},
    // maskType 2, maskPitch 2.5, maskSharpness 0.3, scanOpacity 0.9, curvature 2, bloom 2, noise 1,
    // blackLevel 2, halation 8, ringing 6, cornerBlur 5, interlaceMode 1; connType 4, astigmatism 0.
    {5, {{kParamMaskType, 2}, {kParamMaskPitch, 2.5}, {kParamMaskSharpness, 0.3}, {kParamScanlineOpacity, 90},
         {kParamCRTCurvature, 2}, {kParamBloom, 2}, {kParamSignalNoise, 1}, {kParamBlackLevel, 2},
         {kParamHalation, 8}, {kParamRinging, 6}, {kParamCornerBlur, 5}, {kParamInterlaceMode, 2},
         {kParamConnectionType, 4}, {kParamAstigmatism, 0}}},
    // maskType 1, maskPitch 5, curvature 35, vignette 40, noise 15, scanOpacity 0.7, colorBleed 20,
    // blackLevel 8, halation 20, ringing 15, cornerBlur 22, interlaceMode 2; connType 1, astigmatism 30.
    {6, {{kParamMaskType, 1}, {kParamMaskPitch, 5}, {kParamCRTCurvature, 35}, {kParamVignette, 40},
         {kParamSignalNoise, 15}, {kParamScanlineOpacity, 70}, {kParamColorBleed, 20}, {kParamBlackLevel, 8},
         {kParamHalation, 20}, {kParamRinging, 15}, {kParamCornerBlur, 22}, {kParamInterlaceMode, 3},
         {kParamConnectionType, 1}, {kParamAstigmatism, 30}}},
    // signalLoss 40, tearStrength 15, noise 30, blackLevel 4, ringing 12, interlaceMode 2; noise 30,
    // signalLoss 40.
    {7, {{kParamSignalLoss, 40}, {kParamSyncTearStrength, 15}, {kParamSignalNoise, 30}, {kParamBlackLevel, 4},
         {kParamRinging, 12}, {kParamInterlaceMode, 3}}},
    // connType 1, noise 50, blackLevel 5, ringing 20, halation 10; astigmatism 15.
    {8, {{kParamConnectionType, 1}, {kParamSignalNoise, 50}, {kParamBlackLevel, 5}, {kParamRinging, 20},
         {kParamHalation, 10}, {kParamAstigmatism, 15}}},
    // jitter 2, jitterFreq 0.5, interlaceMode 2, ringing 8.
    {9, {{kParamScanlineJitterAmount, 2}, {kParamScanlineJitterFrequency, 0.5}, {kParamInterlaceMode, 3},
         {kParamRinging, 8}}},
    // tearStrength 8, tearDensity 2, noise 12, blackLevel 4, ringing 6.
    {10, {{kParamSyncTearStrength, 8}, {kParamSyncTearDensity, 2}, {kParamSignalNoise, 12}, {kParamBlackLevel, 4},
          {kParamRinging, 6}}},
    // humStrength 20, dotCrawlStrength 50.
    {11, {{kParamPowerRippleStrength, 20}, {kParamDotCrawlStrength, 50}}},
};

TEST(DerivedLooks, ClassicLooksHoldTheirRows) {
  for (const DerivedCase& c : kClassic)
    for (const RowValue& v : c.values) EXPECT_EQ(LeftValue(c.look, v.param), v.value) << "look " << c.look << " parameter " << v.param;
}

TEST(DerivedLooks, ClassicLooksWithAGlitchStrengthSetTheMaster) {
  // Classic looks keep the glitch groups as they stand, so without their own
  // master they would take whatever the user's master is.
  for (int look : {7, 8, 10, 11}) {
    const BuiltinLook* l = FindBuiltinLook(look);
    ASSERT_NE(l, nullptr);
    bool master = false;
    for (const LookEntry& e : l->entries) master |= e.param == kParamGlitchIntensity && e.value > 0;
    EXPECT_TRUE(master) << "look " << look;
  }
}

TEST(DerivedLooks, TheNamedLooksTakeTheirHalationAndInterlaceMode) {
  const RowValue kHalation[] = {
      {2, 18}, {3, 12}, {4, 22}, {5, 8}, {6, 20}, {8, 10}, {14, 15}, {16, 5}, {17, 14}, {30, 20}, {31, 30},
      {32, 16}, {62, 10}, {63, 10}, {80, 12}, {81, 16}, {82, 25}, {84, 6}, {85, 18}, {87, 6}, {103, 10},
      {104, 8}, {105, 4}, {106, 6}, {107, 18}, {108, 14}, {109, 20}, {110, 22}, {111, 14}, {112, 12},
      {113, 8}, {115, 10}, {116, 12}, {117, 14}, {118, 28}, {119, 14}, {120, 22}, {145, 8}, {146, 10}, {150, 18},
  };
  // Item = mode + 1: Off 1, Field Flicker 2, Combing 3.
  const RowValue kInterlace[] = {
      {4, 1},   {3, 2},   {5, 2},   {16, 2},  {17, 2},  {84, 2},  {105, 2}, {106, 2}, {2, 3},   {6, 3},
      {7, 3},   {9, 3},   {80, 3},  {81, 3},  {83, 3},  {86, 3},  {103, 3}, {104, 3}, {108, 3}, {109, 3},
      {110, 3}, {111, 3}, {112, 3}, {113, 3}, {114, 3}, {115, 3}, {126, 3}, {148, 3},
  };
  // The reference looks keep their own values, where they differ too.
  for (const RowValue& v : kHalation)
    if (!FindReference(v.param)) {
      EXPECT_EQ(LeftValue(v.param, kParamHalation), v.value) << "look " << v.param;
    }
  for (const RowValue& v : kInterlace)
    if (!FindReference(v.param)) {
      EXPECT_EQ(LeftValue(v.param, kParamInterlaceMode), v.value) << "look " << v.param;
    }
}

TEST(DerivedLooks, TheLooksNamedForAFeatureUseIt) {
  const RowValue kFeature[] = {
      {50, kParamConvergence},   {51, kParamDeGauss},       {92, kParamScreenReflection},
      {100, kParamScreenReflection}, {93, kParamCameraShutter}, {101, kParamCameraShutter},
  };
  for (const RowValue& f : kFeature) EXPECT_GT(LeftValue(f.param, int(f.value)).value_or(0), 0) << "look " << f.param;
  for (int look : {91, 101}) EXPECT_EQ(LeftValue(look, kParamRefreshRate), 3) << "look " << look << " at PAL 50 Hz";
}

}  // namespace
}  // namespace kova::test

// The reference looks, value by value: each applied over the declared
// defaults must leave every parameter as the base tables and its own list say,
// with exactly the written records flagged.
#include <gtest/gtest.h>

#include <cmath>

#include "ReferenceLooks.h"
#include "presets/ApplyBuiltinPreset.h"
#include "presets/BuiltinLooks.h"

namespace kova::test {
namespace {

// Declared defaults, then the base tables the look's number calls for, then
// its own values (none for a number without a reference look).
void ExpectedAfter(int preset, PresetParams& expected) {
  if (preset < 2) return;
  WriteReference(expected, Reference().common_reset);
  if (preset >= 16) WriteReference(expected, Reference().extended_reset);
  if (preset <= 151)
    if (const ReferenceLook* look = FindReference(preset)) WriteReference(expected, look->values);
}

TEST(ReferenceLooks, TextHoldsTheTwoBaseTablesAndTwentyFiveLooks) {
  const ReferenceTable& text = Reference();
  EXPECT_EQ(text.common_reset.size(), 65u);
  EXPECT_EQ(text.extended_reset.size(), 35u);
  ASSERT_EQ(text.looks.size(), 25u);
  for (const ReferenceLook& look : text.looks)
    EXPECT_EQ(static_cast<int>(look.values.size()), look.count) << "look " << look.number;
}

TEST(ReferenceLooks, EachLookInTheTableHoldsExactlyItsReferenceValuesInOrder) {
  for (const ReferenceLook& reference : Reference().looks) {
    const BuiltinLook* look = FindBuiltinLook(reference.number);
    ASSERT_NE(look, nullptr) << "look " << reference.number;
    ASSERT_EQ(look->entries.size(), reference.values.size()) << "look " << reference.number;
    for (size_t k = 0; k < reference.values.size(); ++k)
      EXPECT_EQ(look->entries[k].param, reference.values[k].index) << "look " << reference.number << ", entry " << k;
  }
}

TEST(ReferenceLooks, EachAppliedOverDefaultsLeavesEveryParameterAndFlag) {
  for (const ReferenceLook& reference : Reference().looks) {
    PresetParams actual, expected;
    ApplyBuiltinPreset(actual.data(), reference.number);
    ExpectedAfter(reference.number, expected);
    ExpectSameParams(actual, expected, "look " + std::to_string(reference.number));
  }
}

TEST(ReferenceLooks, HandWorkedValues) {
  // Look 2 sets no Scanline Thickness: the base 1.1f widened is
  // 0x3F8CCCCD = 1 + 0x0CCCCD / 2^23 = 1.10000002384185791015625.
  PresetParams p;
  ApplyBuiltinPreset(p.data(), 2);
  EXPECT_EQ(Bits(p.Float(kParamScanlineThickness)), Bits(1.10000002384185791015625));
  EXPECT_NE(Bits(p.Float(kParamScanlineThickness)), Bits(1.1));

  // Look 4's Gain is the largest double below 20: 20 - 2^-48 (bits 0x4033FFFFFFFFFFFF).
  ApplyBuiltinPreset(p.data(), 4);
  EXPECT_EQ(Bits(p.Float(kParamGain)), 0x4033FFFFFFFFFFFFull);
  EXPECT_EQ(p.Float(kParamGain), 20.0 - std::ldexp(1.0, -48));

  // Look 13: blue 0.2 * 255 + 0.5 = 51.5 -> 51; red and green keep the base 255.
  ApplyBuiltinPreset(p.data(), 13);
  EXPECT_EQ((std::vector<int>{p.Color().red, p.Color().green, p.Color().blue}), (std::vector<int>{255, 255, 51}));

  // Look 98: 0.85 -> 217.25, 0.92 -> 235.1, 1.05 -> 268.25 limited to 255.
  ApplyBuiltinPreset(p.data(), 98);
  EXPECT_EQ((std::vector<int>{p.Color().red, p.Color().green, p.Color().blue}), (std::vector<int>{217, 235, 255}));
  EXPECT_EQ(p.Color().alpha, 255);  // the declared alpha; looks never write it
}

}  // namespace
}  // namespace kova::test

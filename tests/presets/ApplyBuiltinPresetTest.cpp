// Which layers a preset number writes, missing records, and looks applied one
// after the other.
#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "ReferenceLooks.h"
#include "presets/ApplyBuiltinPreset.h"

namespace kova::test {
namespace {

// A set drops repeats, so its size counts distinct parameters rather than entries.
std::set<int> Indices(const std::vector<ReferenceValue>& values) {
  std::set<int> s;
  for (const ReferenceValue& v : values) s.insert(v.index);
  return s;
}

// Collects the index of each record with any change flag set. Comparing the whole set catches both
// a record that was missed and one flagged without cause.
std::set<int> FlaggedIn(PresetParams& p) {
  std::set<int> s;
  for (int i = 0; i < kParamCount; ++i)
    if (p[i].uu.change_flags != 0) s.insert(i);
  return s;
}

// The layers a number is expected to write, in their order: the common base, the extended base,
// then the look's own values. kBothOnly is for numbers that get both bases but have no look.
enum Layers { kNothing, kCommonAndOwn, kBothAndOwn, kBothOnly };

struct NumberCase {
  int preset;
  Layers layers;
};

TEST(ApplyBuiltinPreset, PresetNumberDecidesTheLayersAndTheFlaggedRecords) {
  // Neighbours mark the borders: 1 writes nothing and 2 does, 15 goes without the extended base
  // and 16 gets it. The two INT limits check that extreme numbers follow the same rule.
  const NumberCase cases[] = {
      {INT_MIN, kNothing},   {-1, kNothing},        {0, kNothing},      {1, kNothing},
      {2, kCommonAndOwn},    {12, kCommonAndOwn},   {14, kCommonAndOwn}, {15, kCommonAndOwn},
      {16, kBothAndOwn},     {80, kBothAndOwn},     {136, kBothAndOwn}, {148, kBothAndOwn},
      {152, kBothOnly},      {153, kBothOnly},      {INT_MAX, kBothOnly},
  };
  const std::set<int> common = Indices(Reference().common_reset);
  const std::set<int> extended = Indices(Reference().extended_reset);
  for (const NumberCase& c : cases) {
    std::set<int> flagged;
    if (c.layers != kNothing) flagged = common;
    if (c.layers == kBothAndOwn || c.layers == kBothOnly) flagged.insert(extended.begin(), extended.end());
    if (c.layers == kCommonAndOwn || c.layers == kBothAndOwn) {
      const ReferenceLook* look = FindReference(c.preset);
      // Must be fatal, since the pointer is followed here and the same lookup is followed
      // unchecked further down.
      ASSERT_NE(look, nullptr) << c.preset;
      for (const ReferenceValue& v : look->values) flagged.insert(v.index);
    }
    PresetParams actual, expected;
    ApplyBuiltinPreset(actual.data(), c.preset);
    EXPECT_EQ(FlaggedIn(actual), flagged) << "preset " << c.preset;

    // Written in the same order as the layers, because a later layer replaces an earlier value of
    // the same parameter.
    if (c.layers != kNothing) WriteReference(expected, Reference().common_reset);
    if (c.layers == kBothAndOwn || c.layers == kBothOnly) WriteReference(expected, Reference().extended_reset);
    if (c.layers == kCommonAndOwn || c.layers == kBothAndOwn)
      WriteReference(expected, FindReference(c.preset)->values);
    ExpectSameParams(actual, expected, "preset " + std::to_string(c.preset));
  }
  // The sizes the layers have: 65 common, 35 extended of which 6 repeat common ones.
  EXPECT_EQ(common.size(), 65u);
  // The union counts shared parameters once: 65 + 35 - 6 = 94.
  std::set<int> both = common;
  both.insert(extended.begin(), extended.end());
  EXPECT_EQ(both.size(), 94u);
}

// Has nothing to compare: it passes if the call returns.
TEST(ApplyBuiltinPreset, NullArrayIsIgnored) { ApplyBuiltinPreset(nullptr, 16); }

TEST(ApplyBuiltinPreset, MissingRecordsAreSkippedAndTheRestWritten) {
  // Look 98 without its Color record and without Gain (a common base value).
  PresetParams p, expected;
  // A recognisable colour, set before the removal, so that a stray write would show.
  p[kParamColor].u.cd.value = PF_Pixel{9, 8, 7, 6};
  p.Remove(kParamColor);
  p.Remove(kParamGain);
  ApplyBuiltinPreset(p.data(), 98);
  // The expectation is first built as if no record were missing; the two removed ones are then
  // copied over from the actual array.
  WriteReference(expected, Reference().common_reset);
  WriteReference(expected, Reference().extended_reset);
  WriteReference(expected, FindReference(98)->values);
  // The removed records are as the test left them.
  expected[kParamColor] = p[kParamColor];
  expected[kParamGain] = p[kParamGain];
  EXPECT_EQ(p[kParamColor].uu.change_flags, 0);
  EXPECT_EQ(p.Color().red, 8);
  EXPECT_EQ(p[kParamGain].uu.change_flags, 0);
  ExpectSameParams(p, expected, "look 98 without Color and Gain");
}

TEST(ApplyBuiltinPreset, ClassicLookKeepsTheGlitchGroupsAnExtendedLookResetsThem) {
  PresetParams p;
  ApplyBuiltinPreset(p.data(), 136);
  // Look 136 leaves two non-zero values behind, so the next call has something to keep or reset.
  EXPECT_EQ(p.Float(kParamSyncEdgeWidth), 50);
  EXPECT_EQ(p.Float(kParamSyncTearStrength), 25);
  ApplyBuiltinPreset(p.data(), 14);  // classic: no extended base
  EXPECT_EQ(p.Float(kParamSyncEdgeWidth), 50);
  EXPECT_EQ(p.Float(kParamSyncTearStrength), 0);  // in the common base

  PresetParams q;
  ApplyBuiltinPreset(q.data(), 136);
  // From the same start as above, but look 16 brings the extended base, which puts the edge width
  // back to 0.
  ApplyBuiltinPreset(q.data(), 16);
  EXPECT_EQ(q.Float(kParamSyncEdgeWidth), 0);
}

TEST(ApplyBuiltinPreset, PersistenceCheckboxGoesBackTheDecayTimesStay) {
  PresetParams p;
  ApplyBuiltinPreset(p.data(), 14);
  EXPECT_EQ(p.Choice(kParamPhosphorPersistenceEnable), 1);
  // Without this, flags left by look 14 would be mistaken for writes by look 16.
  p.ClearFlags();
  ApplyBuiltinPreset(p.data(), 16);
  EXPECT_EQ(p.Choice(kParamPhosphorPersistenceEnable), 0);
  EXPECT_TRUE(p.Flagged(kParamPhosphorPersistenceEnable));
  for (int decay : {kParamDecayR, kParamDecayG, kParamDecayB}) {
    EXPECT_EQ(p.Float(decay), 200) << decay;
    EXPECT_FALSE(p.Flagged(decay)) << decay;
  }
}

TEST(ApplyBuiltinPreset, LaterColourLookSetsEveryChannelAgain) {
  PresetParams p;
  // Look 98 goes first so that a channel look 97 failed to write could show the old colour. The
  // fractions worked out below are cut off, not rounded again: 140.75 gives 140.
  ApplyBuiltinPreset(p.data(), 98);
  ApplyBuiltinPreset(p.data(), 97);
  // 0.55 * 255 + 0.5 = 140.75, 1 -> 255.5, 0.58 * 255 + 0.5 = 148.4.
  EXPECT_EQ((std::vector<int>{p.Color().alpha, p.Color().red, p.Color().green, p.Color().blue}),
            (std::vector<int>{255, 140, 255, 148}));
}

}  // namespace
}  // namespace kova::test

// The single writes a look is made of.
#include <gtest/gtest.h>

#include "PresetParams.h"
#include "presets/ApplyBuiltinPreset.h"
#include "presets/PresetWriter.h"

namespace kova::test {
namespace {

// The expected 2, 15 and 128 are the values a fresh PresetParams starts with, so a write through
// the wrong member of the value union would show here. The layer and the group have no value to
// compare, so only the flag loop covers them.
TEST(PresetWriter, RecordOfAnotherTypeIsLeftAloneAndUnflagged) {
  PresetParams p;
  const PresetWriter w(p.data());
  w.SetFloatParam(kParamMaskType, 3.0);           // a popup
  w.SetFloatParam(kParamColor, 3.0);              // a colour
  w.SetChoiceParam(kParamGain, 3);                // a float slider
  w.SetChoiceParam(kParamReflectionMap, 1);       // a layer
  w.SetChoiceParam(kParamStyleGroup, 1);          // a group
  EXPECT_EQ(p.Choice(kParamMaskType), 2);
  EXPECT_EQ(p.Float(kParamGain), 15);
  EXPECT_EQ(p.Color().red, 128);
  for (int i = 0; i < kParamCount; ++i) EXPECT_FALSE(p.Flagged(i)) << i;
}

// A popup keeps the item number it is given (3 stays 3), while a checkbox is reduced to 0 or 1 (7
// becomes 1). Writing 0 raises the change flag like any other value.
TEST(PresetWriter, FloatsAreWrittenUnclampedChoicesByTheirRule) {
  PresetParams p;
  const PresetWriter w(p.data());
  w.SetFloatParam(kParamBeamSpreadGain, 45);  // range 0..3
  w.SetChoiceParam(kParamScreenMask, 7);      // checkbox: any value but 0 is on
  w.SetChoiceParam(kParamMaskResamplingHQ, 0);
  w.SetChoiceParam(kParamInterlaceMode, 3);
  EXPECT_EQ(p.Float(kParamBeamSpreadGain), 45);
  EXPECT_EQ(p.Choice(kParamScreenMask), 1);
  EXPECT_EQ(p.Choice(kParamMaskResamplingHQ), 0);
  EXPECT_EQ(p.Choice(kParamInterlaceMode), 3);
  for (int i : {kParamBeamSpreadGain, kParamScreenMask, kParamMaskResamplingHQ, kParamInterlaceMode})
    EXPECT_TRUE(p.Flagged(i)) << i;
}

// SetTieWire takes a number of wires, not an item number. Popup items count from 1, so it stores
// the number plus 1, and the one call writes and flags both records.
TEST(PresetWriter, TwoTieWiresSelectItemTwo) {
  PresetParams p;
  PresetWriter(p.data()).SetTieWire(2, 6.5);
  EXPECT_EQ(p.Choice(kParamTieWireCount), 3);  // "None|One|Two|Three": item 3 is "Two"
  EXPECT_EQ(p.Float(kParamTieWireDarkness), 6.5);
  EXPECT_TRUE(p.Flagged(kParamTieWireCount));
  EXPECT_TRUE(p.Flagged(kParamTieWireDarkness));
}

TEST(PresetWriter, ColourChannelsRoundAndStayInsideAByte) {
  struct Case {
    double fraction;
    int byte;
  };
  // x * 255 + 0.5 truncated: 0.2 -> 51.5 -> 51; 0.5 -> 128; above 1 and below 0 limited.
  const Case cases[] = {{0.2, 51}, {0.5, 128}, {1.0, 255}, {1.05, 255}, {2.0, 255}, {1000.0, 255}, {0.0, 0}, {-0.5, 0}};
  // A fresh array for each case ties the flag and the neighbouring channels to this one write. The
  // limit matters at 1.05, which works out to 268 and would not fit in a byte.
  for (const Case& c : cases) {
    PresetParams p;
    const PresetWriter w(p.data());
    w.SetColorGreen(c.fraction);
    const PF_Pixel px = p.Color();
    EXPECT_EQ((std::vector<int>{px.alpha, px.red, px.green, px.blue}), (std::vector<int>{255, 128, c.byte, 255}))
        << c.fraction;
    EXPECT_TRUE(p.Flagged(kParamColor));
  }
  // Two setters on the same record add up: each changes its own channel, and green keeps its
  // starting 255.
  PresetParams p;
  const PresetWriter w(p.data());
  w.SetColorRed(0.0);
  w.SetColorBlue(0.2);
  EXPECT_EQ((std::vector<int>{p.Color().red, p.Color().green, p.Color().blue}), (std::vector<int>{0, 255, 51}));
}

TEST(PresetWriter, ColourSettersCheckOnlyThePointer) {
  PresetParams p;
  p[kParamColor].param_type = PF_Param_FLOAT_SLIDER;  // the setters do not look at the type
  PresetWriter(p.data()).SetColorRed(1.0);
  EXPECT_EQ(p[kParamColor].u.cd.value.red, 255);
  EXPECT_TRUE(p.Flagged(kParamColor));
}

// Remove takes a record out of the array the writer sees, while p can still read what it holds.
// One wire would have stored item 2, so the 3 read back is the untouched starting value.
TEST(PresetWriter, MissingRecordsAndArrayAreSkipped) {
  PresetParams p;
  p.Remove(kParamColor);
  p.Remove(kParamTieWireCount);
  const PresetWriter w(p.data());
  w.SetColorRed(0.0);
  w.SetTieWire(1, 9);  // the count is missing, the darkness is written
  EXPECT_EQ(p.Color().red, 128);
  EXPECT_FALSE(p.Flagged(kParamColor));
  EXPECT_EQ(p.Choice(kParamTieWireCount), 3);
  EXPECT_EQ(p.Float(kParamTieWireDarkness), 9);

  // Nothing is left to compare with a null array; getting through the three calls is the test.
  const PresetWriter none(nullptr);
  none.SetFloatParam(kParamGain, 1);
  none.SetChoiceParam(kParamMaskType, 1);
  none.SetColorBlue(1);
}

// A look entry gives the popup's item number, unlike SetTieWire: 4 is stored as 4, not 5.
// Blue(0.2) leaves the other two channels at their starting values.
TEST(PresetWriter, LookEntriesWriteTheTieWirePairInOneStep) {
  PresetParams p;
  const LookEntry entries[] = {{kParamTieWireCount, 4}, {kParamTieWireDarkness, 4}, {kParamColor, Blue(0.2)}};
  WriteLookEntries(p.data(), entries);
  EXPECT_EQ(p.Choice(kParamTieWireCount), 4);  // "Three"
  EXPECT_EQ(p.Float(kParamTieWireDarkness), 4);
  EXPECT_EQ((std::vector<int>{p.Color().red, p.Color().green, p.Color().blue}), (std::vector<int>{128, 255, 51}));
}

}  // namespace
}  // namespace kova::test

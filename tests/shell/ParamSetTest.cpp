// Whole-set checks of the parameter table against what the effect promises
// about its parameter set: counts, groups, ranges, names and the hidden ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "presets/PresetNameList.h"
#include "shell/Handlers.h"
#include "shell/ParamDeclare.h"
#include "shell/ParamTable.h"
#include "shell/ParamText.h"
#include "shell/RecordingHost.h"

namespace kova {
namespace {

// Returns a copy, so the definitions outlive the recording host. Position i holds parameter i + 1,
// as the input layer is not among them. The check is an EXPECT because gtest's ASSERT macros
// cannot be used in a function that returns a value.
std::vector<PF_ParamDef> DeclareAll() {
  test::RecordingHost host;
  EXPECT_EQ(ParamsSetup(&host.in_data, &host.out_data), PF_Err_NONE);
  return host.defs;
}

// The expected counts add up to the 225 declared parameters: 143 + 21 + 14 + 8 + 1 + 2 + 18 + 18.
// A kind without rows reads as 0 from the map.
TEST(ParamSet, KindCounts) {
  std::map<ParamKind, int> counts;
  for (const ParamRow& row : ParamRows()) counts[row.kind]++;
  EXPECT_EQ(counts[ParamKind::kFloat], 143);
  EXPECT_EQ(counts[ParamKind::kPopup], 21);
  EXPECT_EQ(counts[ParamKind::kCheckbox], 14);
  EXPECT_EQ(counts[ParamKind::kButton], 8);
  EXPECT_EQ(counts[ParamKind::kColor], 1);
  EXPECT_EQ(counts[ParamKind::kLayer], 2);
  EXPECT_EQ(counts[ParamKind::kGroupStart], 18);
  EXPECT_EQ(counts[ParamKind::kGroupEnd], 18);
}

TEST(ParamSet, DiskIdsAreUnique) {
  std::set<int32_t> seen;
  // insert reports false for an id already present, so the failure names the repeated one. The
  // host matches saved values to parameters by this id, and a duplicate would make that ambiguous.
  for (const ParamRow& row : ParamRows()) EXPECT_TRUE(seen.insert(row.disk_id).second) << "disk id " << row.disk_id;
}

// Walks the rows once with a stack of open groups. A start is pushed; an end pops the latest start
// and records the pair with its parent; any other row met while the stack is empty is noted as top
// level.
TEST(ParamSet, GroupsNestAsThePanelShowsThem) {
  struct Group {
    std::string name;
    int start, end;
    std::string inside;  // "" top level
    int32_t flags;
  };
  constexpr int32_t kFolded = kSupervised | kCollapsed | kNoKeyframes;
  // Listed by start index. The three nested groups lie wholly within 134 to 184, and the last of
  // them ends at 183, one row before its parent.
  const std::vector<Group> expected = {
      {"About & Support", 1, 6, "", kFolded},
      {"Import / Export", 8, 12, "", kFolded},
      {"Style", 13, 21, "", kFolded},
      {"Color Grading", 22, 33, "", kFolded},
      {"Electron Beam", 34, 44, "", kFolded},
      {"Surface", 45, 54, "", kFolded},
      {"Phosphor", 55, 65, "", kFolded},
      {"Geometry", 66, 108, "", kFolded},
      {"Quality & Performance", 109, 120, "", kFolded},
      {"Camera", 121, 133, "", kFolded},
      {"Glitch & Instability", 134, 184, "", kFolded},
      {"Bad Connection / Wiring", 142, 148, "Glitch & Instability", kCollapsed},
      {"Sync Failures", 149, 162, "Glitch & Instability", kSupervised | kNoKeyframes},
      {"Signal Degradation", 163, 183, "Glitch & Instability", kSupervised | kNoKeyframes},
      {"Circuit Bending", 185, 194, "", kSupervised | kCollapsed},
      {"Audio", 195, 205, "", kFolded},
      {"Tube Physics", 206, 217, "", 0},
      {"Power State", 218, 224, "", 0},
  };

  std::vector<Group> found;
  std::vector<const ParamRow*> open;
  std::vector<int> top_level;
  for (const ParamRow& row : ParamRows()) {
    if (row.kind == ParamKind::kGroupStart) {
      open.push_back(&row);
    } else if (row.kind == ParamKind::kGroupEnd) {
      // Has to stop the test here, since back() on an empty vector is undefined.
      ASSERT_FALSE(open.empty()) << "group end " << row.index << " closes nothing";
      const ParamRow* start = open.back();
      open.pop_back();
      EXPECT_EQ(row.flags, 0) << "a group end carries no flags";
      // The parent is read after the pop, when the top of the stack is the enclosing group. At row
      // 148 the group started at 142 is popped, which leaves the one from 134.
      found.push_back({start->name, start->index, row.index, open.empty() ? "" : open.back()->name, start->flags});
    } else if (open.empty()) {
      top_level.push_back(row.index);
    }
  }
  EXPECT_TRUE(open.empty());
  // Groups were recorded as they closed, so the one ending at 148 came before its parent ending at
  // 184. Sorting by start restores the order of the expected list.
  std::sort(found.begin(), found.end(), [](const Group& a, const Group& b) { return a.start < b.start; });
  ASSERT_EQ(found.size(), expected.size());
  for (size_t k = 0; k < expected.size(); ++k) {
    EXPECT_EQ(found[k].name, expected[k].name);
    EXPECT_EQ(found[k].start, expected[k].start) << expected[k].name;
    EXPECT_EQ(found[k].end, expected[k].end) << expected[k].name;
    EXPECT_EQ(found[k].inside, expected[k].inside) << expected[k].name;
    EXPECT_EQ(found[k].flags, expected[k].flags) << expected[k].name;
  }
  // Only two rows stand outside the groups: index 7, in the gap between 6 and 8, and index 225,
  // after the last group end.
  EXPECT_EQ(top_level, (std::vector<int>{kParamKOVALibrary, kParamGPURendering}));
}

TEST(ParamSet, DefaultsLieInsideTheirRanges) {
  for (const ParamRow& row : ParamRows()) {
    if (row.kind == ParamKind::kFloat || row.kind == ParamKind::kPopup) {
      // Strictly less, so a range of zero width fails too.
      EXPECT_LT(row.min, row.max) << row.index;
      EXPECT_GE(row.default_value, row.min) << row.index;
      EXPECT_LE(row.default_value, row.max) << row.index;
      // Checked apart from the default because two sliders hold a current value that is not
      // exactly their default.
      EXPECT_GE(row.CurrentValue(), row.min) << row.index;
      EXPECT_LE(row.CurrentValue(), row.max) << row.index;
    }
    if (row.kind == ParamKind::kPopup) {
      // Popup values count from 1, so the maximum must equal the item count for the last item to
      // be selectable.
      EXPECT_EQ(row.min, 1.0) << row.index;
      EXPECT_EQ(row.max, row.items) << row.index;
    }
    if (row.kind == ParamKind::kCheckbox) {
      EXPECT_TRUE(row.default_value == 0.0 || row.default_value == 1.0) << row.index;
    }
  }
}

TEST(ParamSet, PopupItemCountsMatchTheirLists) {
  const auto defs = DeclareAll();
  for (const PF_ParamDef& def : defs) {
    if (def.param_type != PF_Param_POPUP) continue;
    ASSERT_NE(def.u.pd.namesptr, nullptr) << def.name;
    const std::string items = def.u.pd.namesptr;
    // Items are separated by '|', so a list has one more item than bars: the phosphor list has
    // five bars and six items.
    EXPECT_EQ(def.u.pd.num_choices, 1 + std::count(items.begin(), items.end(), '|')) << def.name;
  }
}

TEST(ParamSet, NamesFitTheNameFieldWhole) {
  const auto defs = DeclareAll();
  size_t longest = 0;
  int longest_index = 0;
  for (const ParamRow& row : ParamRows()) {
    const PF_ParamDef& def = defs[row.index - 1];
    // 31 characters and the terminator fill the name field, so a longer name would be cut on
    // declaration and differ from the row.
    EXPECT_LE(std::strlen(row.name), 31u) << row.index;
    EXPECT_EQ(std::string(def.name), row.name) << row.index;
    if (row.kind == ParamKind::kGroupEnd) {
      EXPECT_STREQ(def.name, "") << row.index;
    }
    // The strict comparison keeps the first of several names of equal length.
    if (std::strlen(row.name) > longest) longest = std::strlen(row.name), longest_index = row.index;
  }
  EXPECT_EQ(longest, 31u);
  EXPECT_EQ(longest_index, kParamDynamicFocus);
  EXPECT_STREQ(defs[kParamDynamicFocus - 1].name, "Dynamic Focus (Corner Softness)");
}

TEST(ParamSet, ALongNameIsCutAt31Characters) {
  // A copy, so the shared table keeps its own name. Clearing name_text marks the name as a
  // literal, to be taken from `name` and not looked up by id.
  ParamRow row = ParamRowAt(kParamGain);
  row.name_text = 0;
  row.name = "A name of forty characters, far too long";
  const PF_ParamDef def = MakeParamDef(row);
  // The cut falls right after "far", the 31st of 40 characters, and takes no account of words.
  EXPECT_STREQ(def.name, "A name of forty characters, far");
  EXPECT_EQ(def.name[31], '\0');
}

TEST(ParamSet, OnlyThreeNamesAreLiterals) {
  std::map<int, std::string> literal;
  // Group ends are left out because their names are empty by rule.
  for (const ParamRow& row : ParamRows())
    if (row.kind != ParamKind::kGroupEnd && row.name_text == 0) literal[row.index] = row.name;
  EXPECT_EQ(literal, (std::map<int, std::string>{{kParamColorPurity, "Color Purity"},
                                                 {kParamShutterFlicker, "Shutter Flicker"},
                                                 {kParamGPURendering, "GPU Rendering"}}));
  // Every other name is declared from the text table.
  for (const ParamRow& row : ParamRows())
    if (row.name_text != 0) {
      // Each such name exists twice, in the row and in the text table, and a change has to be made
      // in both.
      EXPECT_STREQ(GetParamText(row.name_text), row.name) << row.index;
    }
}

TEST(ParamSet, HiddenParameters) {
  std::set<int> hidden;
  for (const ParamRow& row : ParamRows())
    if (row.IsHidden()) hidden.insert(row.index);
  // Compares the complete set, so hiding another parameter fails here just as showing one of these
  // does.
  EXPECT_EQ(hidden, (std::set<int>{kParamPreset, kParamMaskMode, kParamMaskResamplingHQ,
                                   kParamDynamicResolutionScaling, kParamCalibrateMaskFromContent,
                                   kParamResetCalibration}));
}

TEST(ParamSet, FloatSlidersFollowTheDeclarationRules) {
  const auto defs = DeclareAll();
  for (const ParamRow& row : ParamRows()) {
    if (row.kind != ParamKind::kFloat) continue;
    const PF_FloatSliderDef& fs = defs[row.index - 1].u.fs_d;
    EXPECT_EQ(fs.curve_tolerance, 0.05f) << row.index;
    EXPECT_EQ(fs.display_flags, 0) << row.index;
    EXPECT_EQ(fs.fs_flags, 0) << row.index;
    EXPECT_EQ(fs.useExponent, 0) << row.index;
    EXPECT_EQ(fs.unit_text, nullptr) << row.index;
    EXPECT_TRUE(row.precision >= 0 && row.precision <= 2) << row.index;
    if (row.index == kParamMaskSharpness) {
      // This is 0.2 stored as a float and widened to double. Scanline thickness below holds 1.1 in
      // the same way; the other sliders keep the double nearest to their decimal default.
      EXPECT_EQ(fs.value, 0.20000000298023224);
    } else if (row.index == kParamScanlineThickness) {
      EXPECT_EQ(fs.value, 1.100000023841858);
    } else {
      EXPECT_EQ(fs.value, row.default_value) << row.index << ": the decimal default as a double";
    }
    EXPECT_EQ(fs.dephault, static_cast<float>(row.default_value)) << row.index;
  }
}

TEST(ParamSet, PresetPopupIsTheHiddenSupervisedPresetList) {
  const auto defs = DeclareAll();
  const PF_ParamDef& def = defs[kParamPreset - 1];
  EXPECT_EQ(def.param_type, PF_Param_POPUP);
  EXPECT_STREQ(def.name, "Preset");
  EXPECT_EQ(def.uu.id, 0);
  EXPECT_EQ(def.ui_flags, 0x200);
  EXPECT_EQ(def.flags, 0x40);
  EXPECT_EQ(def.u.pd.num_choices, 151);
  EXPECT_EQ(def.u.pd.value, 1);
  EXPECT_EQ(def.u.pd.dephault, 1);
  // Compares addresses, not text: the popup has to point at the shared preset list itself, which
  // therefore must stay in place while the definition is in use.
  EXPECT_EQ(def.u.pd.namesptr, static_cast<const char*>(PresetNameList));
}

TEST(ParamSet, FindParamRowCoversOnlyTheDeclaredIndices) {
  EXPECT_EQ(FindParamRow(kParamInput), nullptr);
  EXPECT_EQ(FindParamRow(-1), nullptr);
  // kParamCount is one past the last declared index, so it finds nothing, as do the input layer
  // and negative indices.
  EXPECT_EQ(FindParamRow(kParamCount), nullptr);
  ASSERT_NE(FindParamRow(kParamGPURendering), nullptr);
  EXPECT_STREQ(FindParamRow(kParamGPURendering)->name, "GPU Rendering");
  // Equal addresses show that ParamRowAt refers to the table's own row, and that the first group
  // sits at its front.
  EXPECT_EQ(&ParamRowAt(kParamAboutSupportGroup), &ParamRows().front());
}

TEST(ParamText, AboutTextsAndUnknownIds) {
  EXPECT_STREQ(GetParamText(1), "Ombrel KOVA");
  EXPECT_STREQ(GetParamText(2),
               "Authentic CRT television simulation with scanlines, phosphor glow, color bleed, curvature, analog "
               "noise, and motion artifacts. Optimized for real-time use.");
  // Covers a gap between used ids, zero, a negative id and one far past the end. Each gives an
  // empty string and not null, so callers can use the result as text without a check.
  for (int32_t unknown : {13, 0, -1, 100000}) {
    const char* text = GetParamText(unknown);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "") << unknown;
  }
}

TEST(ParamText, TableHoldsNamesItemListsAndLabelsById) {
  const auto table = ParamTextTable();
  // The 204 names are the 225 rows less 18 group ends and 3 literal names.
  EXPECT_EQ(table.size(), 222u);  // 2 about texts, 204 names, 13 item lists, 3 labels
  std::set<int32_t> ids;
  for (const ParamTextEntry& e : table) {
    // Each text sits in a fixed array inside its entry, and the strict comparison leaves room for
    // the terminator.
    EXPECT_TRUE(ids.insert(e.id).second) << e.id;
    EXPECT_LT(std::strlen(e.text), sizeof(e.text)) << e.id;
  }
  // The Audio group's names, which the panel update writes back by id.
  const std::pair<int32_t, const char*> audio[] = {
      {18, "Audio"},          {117, "Audio Effects"}, {118, "Audio Safety Warning"}, {125, "Master Volume"},
      {126, "Master Pitch"},  {127, "Mains Hum"},     {128, "Flyback Whine"},        {129, "Distortion"},
      {130, "Lowpass Filter"}, {131, "Static Noise"},
  };
  for (const auto& [id, text] : audio) EXPECT_STREQ(GetParamText(id), text) << id;
  EXPECT_STREQ(GetParamText(325), "P22 (Standard)|P31 (Green)|P4 (B&W)|Amber|White (P4)|P22 Slow Green");
  EXPECT_STREQ(GetParamText(189), "Enable RGB convergence drift and misalignment simulation.");
  // Declared item lists and labels with an id point into the table itself.
  const auto defs = DeclareAll();
  // Pointer equality again, so replacing the table's storage would leave declared definitions with
  // dangling lists and labels.
  EXPECT_EQ(defs[kParamPhosphorEmulation - 1].u.pd.namesptr, GetParamText(325));
  EXPECT_EQ(defs[kParamConvergence - 1].u.bd.nameptr, GetParamText(189));
}

}  // namespace
}  // namespace kova

/*
 * Checks the built-in preset names and their categories against a table kept as test data, then
 * the splitter, the category rules and the tab labels on their own. The packed name string is
 * split into a list, each name is classified, and both results are compared row by row with the
 * table. Position carries meaning throughout: entry k of the split list is preset k + 1.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "presets/PresetCategory.h"
#include "presets/PresetNameList.h"

namespace kova {
namespace {

struct NamedPreset {
  std::string name;
  std::string category;
};

// tests/data/preset_names.tsv: number, name and category of every preset.
std::vector<NamedPreset> ReadPresetTable() {
  // If the file cannot be opened, the loop reads nothing and the empty result fails the caller's
  // size check.
  std::ifstream in(KOVA_TEST_DATA_DIR "/preset_names.tsv");
  std::vector<NamedPreset> out;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::stringstream ss(line);
    std::string number, name, category;
    std::getline(ss, number, '\t');
    std::getline(ss, name, '\t');
    std::getline(ss, category, '\t');
    // Rows must be numbered 1, 2, 3 and so on without gaps; skipped lines do not count. EXPECT is
    // used because a fatal assertion cannot appear in a function that returns a value.
    EXPECT_EQ(std::stoi(number), static_cast<int>(out.size()) + 1);
    out.push_back({name, category});
  }
  return out;
}

TEST(PresetNameList, SplitsInto151NamesCustomFirst) {
  std::vector<std::string> names;
  SplitPresetNames(PresetNameList, names);
  ASSERT_EQ(names.size(), 151u);
  EXPECT_EQ(kPresetCount, 151);
  EXPECT_EQ(names[kPresetCustom - 1], "Custom");
  EXPECT_EQ(names[97 - 1], "Most Wanted: Museum Terminal Green (Phosphor Trail)");
}

TEST(PresetNameList, NamesAndCategoriesMatchTheReviewedList) {
  const auto expected = ReadPresetTable();
  std::vector<std::string> names;
  SplitPresetNames(PresetNameList, names);
  // Both sizes are fatal checks, since the loop uses one index for both lists.
  ASSERT_EQ(expected.size(), 151u);
  ASSERT_EQ(names.size(), expected.size());
  std::map<std::string, int> counts;
  for (size_t k = 0; k < names.size(); ++k) {
    EXPECT_EQ(names[k], expected[k].name) << "preset " << k + 1;
    EXPECT_STREQ(ClassifyPresetCategory(names[k].c_str()), expected[k].category.c_str()) << names[k];
    counts[ClassifyPresetCategory(names[k].c_str())]++;
  }
  // The counts add up to 151, and comparing whole maps also catches a category outside these six.
  EXPECT_EQ(counts, (std::map<std::string, int>{{"Custom", 1},  {"Consumer", 11}, {"Broadcast", 23},
                                                {"Arcade", 10}, {"Vintage", 48},  {"Glitch", 58}}));
}

TEST(SplitPresetNames, EdgeCases) {
  struct Case {
    const char* text;
    std::vector<std::string> pieces;
  };
  // Text that is not empty gives one piece more than it has bars: "a||b|" has three bars and four
  // pieces, two of them empty. Null and empty text give no pieces at all.
  const Case cases[] = {
      {nullptr, {}},
      {"", {}},
      {"a||b|", {"a", "", "b", ""}},
      {"|", {"", ""}},
      {"one", {"one"}},
  };
  for (const Case& c : cases) {
    // Starting with old entries shows that the splitter replaces the list, even for null text.
    std::vector<std::string> names = {"left over", "from before"};
    SplitPresetNames(c.text, names);
    EXPECT_EQ(names, c.pieces) << (c.text ? c.text : "(null)");
  }
}

TEST(ClassifyPresetCategory, RuleOrderAndCase) {
  // "Glitch" is also the result when no keyword matches. "Consumer TV" contains "TV" as well, yet
  // gives "Consumer", so that keyword is tried before "TV".
  const std::pair<const char*, const char*> cases[] = {
      {"Custom", "Custom"},
      {"Custom Look", "Glitch"},          // "Custom" only as the whole name
      {"custom", "Glitch"},
      {"", "Glitch"},
      {nullptr, "Glitch"},
      {"a consumer tv", "Glitch"},        // keywords are case-sensitive
      {"Consumer TV", "Consumer"},
      {"Y2K Digital TV Glitch", "Vintage"},  // "TV" is tried before "Glitch"
      {"1970s Variety Show (Warm Studio)", "Broadcast"},
      {"Console S-Video (SNES)", "Arcade"},
      {"SNES", "Arcade"},                 // "NES" inside "SNES"
      {"Most Wanted: PS1 Composite Dream", "Glitch"},
      {"Japanese Laserdisc (Anime)", "Vintage"},
  };
  // Compares the text, not the pointers. A null name is replaced in the message because streaming
  // a null char pointer is undefined.
  for (const auto& [name, category] : cases)
    EXPECT_STREQ(ClassifyPresetCategory(name), category) << (name ? name : "(null)");
}

TEST(LibraryTabLabels, NineLabelsListsThenCategories) {
  const char* expected[] = {"All",       "Favorites", "Recent",  "Custom", "Consumer",
                            "Broadcast", "Arcade",    "Vintage", "Glitch"};
  ASSERT_EQ(std::size(LibraryTabLabels), 9u);
  for (size_t k = 0; k < 9; ++k) EXPECT_STREQ(LibraryTabLabels[k], expected[k]) << k;
  // The first three tabs are lists, so category k sits at tab 3 + k: "Broadcast" is category 2 and
  // tab 5. Reordering one array without the other breaks this match.
  for (size_t k = 0; k < 6; ++k) EXPECT_STREQ(kPresetCategories[k], LibraryTabLabels[3 + k]) << k;
}

}  // namespace
}  // namespace kova

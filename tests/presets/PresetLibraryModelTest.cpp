/*
 * Tests the preset library's model against the real list of 151 names, from text folding and
 * conversion through tabs, filtering and selection to favorites, recents and the search box. The
 * fixture splits the names into a state, builds the model from them and then filters by tab and
 * text, so results are compared as lists of preset numbers counted from 1. Favorites, recents, the
 * preview renderer and the simulated window system live outside that state and are reset around
 * the fixture's tests. The later tests put an edit box in front of the same filter, first read
 * directly and then driven by typed keys.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WinUIToyWindow.h"
#include "presets/LibraryPreviewHook.h"
#include "presets/PresetLibraryLists.h"
#include "presets/PresetLibraryModel.h"
#include "presets/PresetNameList.h"

namespace kova {
namespace {

// The tab numbers as the window shows them.
enum ModelTab { kAll = 0, kFavorites = 1, kRecent = 2, kCustom = 3, kBroadcast = 5, kArcade = 6 };

// Presets count from 1 and the split names from 0, so NameOf(16) reads names[15]. The index is not
// checked: pass 1 to kPresetCount.
std::string NameOf(int preset) {
  std::vector<std::string> names;
  SplitPresetNames(PresetNameList, names);
  return names[size_t(preset - 1)];
}

std::vector<int32_t> AllPresetNumbers() {
  std::vector<int32_t> all;
  for (int32_t n = 1; n <= kPresetCount; ++n) all.push_back(n);
  return all;
}

struct RecordedPreview {
  int calls = 0;
  int lastPreset = 0;
};
// Global because the recording renderer is a plain function with no object to keep its counts in.
// SetUp clears it so that no call carries over from an earlier test.
RecordedPreview gModelPreviewRecord;

// Sets previewedPreset as well as counting, and never touches the two host pointers, which lets a
// test pass dummy ones.
void RecordModelPreview(PF_InData*, PF_ParamDef**, KOVAPresetLibraryState* state, int preset) {
  ++gModelPreviewRecord.calls;
  gModelPreviewRecord.lastPreset = preset;
  state->previewedPreset = preset;
}

class LibraryModel : public ::testing::Test {
 protected:
  // The names must be split before BuildLibraryModel runs, since it derives its lists from
  // state.names. Selection starts on preset 1, "Custom", so a filter that hides that card has to
  // move it.
  void SetUp() override {
    ResetLibraryListsForTest();
    winui::ResetWindowSystem();
    gModelPreviewRecord = RecordedPreview{};
    SplitPresetNames(PresetNameList, state.names);
    BuildLibraryModel(&state);
    state.selectedPreset = 1;
  }
  void TearDown() override {
    ResetLibraryListsForTest();
    SetLibraryPreviewRenderer(nullptr);
    winui::ResetWindowSystem();
  }
  // Hands the text straight to the filter, so no window or search box is needed. The result is a
  // copy, because the next call replaces state.filteredPresets.
  std::vector<int32_t> Filter(int tab, const std::string& text) {
    state.activeTab = tab;
    FilterLibraryPresetsWithQuery(&state, text);
    return state.filteredPresets;
  }
  KOVAPresetLibraryState state;
};

TEST(LibraryText, ToLowerCopyChangesOnlyAsciiLetters) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"", ""},
      {"Broadcast BVM-D20F1U (Reference)", "broadcast bvm-d20f1u (reference)"},
      {"Monochrome B&W 123", "monochrome b&w 123"},
      {"\xC3\x89T\xC3\x89", "\xC3\x89t\xC3\x89"},  // "ÉTÉ": the accented letters' bytes stay
      {"\xFF\x80\xC0Z", "\xFF\x80\xC0z"},          // bytes from 0x80 pass unchanged
  };
  for (const Case& c : cases) EXPECT_EQ(ToLowerCopy(c.in), c.out) << c.in;
}

TEST(LibraryText, Utf8ToWideGivesTheUtf16Form) {
  struct Case {
    std::string in;
    std::u16string out;
  };
  // The malformed case splits its input literal because b is a hex digit and would otherwise join
  // the escape before it. For U+1F4FA, taking off 0x10000 leaves 0xF4FA: the upper ten bits, 0x3D,
  // give D83D and the lower ten, 0xFA, give DCFA.
  const Case cases[] = {
      {"", u""},
      {"Arcade", u"Arcade"},
      {"Caf\xC3\xA9", u"Caf\u00E9"},
      {"\xF0\x9F\x93\xBA", u"\xD83D\xDCFA"},  // U+1F4FA, a surrogate pair
      {"a\xFF" "b", u"a\uFFFD" "b"},          // malformed byte
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8ToWide(c.in), c.out) << c.in;
}

TEST_F(LibraryModel, BuildFillsEveryPerNameListAndTheNineTabs) {
  // The size checks are fatal because the lines below index the lists. The index is the preset
  // number minus 1, so keys[15] belongs to preset 16.
  ASSERT_EQ(state.keys.size(), 151u);
  ASSERT_EQ(state.categories.size(), 151u);
  ASSERT_EQ(state.wideNames.size(), 151u);
  ASSERT_EQ(state.wideCategories.size(), 151u);
  EXPECT_EQ(state.keys[15], "broadcast bvm clean (6500k)");
  EXPECT_EQ(state.categories[0], "Custom");
  EXPECT_EQ(state.categories[3], "Arcade");
  EXPECT_EQ(state.wideNames[63], u"Monochrome B&W");
  EXPECT_EQ(state.wideCategories[3], u"Arcade");
  const std::vector<std::u16string> tabs = {u"All",       u"Favorites", u"Recent",  u"Custom", u"Consumer",
                                            u"Broadcast", u"Arcade",    u"Vintage", u"Glitch"};
  EXPECT_EQ(state.tabLabels, tabs);

  // A second build replaces, never appends; a null state is ignored.
  state.names = {"Caf\xC3\xA9", "\xFF"};
  // Two names must leave two entries, where appending would give 153. The tab labels stay at nine
  // because they do not depend on the names.
  BuildLibraryModel(&state);
  BuildLibraryModel(nullptr);
  EXPECT_EQ(state.wideNames, (std::vector<std::u16string>{u"Caf\u00E9", u"\uFFFD"}));
  EXPECT_EQ(state.keys.size(), 2u);
  EXPECT_EQ(state.tabLabels.size(), 9u);
}

TEST_F(LibraryModel, FilterTableOfTabsAndTexts) {
  struct Case {
    int tab;
    std::string text;
    std::vector<int32_t> cards;
  };
  // The cases run in order on one state, so a result left over from the case before would show up
  // as a mismatch. Favorites and Recent are empty because SetUp cleared both lists.
  const Case cases[] = {
      {kAll, "bvm", {16, 17, 79, 102, 105}},
      {kAll, "BVM", {16, 17, 79, 102, 105}},
      {kAll, "sony bvm", {79, 105}},
      {kCustom, "", {1}},
      {kBroadcast, "pvm", {5, 78, 90, 93}},
      {kAll, "no such look", {}},
      {kAll, "\xFF\xFE\x80", {}},  // bytes from 0x80, no name holds them
      {kFavorites, "", {}},
      {kRecent, "", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Filter(c.tab, c.text), c.cards) << c.tab << " " << c.text;
  EXPECT_EQ(Filter(kAll, ""), AllPresetNumbers());
  EXPECT_EQ(Filter(kArcade, "").size(), 10u);
}

TEST_F(LibraryModel, TabIndexOutsideTheTabsCountsAsAll) {
  // Valid tabs run from 0 to 8, so -1 and 9 are the nearest values outside on either side.
  for (int tab : {-1, 9, 1000}) EXPECT_EQ(Filter(tab, ""), AllPresetNumbers()) << tab;
}

TEST_F(LibraryModel, NoMatchClearsTheImagesAndKeepsTheSelection) {
  SetLibraryPreviewRenderer(RecordModelPreview);
  int hostRecord = 0;
  // A preview needs a host context, so both pointers are made non-null. The recorder ignores them,
  // so the address of a local int is enough. Without this, zero preview calls below would prove
  // nothing about the empty result.
  state.inData = reinterpret_cast<PF_InData*>(&hostRecord);
  state.params = reinterpret_cast<PF_ParamDef**>(&hostRecord);
  state.selectedPreset = 16;
  state.previewedPreset = 16;
  // Every image field starts non-zero so that clearing it can be seen.
  state.processedImage.pixels.assign(16, 7);
  state.processedImage.width = 2;
  state.processedImage.height = 2;
  state.processedImage.header.bmiHeader.biSize = 40;
  state.sourceImage = state.processedImage;

  EXPECT_TRUE(Filter(kAll, "zzz").empty());
  EXPECT_EQ(state.selectedPreset, 16);
  // 0 can stand for no preview because preset numbers start at 1.
  EXPECT_EQ(state.previewedPreset, 0);
  for (const KOVALibraryImage* image : {&state.processedImage, &state.sourceImage}) {
    EXPECT_TRUE(image->pixels.empty());
    EXPECT_EQ(image->width, 0);
    EXPECT_EQ(image->height, 0);
    EXPECT_EQ(image->header.bmiHeader.biSize, 0u);
  }
  EXPECT_EQ(gModelPreviewRecord.calls, 0);

  // Clearing the text lists everything again and previews the kept selection.
  EXPECT_EQ(Filter(kAll, "").size(), 151u);
  EXPECT_EQ(state.selectedPreset, 16);
  EXPECT_EQ(gModelPreviewRecord.calls, 1);
  EXPECT_EQ(gModelPreviewRecord.lastPreset, 16);
}

TEST_F(LibraryModel, SelectionMovesOnlyWhenItIsNoLongerShown) {
  SetLibraryPreviewRenderer(RecordModelPreview);
  state.selectedPreset = 16;
  // Preset 16 is not an Arcade look, so the selection goes to the first card shown, preset 4.
  EXPECT_EQ(Filter(kArcade, "").front(), 4);
  EXPECT_EQ(state.selectedPreset, 4);
  EXPECT_EQ(gModelPreviewRecord.calls, 0);  // no host context: no preview
  state.selectedPreset = 31;                 // an Arcade look stays selected
  Filter(kArcade, "");
  EXPECT_EQ(state.selectedPreset, 31);
}

TEST_F(LibraryModel, FavoritesInPresetOrderAndRecentNewestFirst) {
  ToggleFavoritePreset(NameOf(80));
  ToggleFavoritePreset(NameOf(2));
  // Toggled as 80 then 2, yet listed as 2, 80: the order of toggling has no effect here.
  EXPECT_EQ(Filter(kFavorites, ""), (std::vector<int32_t>{2, 80}));
  EXPECT_TRUE(IsFavoritePreset(NameOf(80)));
  ToggleFavoritePreset(NameOf(80));  // a second toggle removes it
  EXPECT_FALSE(IsFavoritePreset(NameOf(80)));
  EXPECT_EQ(Filter(kFavorites, ""), (std::vector<int32_t>{2}));

  AddRecentPreset(NameOf(97));
  AddRecentPreset(NameOf(16));
  EXPECT_EQ(Filter(kRecent, ""), (std::vector<int32_t>{16, 97}));
  // The text narrows the Recent tab too: preset 97 is a recent one, but its name does not contain
  // "bvm".
  EXPECT_EQ(Filter(kRecent, "bvm"), (std::vector<int32_t>{16}));
  AddRecentPreset(NameOf(97));  // applied again: to the front, not twice
  EXPECT_EQ(Filter(kRecent, ""), (std::vector<int32_t>{97, 16}));
  // An empty name is not recorded, so the size stays at 2.
  AddRecentPreset("");
  EXPECT_EQ(RecentPresets.size(), 2u);
}

TEST_F(LibraryModel, RecentKeepsTheTwentyNewest) {
  // Presets 2 to 22 are 21 names, one more than the list keeps. The oldest, 2, drops out and 22
  // down to 3 remain.
  for (int preset = 2; preset <= 22; ++preset) AddRecentPreset(NameOf(preset));
  ASSERT_EQ(RecentPresets.size(), 20u);
  std::vector<int32_t> expected;
  for (int32_t preset = 22; preset >= 3; --preset) expected.push_back(preset);
  EXPECT_EQ(Filter(kRecent, ""), expected);
}

TEST_F(LibraryModel, NamesOutsideTheListNeverMakeACard) {
  // Both lists are filled by name, not number, and a name must match a preset's exactly to give a
  // card: one trailing space or a different case is enough to miss.
  ToggleFavoritePreset("Not A Look");
  ToggleFavoritePreset("");
  ToggleFavoritePreset(NameOf(5) + " ");
  AddRecentPreset("Not A Look");
  AddRecentPreset("custom");  // the name differs in case
  EXPECT_TRUE(Filter(kFavorites, "").empty());
  EXPECT_TRUE(Filter(kRecent, "").empty());
  AddRecentPreset(NameOf(1));
  EXPECT_EQ(Filter(kRecent, ""), (std::vector<int32_t>{1}));
}

TEST_F(LibraryModel, NullStateAndMissingSearchBoxDoNothing) {
  FilterLibraryPresetsWithQuery(nullptr, "bvm");
  FilterLibraryPresets(nullptr);
  // 7 is a marker: if the filter ran at all, it would replace this list.
  state.filteredPresets = {7};
  FilterLibraryPresets(&state);  // no search box
  EXPECT_EQ(state.filteredPresets, (std::vector<int32_t>{7}));
}

// The search box is read through the window system: the first 255 units,
// never half a surrogate pair.
class LibrarySearchBox : public LibraryModel {
 protected:
  void SetUp() override {
    // The base SetUp resets the window system, so the windows have to be created after it.
    LibraryModel::SetUp();
    toywin::RegisterToyClass(u"ModelTestHost", 0, DefWindowProcW);
    host = toywin::MakeTopLevel(u"ModelTestHost", 0, 0, 400, 300);
    box = toywin::MakeChild(host, u"EDIT", 1001, 10, 10, 200, 22);
    state.searchBox = box;
  }
  HWND host = nullptr;
  HWND box = nullptr;
};

TEST_F(LibrarySearchBox, ReadsAtMost255UnitsWholeCharactersOnly) {
  struct Case {
    std::u16string text;
    std::string query;
  };
  const std::u16string tenThousand(10000, u'a');
  // The pair takes units 255 and 256, so a cut at 255 would keep only its first half. The reader
  // drops that half and returns 254 units.
  const std::u16string pairAtTheCut = std::u16string(254, u'b') + u"\xD83D\xDCFA" + u"c";
  const Case cases[] = {
      {u"BVM", "BVM"},
      {tenThousand, std::string(255, 'a')},
      {pairAtTheCut, std::string(254, 'b')},
      {u"x\xD800y", "x\xEF\xBF\xBDy"},  // an unpaired surrogate becomes U+FFFD
      {u"", ""},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(SetWindowTextW(box, c.text.c_str()));
    EXPECT_EQ(ReadLibrarySearchText(box), c.query) << c.query.size();
  }
  EXPECT_EQ(ReadLibrarySearchText(nullptr), "");
}

TEST_F(LibrarySearchBox, FilterReadsTheBoxAndLowerCasesIt) {
  SetWindowTextW(box, u"BvM");
  FilterLibraryPresets(&state);
  EXPECT_EQ(state.filteredPresets, (std::vector<int32_t>{16, 17, 79, 102, 105}));
  SetWindowTextW(box, std::u16string(10000, u'a').c_str());
  FilterLibraryPresets(&state);
  EXPECT_TRUE(state.filteredPresets.empty());
}

// A window whose search box filters as the user types, as the library's does:
// the box's change notification runs the filter on the state in user data.
LRESULT FilteringHostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // For a control's notification, the low word of wParam is the control's id and the high word the
  // notification code. Until the user data is set the state pointer is null, which the filter
  // ignores.
  if (message == WM_COMMAND && LOWORD(wParam) == 1001 && HIWORD(wParam) == EN_CHANGE) {
    FilterLibraryPresets(reinterpret_cast<KOVAPresetLibraryState*>(GetWindowLongPtrW(window, GWLP_USERDATA)));
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

TEST_F(LibraryModel, TypingInTheSearchBoxFiltersAsTheUserTypes) {
  toywin::RegisterToyClass(u"FilteringHost", 0, FilteringHostProc);
  state.window = toywin::MakeTopLevel(u"FilteringHost", 0, 0, 1120, 680);
  SetWindowLongPtrW(state.window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&state));
  state.searchBox = toywin::MakeChild(state.window, u"EDIT", 1001, 0, 0, 260, 22);
  SetFocus(state.searchBox);
  struct Step {
    std::u16string typed;
    size_t cards;
  };
  // The text builds up from step to step: "B", "BV", "BVm", "BVmx", then Backspace returns it to
  // "BVm" and its five cards.
  const Step steps[] = {{u"B", 54}, {u"V", 5}, {u"m", 5}, {u"x", 0}, {u"", 5}};  // "": Backspace
  for (const Step& step : steps) {
    if (step.typed.empty())
      winui::SupplyInput({winui::InputEvent::Key(winui::InputEvent::Kind::KeyDown, VK_BACK, 0x08)});
    else
      winui::TypeText(step.typed);
    // The filter runs only from EN_CHANGE, so the key messages must be dispatched before the list
    // is checked.
    toywin::Pump();
    EXPECT_EQ(state.filteredPresets.size(), step.cards) << std::string(step.typed.begin(), step.typed.end());
  }
  EXPECT_EQ(state.filteredPresets, (std::vector<int32_t>{16, 17, 79, 102, 105}));
  // The empty list at "BVmx" does not disturb the selection, so 16 is still selected when its card
  // returns.
  EXPECT_EQ(state.selectedPreset, 16);  // moved to the first card when "Custom" left the list
  EXPECT_EQ(state.columns, 3);          // laid out for the window's 1104 x 641 client
  // Five cards in three columns need two rows, so the sum is 196 - 141 = 55.
  EXPECT_FLOAT_EQ(state.maxScroll, 55.0f);  // two rows: 2 * 80 + 12 + 2 * 12 - 141
}

}  // namespace
}  // namespace kova

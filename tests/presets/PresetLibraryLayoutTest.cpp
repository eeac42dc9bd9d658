#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "WinUIToyWindow.h"
#include "presets/PresetLibraryLayout.h"
#include "presets/PresetLibraryModel.h"
#include "presets/PresetNameList.h"

namespace kova {
namespace {

void ExpectRect(const RECT& r, LONG left, LONG top, LONG right, LONG bottom, const char* what) {
  EXPECT_EQ(r.left, left) << what;
  EXPECT_EQ(r.top, top) << what;
  EXPECT_EQ(r.right, right) << what;
  EXPECT_EQ(r.bottom, bottom) << what;
}

bool IsEmptyLayoutRect(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// A state with every preset shown, as on the "All" tab with no search text.
KOVAPresetLibraryState AllCardsState() {
  KOVAPresetLibraryState s;
  SplitPresetNames(PresetNameList, s.names);
  BuildLibraryModel(&s);
  for (int32_t n = 1; n <= kPresetCount; ++n) s.filteredPresets.push_back(n);
  return s;
}

TEST(LibraryLayout, At96DpiTheClientOf1104By641) {
  KOVAPresetLibraryState s = AllCardsState();
  ComputeLibraryLayout(&s, 96, 1104, 641);
  EXPECT_EQ(s.dpi, 96);
  EXPECT_EQ(s.headerHeight, 56);
  EXPECT_EQ(s.paneHeight, 360);
  ExpectRect(s.paneRect, 14, 56, 1090, 416, "pane");
  ExpectRect(s.splitterRect, 14, 416, 1090, 430, "splitter");
  ExpectRect(s.gridRect, 14, 430, 1090, 571, "grid");
  ExpectRect(s.searchRect, 830, 24, 1090, 46, "search box");
  ExpectRect(s.splitRect, 730, 24, 816, 52, "split");
  ExpectRect(s.cancelRect, 994, 585, 1090, 613, "cancel");
  ExpectRect(s.applyRect, 884, 585, 980, 613, "apply");
  ExpectRect(s.trackRect, 1080, 430, 1086, 571, "track");
  EXPECT_EQ(s.cardWidth, 280);
  EXPECT_EQ(s.cardHeight, 80);
  EXPECT_EQ(s.cardGap, 12);
  EXPECT_EQ(s.columns, 3);
  EXPECT_FLOAT_EQ(s.wheelStep, 60.0f);
  // Tab widths 18 + 7 per character, 8 apart, all left of 730 - 14.
  const LONG lefts[9] = {14, 61, 150, 218, 286, 368, 457, 525, 600};
  const LONG rights[9] = {53, 142, 210, 278, 360, 449, 517, 592, 660};
  for (int t = 0; t < 9; ++t) ExpectRect(s.tabRects[t], lefts[t], 23, rights[t], 47, "tab");
}

TEST(LibraryLayout, ScaledTableAt120144And192Dpi) {
  // The window keeps its 1104 x 641 client at every dpi; lengths scale by
  // MulDiv (halves away from zero), the default pane of 360 and its 420
  // threshold do not.
  struct Case {
    int dpi;
    int pane;
    RECT grid;
    int columns;
    RECT cancel, apply, split, search;
    int tabsShown;
    RECT lastTab;
    float wheel;
  };
  const Case cases[] = {
      {120, 314, {18, 403, 1086, 553}, 2, {966, 570, 1086, 605}, {828, 570, 948, 605}, {635, 31, 743, 66},
       {761, 31, 1086, 59}, 6, {471, 29, 575, 59}, 75.0f},
      {144, 251, {21, 356, 1083, 536}, 2, {939, 557, 1083, 599}, {774, 557, 918, 599}, {543, 36, 672, 78},
       {693, 36, 1083, 69}, 4, {336, 34, 429, 70}, 90.0f},
      // Too short for both at 192 dpi: the pane takes it all, the grid is empty.
      {192, 361, {28, 501, 1076, 501}, 1, {884, 529, 1076, 585}, {664, 529, 856, 585}, {356, 48, 528, 104},
       {556, 48, 1076, 92}, 2, {122, 46, 284, 94}, 120.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dpi);
    KOVAPresetLibraryState s = AllCardsState();
    ComputeLibraryLayout(&s, c.dpi, 1104, 641);
    EXPECT_EQ(s.paneHeight, c.pane);
    ExpectRect(s.gridRect, c.grid.left, c.grid.top, c.grid.right, c.grid.bottom, "grid");
    EXPECT_EQ(s.columns, c.columns);
    ExpectRect(s.cancelRect, c.cancel.left, c.cancel.top, c.cancel.right, c.cancel.bottom, "cancel");
    ExpectRect(s.applyRect, c.apply.left, c.apply.top, c.apply.right, c.apply.bottom, "apply");
    ExpectRect(s.splitRect, c.split.left, c.split.top, c.split.right, c.split.bottom, "split");
    ExpectRect(s.searchRect, c.search.left, c.search.top, c.search.right, c.search.bottom, "search");
    int shown = 0;
    for (int t = 0; t < 9; ++t) shown += IsEmptyLayoutRect(s.tabRects[t]) ? 0 : 1;
    EXPECT_EQ(shown, c.tabsShown);
    const RECT& last = s.tabRects[c.tabsShown - 1];
    ExpectRect(last, c.lastTab.left, c.lastTab.top, c.lastTab.right, c.lastTab.bottom, "last tab");
    EXPECT_FLOAT_EQ(s.wheelStep, c.wheel);
  }
}

TEST(LibraryLayout, MulDivRoundsHalvesAwayFromZero) {
  struct Case {
    int number, numerator, denominator, result;
  };
  const Case cases[] = {
      {14, 120, 96, 18},  {-14, 120, 96, -18}, {42, 120, 96, 53}, {3, 1, 2, 2},  {-3, 1, 2, -2},
      {5, -1, 2, -3},     {7, 1, 3, 2},        {8, 1, 3, 3},      {5, 1, 0, -1}, {2147483647, 2, 1, -1},
      {2147483647, 2, 2, 2147483647},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.result)
        << c.number << " * " << c.numerator << " / " << c.denominator;
}

TEST(LibraryLayout, PaneHeightRules) {
  struct Case {
    int height;
    int paneHeight;  // what the user dragged it to, 0 for the default
    int pane;
    int grid;
  };
  const Case cases[] = {
      {641, 0, 360, 141},    // room for the default 360
      {641, 50, 120, 381},   // dragged below the minimum: raised
      {641, 500, 381, 120},  // dragged too far down: the grid keeps 120
      {500, 0, 205, 155},    // avail 374 < 420: 55 % of it
      {380, 0, 120, 120},    // avail 254: the room is exactly 120
      {379, 0, 239, 0},      // avail - gap < 240: all to the pane
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    KOVAPresetLibraryState s = AllCardsState();
    s.paneHeight = c.paneHeight;
    ComputeLibraryLayout(&s, 96, 1104, c.height);
    EXPECT_EQ(s.paneHeight, c.pane);
    EXPECT_EQ(s.paneRect.bottom - s.paneRect.top, c.pane);
    EXPECT_EQ(s.gridRect.bottom - s.gridRect.top, c.grid);
  }
}

TEST(LibraryLayout, ScrollRangeAndThumbOnAll) {
  // 151 cards in 3 columns: 51 rows, 51 * 80 + 50 * 12 = 4680 high; with the
  // two gaps 4704 against a grid of 141.
  struct Case {
    float offset;
    float clamped;
    LONG thumbTop, thumbBottom;
  };
  const Case cases[] = {
      {0.0f, 0.0f, 430, 454},
      {1000.0f, 1000.0f, 456, 480},  // 117 * 1000 / 4563 = 25.64
      {99999.0f, 4563.0f, 547, 571},
      {-5.0f, 0.0f, 430, 454},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    KOVAPresetLibraryState s = AllCardsState();
    s.scrollOffset = c.offset;
    ComputeLibraryLayout(&s, 96, 1104, 641);
    EXPECT_FLOAT_EQ(s.maxScroll, 4563.0f);
    EXPECT_FLOAT_EQ(s.scrollOffset, c.clamped);
    ExpectRect(s.thumbRect, 1080, c.thumbTop, 1086, c.thumbBottom, "thumb");
  }
}

TEST(LibraryLayout, NoCardsNoScroll) {
  KOVAPresetLibraryState s;
  s.scrollOffset = 300.0f;
  ComputeLibraryLayout(&s, 96, 1104, 641);
  EXPECT_FLOAT_EQ(s.maxScroll, 0.0f);
  EXPECT_FLOAT_EQ(s.scrollOffset, 0.0f);
  EXPECT_TRUE(IsEmptyLayoutRect(s.thumbRect));
  EXPECT_EQ(LibraryCardAt(&s, 14, 430), -1);
  // Even a grid shorter than the two gaps has nothing to scroll.
  ComputeLibraryLayout(&s, 96, 1104, 100);
  EXPECT_FLOAT_EQ(s.maxScroll, 0.0f);
}

TEST(LibraryLayout, CardHitsGapsAndStars) {
  KOVAPresetLibraryState s = AllCardsState();
  ComputeLibraryLayout(&s, 96, 1104, 641);
  struct Case {
    int x, y;
    float offset;
    int card;
  };
  const Case cases[] = {
      {14, 430, 0.0f, 0},      {293, 509, 0.0f, 0},    // the card's first and last pixel
      {294, 430, 0.0f, -1},    {14, 510, 0.0f, -1},    // the gaps beside and below it
      {306, 430, 0.0f, 1},     {598, 430, 0.0f, 2},    {14, 522, 0.0f, 3},
      {890, 430, 0.0f, -1},                            // right of the third column
      {14, 429, 0.0f, -1},     {14, 571, 0.0f, -1},    // above and below the grid
      {14, 430, 100.7f, 3},                            // the offset is truncated: dy = 100
      {14, 470, 4563.0f, 150}, {306, 470, 4563.0f, -1},  // last card; no card after it
  };
  for (const Case& c : cases) {
    s.scrollOffset = c.offset;
    EXPECT_EQ(LibraryCardAt(&s, c.x, c.y), c.card) << c.x << "," << c.y << " at " << c.offset;
  }
  EXPECT_EQ(LibraryCardAt(nullptr, 14, 430), -1);

  s.scrollOffset = 0.0f;
  ExpectRect(LibraryStarRect(&s, 1, 0), 556, 440, 574, 458, "star 1,0");
  s.scrollOffset = 100.7f;
  ExpectRect(LibraryStarRect(&s, 0, 1), 264, 432, 282, 450, "star 0,1 scrolled");
  const LibraryCardBox box = LibraryCardRect(&s, 2, 1);
  EXPECT_FLOAT_EQ(box.x, 598.0f);
  EXPECT_FLOAT_EQ(box.y, 430.0f + 92.0f - 100.7f);
  EXPECT_FLOAT_EQ(box.width, 280.0f);
  EXPECT_FLOAT_EQ(box.height, 80.0f);

  const RECT far = LibraryStarRect(&s, 2000000000, 2000000000);  // defined, not wrapped
  EXPECT_EQ(far.left, INT32_MAX);
  EXPECT_EQ(far.bottom, INT32_MAX);

  // At 144 dpi the star is 27 square, 18 from the card's right, 15 from its top.
  ComputeLibraryLayout(&s, 144, 1104, 641);
  s.scrollOffset = 0.0f;
  ExpectRect(LibraryStarRect(&s, 0, 0), 21 + 420 - 27 - 18, 356 + 15, 21 + 420 - 18, 356 + 15 + 27, "star 144");
}

TEST(LibraryLayout, BadClientSizesGiveNoNegativeRectangle) {
  struct Case {
    int width, height, dpi;
  };
  const Case cases[] = {{0, 0, 96}, {20, 641, 96}, {1104, 100, 96}, {1104, 641, 0}, {1104, 641, -5}, {-50, -50, 96},
                       {INT32_MAX, INT32_MAX, 96}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " at " + std::to_string(c.dpi));
    KOVAPresetLibraryState s = AllCardsState();
    s.scrollOffset = 50.0f;
    ComputeLibraryLayout(&s, c.dpi, c.width, c.height);
    const RECT* rects[] = {&s.paneRect, &s.searchRect, &s.splitterRect, &s.gridRect,  &s.splitRect,
                           &s.applyRect, &s.cancelRect, &s.trackRect,    &s.thumbRect};
    for (const RECT* r : rects) {
      EXPECT_GE(r->right, r->left);
      EXPECT_GE(r->bottom, r->top);
    }
    for (const RECT& t : s.tabRects) {
      EXPECT_GE(t.right, t.left);
      EXPECT_GE(t.bottom, t.top);
    }
    EXPECT_GE(s.columns, 1);
    EXPECT_GE(s.paneHeight, 0);
    EXPECT_GE(s.scrollOffset, 0.0f);
    EXPECT_LE(s.scrollOffset, s.maxScroll);
    if (!IsEmptyLayoutRect(s.thumbRect)) {
      EXPECT_GE(s.thumbRect.top, s.gridRect.top);
      EXPECT_LE(s.thumbRect.bottom, s.gridRect.bottom);
    }
  }
  // A dpi of 0 reads as 96.
  KOVAPresetLibraryState s = AllCardsState();
  ComputeLibraryLayout(&s, 0, 1104, 641);
  EXPECT_EQ(s.dpi, 96);
  ExpectRect(s.gridRect, 14, 430, 1090, 571, "grid at dpi 0");
  ComputeLibraryLayout(nullptr, 96, 1104, 641);
}

// The window side: GetWindowDpi's three roads and the layout of real windows.
class LibraryLayoutWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    winui::ResetWindowSystem();
    toywin::RegisterToyClass(u"LayoutTestWindow", 0, DefWindowProcW);
    main = CreateWindowExW(WS_EX_DLGMODALFRAME, u"LayoutTestWindow", u"KOVA Library",
                           WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 400, 200, 1120, 680, nullptr, nullptr, nullptr,
                           nullptr);
  }
  void TearDown() override { winui::ResetWindowSystem(); }
  HWND main = nullptr;
};

TEST_F(LibraryLayoutWindows, GetWindowDpiRoads) {
  struct Case {
    int monitorDpi;
    bool hideFunction;
    bool hideDeviceContext;
    int expected;
  };
  const Case cases[] = {
      {144, false, false, 144},  // GetDpiForWindow
      {0, false, false, 96},     // it answers 0
      {120, true, false, 120},   // no such function: the device context
      {0, true, false, 96},      // the device context answers 0
      {120, true, true, 96},     // and no device context either
  };
  for (const Case& c : cases) {
    winui::SetMonitorDpi(c.monitorDpi);
    winui::HideGetDpiForWindow(c.hideFunction);
    winui::HideDeviceContexts(c.hideDeviceContext);
    EXPECT_EQ(GetWindowDpi(main), c.expected) << c.monitorDpi << " " << c.hideFunction << c.hideDeviceContext;
  }
  EXPECT_EQ(GetWindowDpi(nullptr), 96);
  winui::HideGetDpiForWindow(false);
  winui::HideDeviceContexts(false);
  winui::SetMonitorDpi(96);
  winui::SetWindowDpi(main, 192);  // this window stands on another monitor
  EXPECT_EQ(GetWindowDpi(main), 192);
}

TEST_F(LibraryLayoutWindows, LayoutMovesThePaneAndTheSearchBox) {
  HWND pane = toywin::MakeChild(main, u"LayoutTestWindow", 1007, 0, 0, 10, 10);
  HWND box = toywin::MakeChild(main, u"EDIT", 1001, 0, 0, 10, 10);
  KOVAPresetLibraryState s = AllCardsState();
  s.window = main;
  s.previewWindow = pane;
  s.searchBox = box;
  winui::SetMonitorDpi(144);  // the window does not grow with the dpi
  LayoutLibraryWindow(&s);
  EXPECT_EQ(s.dpi, 144);
  EXPECT_EQ(s.paneHeight, 251);
  RECT r{};
  GetWindowRect(pane, &r);
  MapWindowPoints(nullptr, main, reinterpret_cast<POINT*>(&r), 2);
  ExpectRect(r, 21, 84, 1083, 335, "pane window");
  GetWindowRect(box, &r);
  MapWindowPoints(nullptr, main, reinterpret_cast<POINT*>(&r), 2);
  ExpectRect(r, 693, 36, 1083, 69, "search box window");

  KOVAPresetLibraryState noWindow = AllCardsState();
  LayoutLibraryWindow(&noWindow);
  LayoutLibraryWindow(nullptr);
  EXPECT_EQ(noWindow.paneHeight, 0);
  EXPECT_EQ(noWindow.columns, 1);
}

}  // namespace
}  // namespace kova

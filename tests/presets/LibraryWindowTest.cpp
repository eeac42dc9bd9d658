// The library window's input on its own, through the stand-in: keys move the
// selection and scroll, the scroll bar, wheel and splitter, stars, buttons and
// the hover easing on timer 1. Lengths below are the 96-dpi layout of a
// 1104 x 641 client: grid 14..1090 x 430..571, 3 columns of 280 + 12, cards 80
// high + 12; 151 cards in 51 rows make 4704 pixels, so maxScroll is 4563; the
// thumb is 24 high on a 141-high track at x 1080..1086.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "LibraryWindowRig.h"
#include "platform/ae/EffectAPI.h"
#include "WinUIToyWindow.h"
#include "presets/LibraryPreviewHook.h"
#include "presets/LibraryWindow.h"
#include "presets/PresetLibraryLists.h"
#include "presets/PresetNameList.h"
#include "platform/canvas/DrawingStart.h"

namespace kova {
namespace {

int gWindowPreviewCalls = 0;
void CountWindowPreview(PF_InData*, PF_ParamDef**, KOVAPresetLibraryState* state, int preset) {
  ++gWindowPreviewCalls;
  state->previewedPreset = preset;
}

class LibraryWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    winui::ResetWindowSystem();
    ResetLibraryListsForTest();
    SetLibraryPreviewRenderer(CountWindowPreview);
    gWindowPreviewCalls = 0;
  }
  void TearDown() override {
    if (window != nullptr && IsWindow(window)) DestroyWindow(window);
    SetLibraryPreviewRenderer(nullptr);
    ResetLibraryListsForTest();
    winui::ResetWindowSystem();
  }
  // The window as the library opens it, at (400, 200), with `start` selected.
  void Open(int start) {
    ASSERT_TRUE(PrepareLibraryWindowClasses());
    state = KOVAPresetLibraryState{};
    SplitPresetNames(PresetNameList, state.names);
    state.inData = &in;
    state.params = records;
    state.selectedPreset = start;
    window = CreateWindowExW(WS_EX_DLGMODALFRAME, kLibraryWindowClass, u"KOVA Library",
                             WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 400, 200, kLibraryWindowWidth,
                             kLibraryWindowHeight, nullptr, nullptr, nullptr, &state);
    ASSERT_NE(window, nullptr);
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    RECT client{};
    GetClientRect(window, &client);
    ASSERT_EQ(client.right, 1104);
    ASSERT_EQ(client.bottom, 641);
    toywin::Pump();
  }
  test::LibraryScript Script() const { return test::LibraryScript(test::LibraryClientOrigin(400, 200)); }
  void Play(const test::LibraryScript& script) {
    script.Supply();
    toywin::Pump();
  }
  int Position() const {
    for (size_t i = 0; i < state.filteredPresets.size(); ++i)
      if (state.filteredPresets[i] == state.selectedPreset) return int(i);
    return -1;
  }

  PF_InData in{};
  PF_ParamDef* records[226]{};
  KOVAPresetLibraryState state;
  HWND window = nullptr;
};

TEST_F(LibraryWindow, CreationBuildsTheChildrenAndFocusesTheSearchBox) {
  Open(5);
  EXPECT_EQ(state.window, window);
  EXPECT_EQ(GetDlgItem(window, kLibrarySearchBoxId), state.searchBox);
  EXPECT_EQ(GetDlgItem(window, kLibraryPreviewId), state.previewWindow);
  EXPECT_EQ(GetFocus(), state.searchBox);
  EXPECT_EQ(state.filteredPresets.size(), 151u);
  EXPECT_EQ(state.columns, 3);
  EXPECT_EQ(state.selectedPreset, 5);
  EXPECT_TRUE(winui::EditShowsCueBanner(state.searchBox) == false);  // focused: the cue is hidden
  EXPECT_EQ(winui::EditFont(state.searchBox), state.searchFont);
}

// Keys, each from a start position, to the position and scroll they leave.
TEST_F(LibraryWindow, KeysMoveTheSelectionAndScrollItIntoView) {
  struct KeyCase {
    const char* name;
    int start;                 // preset selected first
    std::vector<UINT> keys;
    int position;              // list position selected after
    float scroll;
  };
  const KeyCase cases[] = {
      // 1 + 3 * 3 = 10, row 3 at 276: 276 + 80 - 141 + 12
      {"Page Down from position 1", 2, {VK_NEXT}, 10, 227.0f},
      {"Right then Down", 1, {VK_RIGHT, VK_DOWN}, 4, 43.0f},  // row 1 at 92: 92 + 80 - 141 + 12
      // row 50 at 4600: 4600 + 80 - 141 + 12
      {"End", 1, {VK_END}, 150, 4551.0f},
      {"Down on the last row", 1, {VK_END, VK_DOWN}, 150, 4551.0f},
      {"Home scrolls to the top", 1, {VK_END, VK_HOME}, 0, 0.0f},
      {"Left at the first card", 1, {VK_LEFT}, 0, 0.0f},
      {"Page Up clamps to the first", 2, {VK_NEXT, VK_PRIOR, VK_PRIOR}, 0, 0.0f},
      {"Up from row 4 back into view", 2, {VK_NEXT, VK_NEXT, VK_UP}, 16, 460.0f},  // row 5 at 460 < 503
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    Open(c.start);
    auto script = Script();
    for (UINT key : c.keys) script.Key(key);
    Play(script);
    EXPECT_EQ(Position(), c.position);
    EXPECT_FLOAT_EQ(state.scrollOffset, c.scroll);
    EXPECT_FALSE(state.done);
    DestroyWindow(window);
    window = nullptr;
  }
}

TEST_F(LibraryWindow, ScrollBarWheelAndSplitter) {
  Open(1);
  // A notch toward the user scrolls 60 down; one away scrolls back, never below 0.
  Play(Script().Wheel(300, 500, -120).Wheel(300, 500, -120).Wheel(300, 500, 120));
  EXPECT_FLOAT_EQ(state.scrollOffset, 60.0f);
  Play(Script().Wheel(300, 500, 240));
  EXPECT_FLOAT_EQ(state.scrollOffset, 0.0f);
  // Thumb dragged 39 pixels: 39 * 4563 / (141 - 24) = 1521.
  Play(Script().Move(1083, 440).Down(1083, 440).Move(1083, 479).Up(1083, 479));
  EXPECT_FLOAT_EQ(state.scrollOffset, 1521.0f);
  EXPECT_EQ(GetCapture(), nullptr);
  // A click in the track at y 500 (thumb now at 430 + 117 / 3 = 469..493):
  // (500 - 430 - 12) / 117 * 4563 = 58 * 39 = 2262.
  Play(Script().Click(1083, 500));
  EXPECT_NEAR(state.scrollOffset, 2262.0f, 0.01f);
  // The splitter at 416..430, grabbed 7 below its top, dragged to y 100:
  // 100 - 56 - 7 = 37 is raised to the least pane, 120.
  Play(Script().Move(500, 423).Down(500, 423).Move(500, 100).Up(500, 100));
  EXPECT_EQ(state.paneHeight, 120);
  EXPECT_EQ(state.splitterRect.top, 56 + 120);
  // Dragged down again by 50: 170.
  Play(Script().Down(500, 180).Move(500, 230).Up(500, 230));
  EXPECT_EQ(state.paneHeight, 170);
  // Dragged above the window's top (230 - 56 - 7 - 400 < 0): still the least
  // pane, never the default height.
  Play(Script().Down(500, 233).Move(500, -170).Up(500, -170));
  EXPECT_EQ(state.paneHeight, 120);
}

TEST_F(LibraryWindow, StarsToggleWithoutSelecting) {
  Open(5);
  // Card 0's star: 264..282 x 440..458.
  Play(Script().Click(273, 449));
  EXPECT_TRUE(IsFavoritePreset("Custom"));
  EXPECT_EQ(state.selectedPreset, 5);
  // The Favorites tab (61..142 x 23..47) shows only it; its star again empties the tab.
  Play(Script().Click(100, 35));
  EXPECT_EQ(state.activeTab, 1);
  EXPECT_EQ(state.filteredPresets, (std::vector<int32_t>{1}));
  Play(Script().Move(200, 300).Click(273, 449));
  EXPECT_FALSE(IsFavoritePreset("Custom"));
  EXPECT_TRUE(state.filteredPresets.empty());
}

TEST_F(LibraryWindow, ButtonsActOnlyWhenReleasedInside) {
  Open(3);
  // Apply (884..980 x 585..613) pressed, left, released outside: nothing.
  Play(Script().Move(930, 600).Down(930, 600).Move(600, 600).Up(600, 600));
  EXPECT_FALSE(state.done);
  EXPECT_FALSE(state.applyPressed);
  EXPECT_EQ(GetCapture(), nullptr);
  // Split (730..816 x 24..52) flips the split view.
  Play(Script().Click(770, 40));
  EXPECT_FALSE(state.splitView);
  // A card clicked is selected and previewed: position 4 at 306..586 x 522..602.
  const int before = gWindowPreviewCalls;
  Play(Script().Click(400, 560));
  EXPECT_EQ(state.selectedPreset, 5);
  EXPECT_EQ(gWindowPreviewCalls, before + 1);
  // Cancel released inside ends the window with nothing.
  Play(Script().Click(1040, 600));
  EXPECT_TRUE(state.done);
  EXPECT_FALSE(state.applied);
  EXPECT_EQ(state.selectedPreset, 0);
}

// Hovering Apply: each 16-ms tick moves the amount by k = 1 - e^(-14 * 0.016)
// = 1 - e^(-0.224) of what is left, so after n ticks e^(-0.224 n) is left:
// 0.0113 after 20 ticks (320 ms), 0.0091 after 21 (336 ms), when the timer stops.
TEST_F(LibraryWindow, HoverEasingSettlesOnTheTwentyFirstTick) {
  Open(1);
  Play(Script().Move(930, 600));
  EXPECT_TRUE(state.applyHover);
  EXPECT_TRUE(state.animTimerRunning);
  Play(Script().Wait(320));
  EXPECT_TRUE(state.animTimerRunning);
  EXPECT_NEAR(state.hoverAnim[kHoverApply], 1.0 - std::exp(-0.224 * 20), 1e-4);
  Play(Script().Wait(15));
  EXPECT_TRUE(state.animTimerRunning);
  Play(Script().Wait(1));
  EXPECT_FALSE(state.animTimerRunning);
  EXPECT_NEAR(state.hoverAnim[kHoverApply], 1.0 - std::exp(-0.224 * 21), 1e-4);
  EXPECT_FLOAT_EQ(state.hoverAnim[kHoverCancel], 0.0f);
}

// The classes are registered under the process's module; a drawing layer that
// fails to start is started again at the next opening, and only once.
TEST_F(LibraryWindow, ClassesAndTheDrawingLayerStartOnce) {
  canvas::ForgetDrawingStartForTests();
  const int startsBefore = canvas::DrawingLayerStartCount();
  canvas::FailNextDrawingStarts(1);
  ASSERT_TRUE(PrepareLibraryWindowClasses());
  EXPECT_FALSE(canvas::DrawingLayerStarted());
  ASSERT_TRUE(PrepareLibraryWindowClasses());
  ASSERT_TRUE(PrepareLibraryWindowClasses());
  EXPECT_EQ(canvas::DrawingLayerStartCount(), startsBefore + 1);
  struct ClassCase {
    const char16_t* name;
    UINT style;
  };
  for (const ClassCase& c : {ClassCase{kLibraryWindowClass, CS_DBLCLKS},
                             ClassCase{kLibraryPreviewClass, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS}}) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    ASSERT_TRUE(GetClassInfoExW(GetModuleHandleW(nullptr), c.name, &wc));
    EXPECT_EQ(wc.style, c.style);
    EXPECT_EQ(wc.hCursor, LoadCursorW(nullptr, IDC_ARROW));
    EXPECT_EQ(wc.hbrBackground, GetSysColorBrush(COLOR_BTNFACE));
  }
}

TEST_F(LibraryWindow, TickWithoutStateOrWindowDoesNothing) {
  KOVAPresetLibraryState alone;
  EXPECT_FALSE(TickHoverAnimation(nullptr, reinterpret_cast<HWND>(1)));
  EXPECT_FALSE(TickHoverAnimation(&alone, nullptr));
}

}  // namespace
}  // namespace kova

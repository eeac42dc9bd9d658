// The main window's answers on the stand-in: its paint lands on the screen in
// one piece and validates the window, a client larger than a canvas can be
// draws nothing and says so, and the search box is coloured as the window
// answers it, with one brush for the whole process.
#include <gtest/gtest.h>

#include "WinUIToyWindow.h"
#include "presets/LibraryWindowPaint.h"
#include "presets/PresetLibraryLayout.h"
#include "presets/PresetLibraryModel.h"
#include "presets/PresetNameList.h"

namespace kova {
namespace {

canvas::Status gLastMessagePaint = canvas::Status::Ok;

LRESULT MessageLibraryProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto* s = reinterpret_cast<const KOVAPresetLibraryState*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (message == WM_PAINT) {
    gLastMessagePaint = PaintLibraryWindowMessage(window, s);
    return 0;
  }
  if (message == WM_CTLCOLOREDIT) return reinterpret_cast<LRESULT>(LibrarySearchBoxColours(reinterpret_cast<HDC>(wParam)));
  return DefWindowProcW(window, message, wParam, lParam);
}

class LibraryWindowMessage : public ::testing::Test {
 protected:
  void SetUp() override {
    toywin::StartToyWorld();
    toywin::RegisterToyClass(u"MessageLibrary", CS_DBLCLKS, MessageLibraryProc);
    SplitPresetNames(PresetNameList, s.names);
    BuildLibraryModel(&s);
    FilterLibraryPresetsWithQuery(&s, "");
  }
  void TearDown() override { winui::ResetWindowSystem(); }
  HWND Open(int width, int height) {
    HWND w = toywin::MakeTopLevel(u"MessageLibrary", 0, 0, width, height, WS_POPUP | WS_CLIPCHILDREN);
    SetWindowLongPtrW(w, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&s));
    ComputeLibraryLayout(&s, 96, width, height);
    return w;
  }
  KOVAPresetLibraryState s;
};

TEST_F(LibraryWindowMessage, ThePaintLandsOnTheScreenAndValidatesTheWindow) {
  HWND w = Open(1104, 641);
  gLastMessagePaint = canvas::Status::Failed;
  toywin::Pump();
  EXPECT_EQ(gLastMessagePaint, canvas::Status::Ok);
  EXPECT_FALSE(GetUpdateRect(w, nullptr, FALSE));
  // Right of the preview pane's frame (columns 13..1090): grey 20 above the
  // header line (grey 40, one row at y = 56), grey 18 below; the bottom-right
  // corner of the whole client is painted too.
  const struct {
    int x, y;
    COLORREF want;
  } probes[] = {{2, 2, RGB(20, 20, 20)},   {1098, 55, RGB(20, 20, 20)},    {1098, 56, RGB(40, 40, 40)},
                {1098, 57, RGB(18, 18, 18)}, {1103, 640, RGB(18, 18, 18)}};
  for (const auto& p : probes) EXPECT_EQ(winui::ScreenPixel(w, p.x, p.y), p.want) << p.x << ", " << p.y;
}

TEST_F(LibraryWindowMessage, AClientTooLargeForACanvasDrawsNothingAndSaysSo) {
  HWND w = Open(40000, 300);
  toywin::Pump();
  EXPECT_EQ(gLastMessagePaint, canvas::Status::NotReady);
  EXPECT_FALSE(GetUpdateRect(w, nullptr, FALSE));  // validated all the same
  EXPECT_EQ(winui::ScreenPixel(w, 2, 2), CLR_INVALID);
}

TEST_F(LibraryWindowMessage, TheSearchBoxIsColouredAsTheWindowAnswersWithOneBrush) {
  HWND w = Open(1104, 641);
  HWND first = toywin::MakeChild(w, u"EDIT", 1001, 700, 14, 240, 26);
  HWND second = toywin::MakeChild(w, u"EDIT", 1002, 700, 60, 240, 26);
  const size_t objects = winui::LiveDrawingObjectCount();
  toywin::Pump();
  for (HWND edit : {first, second}) {
    const winui::EditColours c = winui::EditLastColours(edit);
    EXPECT_TRUE(c.asked);
    EXPECT_EQ(c.backgroundMode, TRANSPARENT);
    EXPECT_EQ(c.text, RGB(220, 220, 220));
    EXPECT_EQ(c.background, RGB(30, 30, 30));
    EXPECT_EQ(winui::ScreenPixel(edit, 0, 0), RGB(30, 30, 30));
  }
  EXPECT_EQ(winui::EditLastColours(first).brush, winui::EditLastColours(second).brush);
  // The brush is made at most once in the process: no new object per request.
  EXPECT_LE(winui::LiveDrawingObjectCount(), objects + 1);
  InvalidateRect(first, nullptr, TRUE);
  toywin::Pump();
  EXPECT_LE(winui::LiveDrawingObjectCount(), objects + 1);
}

}  // namespace
}  // namespace kova

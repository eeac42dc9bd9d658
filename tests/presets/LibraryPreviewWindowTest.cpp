// The preview pane as a window, driven through the stand-in with the user's
// input list: its paint on the screen, the wheel zoom about the cursor, the
// right-drag pan with the mouse captured, the double-click reset and the
// cancelled drag.
#include <gtest/gtest.h>

#include <algorithm>

#include "WinUIToyWindow.h"
#include "presets/LibraryPreviewWindow.h"

namespace kova {
namespace {

using winui::InputEvent;
using PaneInput = InputEvent::Kind;

// The pane of the 96-dpi layout, 1076 x 360, at (20, 30) of a frameless
// parent at the screen's origin: client (x, y) is screen (x + 20, y + 30).
constexpr int kPaneLeft = 20;
constexpr int kPaneTop = 30;
constexpr COLORREF kRenderColour = RGB(0, 0, 200);
constexpr COLORREF kSourceColour = RGB(200, 0, 0);
constexpr COLORREF kPaneBackground = RGB(18, 18, 18);

KOVALibraryImage UniformPaneImage(int w, int h, COLORREF c) {
  KOVALibraryImage image;
  image.width = w;
  image.height = h;
  image.pixels.resize(size_t(w) * h * 4);
  for (size_t i = 0; i < image.pixels.size(); i += 4) {
    image.pixels[i] = uint8_t(c >> 16);
    image.pixels[i + 1] = uint8_t(c >> 8);
    image.pixels[i + 2] = uint8_t(c);
    image.pixels[i + 3] = 255;
  }
  return image;
}

class LibraryPreviewWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    toywin::StartToyWorld();
    toywin::RegisterToyClass(u"KOVAPresetLibraryPreview", CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, LibraryPreviewProc);
    state.processedImage = UniformPaneImage(960, 540, kRenderColour);
    state.sourceImage = UniformPaneImage(960, 540, kSourceColour);
    parent = toywin::MakeTopLevel(u"Toy", 0, 0, 1200, 500, WS_POPUP | WS_CLIPCHILDREN);
    pane = CreateWindowExW(0, u"KOVAPresetLibraryPreview", u"", WS_CHILD | WS_VISIBLE, kPaneLeft, kPaneTop, 1076, 360,
                           parent, reinterpret_cast<HMENU>(uintptr_t(1007)), nullptr, &state);
    toywin::Pump();
  }
  void TearDown() override { winui::ResetWindowSystem(); }
  void Input(const std::vector<InputEvent>& events) {
    winui::SupplyInput(events);
    toywin::Pump();
  }
  static InputEvent At(PaneInput kind, int x, int y) { return InputEvent::Button(kind, x + kPaneLeft, y + kPaneTop); }
  static InputEvent MoveTo(int x, int y) { return InputEvent::Move(x + kPaneLeft, y + kPaneTop); }
  static InputEvent WheelOver(int x, int y, int delta) {
    return InputEvent::WheelAt(x + kPaneLeft, y + kPaneTop, delta);
  }
  KOVAPresetLibraryState state;
  HWND parent = nullptr;
  HWND pane = nullptr;
};

TEST_F(LibraryPreviewWindow, PaintsTheSplitTheWholeRenderAndNoSignalOnTheScreen) {
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(GetWindowLongPtrW(pane, GWLP_USERDATA), reinterpret_cast<LONG_PTR>(&state));
  // 640 x 360 at x = 218: the source in columns 218..537, the render in 538..857.
  const struct {
    bool split;
    COLORREF left, right;
  } views[] = {{true, kSourceColour, kRenderColour}, {false, kRenderColour, kRenderColour}};
  for (const auto& v : views) {
    state.splitView = v.split;
    InvalidateRect(pane, nullptr, FALSE);
    toywin::Pump();
    const struct {
      int x, y;
      COLORREF want;
    } probes[] = {{217, 180, kPaneBackground}, {219, 0, v.left},    {300, 180, v.left}, {536, 359, v.left},
                  {540, 180, v.right},         {856, 359, v.right}, {858, 180, kPaneBackground},
                  {1075, 0, kPaneBackground}};
    for (const auto& p : probes)
      EXPECT_EQ(winui::ScreenPixel(pane, p.x, p.y), p.want) << "split " << v.split << " at " << p.x << ", " << p.y;
  }

  // Nothing to show: "NO SIGNAL" in grey 60 on the background, nothing brighter.
  state.processedImage = KOVALibraryImage{};
  InvalidateRect(pane, nullptr, FALSE);
  toywin::Pump();
  int brightest = 0;
  for (int y = 150; y < 210; ++y)
    for (int x = 400; x < 680; ++x) brightest = std::max(brightest, int(winui::ScreenPixel(pane, x, y) & 255));
  EXPECT_EQ(brightest, 60);
  EXPECT_EQ(winui::ScreenPixel(pane, 0, 0), kPaneBackground);
  // The wheel is then ignored, and not passed on to the parent.
  Input({WheelOver(300, 100, 120)});
  EXPECT_EQ(state.zoom, 1.0);
  EXPECT_TRUE(toywin::Got(parent, WM_MOUSEWHEEL).empty());
}

TEST_F(LibraryPreviewWindow, TheWheelZoomsAboutTheCursorAndHalfANotchDoesNothing) {
  Input({WheelOver(300, 100, 60)});
  EXPECT_EQ(state.zoom, 1.0);
  Input({WheelOver(300, 100, 360)});
  // 1.12 cubed; fit 2/3, so the scale goes from 2/3 to 0.936618667 and the
  // image point (123, 150) under the cursor stays at (300, 100): panX =
  // 300 - 123 * 0.936618667 - (1076 - 899.15392) / 2 = 96.372864, panY =
  // 100 - 150 * 0.936618667 - (360 - 505.774080) / 2 = 32.39424.
  EXPECT_NEAR(state.zoom, 1.404928, 1e-12);
  EXPECT_NEAR(state.panX, 96.372864, 1e-9);
  EXPECT_NEAR(state.panY, 32.39424, 1e-9);
  // The pane repainted: the image now reaches from x = 88.42 + 96.37 to past the pane.
  EXPECT_EQ(winui::ScreenPixel(pane, 184, 100), kPaneBackground);
  EXPECT_EQ(winui::ScreenPixel(pane, 186, 100), kSourceColour);
}

TEST_F(LibraryPreviewWindow, ARightDragPansWithoutLimitWhileCapturedAndADoubleClickResets) {
  Input({At(PaneInput::RightDown, 500, 200), MoveTo(530, 180)});
  EXPECT_EQ(GetCapture(), pane);
  EXPECT_TRUE(state.rightDragging);
  EXPECT_EQ(state.panX, 30.0);
  EXPECT_EQ(state.panY, -20.0);
  // Far outside the pane and its parent: the captured pane still follows.
  Input({MoveTo(1280, 450)});
  EXPECT_EQ(state.panX, 780.0);
  EXPECT_EQ(state.panY, 250.0);
  Input({At(PaneInput::RightUp, 1280, 450), MoveTo(0, 0)});
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_FALSE(state.rightDragging);
  EXPECT_EQ(state.panX, 780.0);  // a move after the release pans nothing
  // The image moved to (998, 250): the background where it was, its left
  // (source) half in the pane's bottom-right corner.
  EXPECT_EQ(winui::ScreenPixel(pane, 300, 180), kPaneBackground);
  EXPECT_EQ(winui::ScreenPixel(pane, 997, 300), kPaneBackground);
  EXPECT_EQ(winui::ScreenPixel(pane, 1000, 300), kSourceColour);

  state.zoom = 3.0;
  Input({At(PaneInput::LeftDown, 100, 100), At(PaneInput::LeftUp, 100, 100), At(PaneInput::LeftDown, 101, 100),
         At(PaneInput::LeftUp, 101, 100)});
  EXPECT_EQ(state.zoom, 1.0);
  EXPECT_EQ(state.panX, 0.0);
  EXPECT_EQ(state.panY, 0.0);
  EXPECT_EQ(winui::ScreenPixel(pane, 300, 180), kSourceColour);
}

TEST_F(LibraryPreviewWindow, ACancelledModeEndsTheDragAndAFarPanDrawsNothing) {
  Input({At(PaneInput::RightDown, 500, 200), MoveTo(510, 200)});
  ASSERT_EQ(GetCapture(), pane);
  EnableWindow(pane, FALSE);  // the system cancels the pane's mode first
  EXPECT_FALSE(state.rightDragging);
  EXPECT_EQ(GetCapture(), nullptr);
  EnableWindow(pane, TRUE);
  Input({MoveTo(700, 300), At(PaneInput::RightUp, 700, 300)});
  EXPECT_EQ(state.panX, 10.0);

  // Pans of 2^31 either way: the image lies far outside and nothing overflows.
  for (double far : {2147483648.0, -2147483648.0}) {
    state.panX = far;
    state.panY = -far;
    InvalidateRect(pane, nullptr, FALSE);
    toywin::Pump();
    EXPECT_EQ(winui::ScreenPixel(pane, 538, 180), kPaneBackground) << far;
  }
}

}  // namespace
}  // namespace kova

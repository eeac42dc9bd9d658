/*
 * Feeds scripted mouse, wheel, key, resize and close events into a simulated window system and
 * checks which window receives which message, and with what parameters. Tests queue events with
 * SupplyInput, drain them with Pump, then read the shared message log through Got. Since that log
 * keeps growing until it is cleared, a count covers everything since the last clear, not just the
 * latest Pump.
 */
#include <gtest/gtest.h>

#include <vector>

#include "WinUIToyWindow.h"

namespace kova {
namespace {

using toywin::Got;
using winui::InputEvent;
using Kind = InputEvent::Kind;

class WinInputRouting : public ::testing::Test {
 protected:
  void SetUp() override {
    toywin::StartToyWorld();
    // Client area from (108, 131) to (392, 292) on the screen.
    main = toywin::MakeTopLevel(u"Toy", 100, 100, 300, 200);
    // A child at client (20, 30) to (120, 90): screen (128, 161) to (228, 221).
    child = toywin::MakeChild(main, u"Toy", 7, 20, 30, 100, 60);
    // Drops what creating the two windows logged, so a test counts only the messages it causes
    // itself.
    toywin::Log().clear();
  }
  void TearDown() override { winui::ResetWindowSystem(); }
  HWND main = nullptr;
  HWND child = nullptr;
};

TEST_F(WinInputRouting, MouseGoesToTheWindowUnderTheCursorInClientCoordinates) {
  // The child's client origin is screen (128, 161), so (130, 165) arrives as (2, 4). The second
  // point misses the child and is measured from main's origin (108, 131): (300, 250) becomes (192,
  // 119).
  winui::SupplyInput({InputEvent::Move(130, 165), InputEvent::Move(300, 250), InputEvent::Move(50, 50)});
  toywin::Pump();
  const auto onChild = Got(child, WM_MOUSEMOVE);
  const auto onMain = Got(main, WM_MOUSEMOVE);
  ASSERT_EQ(onChild.size(), 1u);
  EXPECT_EQ(GET_X_LPARAM(onChild[0].lParam), 2);
  EXPECT_EQ(GET_Y_LPARAM(onChild[0].lParam), 4);
  ASSERT_EQ(onMain.size(), 1u);  // the move outside every window goes nowhere
  EXPECT_EQ(GET_X_LPARAM(onMain[0].lParam), 192);
  EXPECT_EQ(GET_Y_LPARAM(onMain[0].lParam), 119);
  EXPECT_EQ(Got(child, WM_SETCURSOR).size(), 1u);
}

TEST_F(WinInputRouting, CaptureKeepsTheMouseOutsideWithNegativeCoordinates) {
  SetCapture(child);
  // The press lies outside both windows and the move lies over main, yet the capture sends all
  // three events to the child. The press arrives as (-78, -101), so the coordinates must be read
  // as signed: LOWORD would turn -78 into 65458.
  winui::SupplyInput({InputEvent::Button(Kind::LeftDown, 50, 60), InputEvent::Move(300, 250),
                      InputEvent::Button(Kind::LeftUp, 0, 0)});
  toywin::Pump();
  const auto down = Got(child, WM_LBUTTONDOWN);
  ASSERT_EQ(down.size(), 1u);
  EXPECT_EQ(GET_X_LPARAM(down[0].lParam), 50 - 128);
  EXPECT_EQ(GET_Y_LPARAM(down[0].lParam), 60 - 161);
  EXPECT_EQ(down[0].wParam & MK_LBUTTON, MK_LBUTTON);
  const auto up = Got(child, WM_LBUTTONUP);
  ASSERT_EQ(up.size(), 1u);
  EXPECT_EQ(GET_X_LPARAM(up[0].lParam), -128);
  // The button flags describe the state after the event, so the release no longer carries its own
  // button.
  EXPECT_EQ(up[0].wParam & MK_LBUTTON, 0u);
  EXPECT_EQ(Got(child, WM_MOUSEMOVE).size(), 1u);
  EXPECT_TRUE(Got(main, WM_MOUSEMOVE).empty());
  ReleaseCapture();
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(Got(child, WM_CAPTURECHANGED).size(), 1u);
}

TEST_F(WinInputRouting, DoubleClicksOnlyForClassesThatAskWithinTimeAndReach) {
  HWND plain = toywin::MakeTopLevel(u"PlainToy", 600, 100, 300, 200);
  // The pause in milliseconds before the second press, that press's offset from the first, and
  // whether a class that asks for double clicks gets one. The limits are inclusive: 500 ms and 2
  // pixels still pair, 501 ms or 3 pixels on either axis do not.
  struct Case {
    DWORD pause;
    int dx, dy;
    bool twice;
  };
  const Case cases[] = {
      {0, 0, 0, true},   {500, 0, 0, true},  {501, 0, 0, false}, {0, 2, -2, true},
      {0, 3, 0, false},  {0, 0, 3, false},
  };
  for (const Case& c : cases) {
    for (HWND w : {child, plain}) {
      SCOPED_TRACE(testing::Message() << c.pause << " ms, " << c.dx << "," << c.dy << (w == plain ? " plain" : ""));
      toywin::Log().clear();
      const int x = w == child ? 150 : 700, y = 180;
      // The 1000 ms before the first press exceeds the 500 ms limit, so it cannot pair with the
      // last click of the previous round.
      winui::SupplyInput({InputEvent::Button(Kind::LeftDown, x, y, 1000), InputEvent::Button(Kind::LeftUp, x, y),
                          InputEvent::Button(Kind::LeftDown, x + c.dx, y + c.dy, c.pause),
                          InputEvent::Button(Kind::LeftUp, x + c.dx, y + c.dy)});
      toywin::Pump();
      const bool expectTwice = c.twice && w == child;
      EXPECT_EQ(Got(w, WM_LBUTTONDBLCLK).size(), expectTwice ? 1u : 0u);
      // A double click replaces the second down message instead of following it, leaving one down
      // rather than two.
      EXPECT_EQ(Got(w, WM_LBUTTONDOWN).size(), expectTwice ? 1u : 2u);
    }
  }
  // A third quick click starts over: down, double-click, down.
  toywin::Log().clear();
  winui::SupplyInput({InputEvent::Button(Kind::LeftDown, 150, 180, 1000), InputEvent::Button(Kind::LeftDown, 150, 180),
                      InputEvent::Button(Kind::LeftDown, 150, 180)});
  toywin::Pump();
  EXPECT_EQ(Got(child, WM_LBUTTONDOWN).size(), 2u);
  EXPECT_EQ(Got(child, WM_LBUTTONDBLCLK).size(), 1u);
}

TEST_F(WinInputRouting, WheelGoesUnderTheCursorAndUpToTheParentWhenUnhandled) {
  HWND other = toywin::MakeTopLevel(u"Toy", 600, 100, 300, 200);
  SetFocus(other);  // the focus does not matter to the wheel
  winui::SupplyInput({InputEvent::WheelAt(150, 180, -120)});
  toywin::Pump();
  const auto onChild = Got(child, WM_MOUSEWHEEL);
  const auto onMain = Got(main, WM_MOUSEWHEEL);
  ASSERT_EQ(onChild.size(), 1u);
  ASSERT_EQ(onMain.size(), 1u);  // passed up by the default procedure
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(onMain[0].wParam), -120);
  // Unlike mouse moves, the wheel keeps screen coordinates on its way up; in main's client
  // coordinates this point would be (42, 49).
  EXPECT_EQ(GET_X_LPARAM(onMain[0].lParam), 150);  // screen coordinates
  EXPECT_EQ(GET_Y_LPARAM(onMain[0].lParam), 180);
  EXPECT_TRUE(Got(other, WM_MOUSEWHEEL).empty());

  toywin::Log().clear();
  toywin::Handled().insert(WM_MOUSEWHEEL);  // a window that uses its wheel keeps it
  winui::SupplyInput({InputEvent::WheelAt(150, 180, 60)});
  toywin::Pump();
  EXPECT_EQ(Got(child, WM_MOUSEWHEEL).size(), 1u);
  EXPECT_TRUE(Got(main, WM_MOUSEWHEEL).empty());
}

TEST_F(WinInputRouting, KeysGoToTheFocusWithTheirCharactersThroughTranslate) {
  SetFocus(child);
  EXPECT_EQ(Got(child, WM_SETFOCUS).size(), 1u);
  // The key code and the typed character travel separately: WM_KEYDOWN carries 'A', while WM_CHAR
  // carries the lower-case 'a'.
  winui::SupplyInput({InputEvent::Key(Kind::KeyDown, 'A', u'a'), InputEvent::Key(Kind::KeyUp, 'A'),
                      InputEvent::Key(Kind::KeyDown, VK_LEFT)});
  toywin::Pump();
  const auto downs = Got(child, WM_KEYDOWN);
  ASSERT_EQ(downs.size(), 2u);
  EXPECT_EQ(downs[0].wParam, WPARAM('A'));
  EXPECT_EQ(downs[1].wParam, WPARAM(VK_LEFT));
  const auto chars = Got(child, WM_CHAR);
  ASSERT_EQ(chars.size(), 1u);  // the arrow types nothing
  EXPECT_EQ(chars[0].wParam, WPARAM(u'a'));
  EXPECT_EQ(Got(child, WM_KEYUP).size(), 1u);
  EXPECT_TRUE(Got(main, WM_KEYDOWN).empty());

  SetFocus(nullptr);
  // Cleared only after the focus is dropped, because losing it sends the child a message of its
  // own and the check below wants the whole log empty.
  toywin::Log().clear();
  winui::SupplyInput({InputEvent::Key(Kind::KeyDown, VK_RETURN, u'\r')});
  toywin::Pump();
  EXPECT_TRUE(toywin::Log().empty());  // no focus: the key goes nowhere
}

TEST_F(WinInputRouting, MouseLeaveComesOnceAfterTracking) {
  winui::SupplyInput({InputEvent::Move(150, 180)});
  toywin::Pump();
  TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, child, 0};
  ASSERT_TRUE(TrackMouseEvent(&track));
  // The cursor leaves the child twice here, but the first leave uses up the request, so the second
  // goes unreported.
  winui::SupplyInput({InputEvent::Move(160, 190), InputEvent::Move(300, 250), InputEvent::Move(150, 180),
                      InputEvent::Move(300, 250)});
  toywin::Pump();
  EXPECT_EQ(Got(child, WM_MOUSELEAVE).size(), 1u);  // one leave per tracking request
  EXPECT_TRUE(Got(main, WM_MOUSELEAVE).empty());
  // Asked while the cursor is already elsewhere: at once.
  TrackMouseEvent(&track);
  toywin::Pump();
  EXPECT_EQ(Got(child, WM_MOUSELEAVE).size(), 2u);
}

TEST_F(WinInputRouting, DisabledWindowsGetNoInputAndResizeAndCloseArrive) {
  // Only main is disabled, yet the press over its child is dropped too, and so is the request to
  // close main.
  EnableWindow(main, FALSE);
  winui::SupplyInput({InputEvent::Button(Kind::LeftDown, 150, 180), InputEvent::CloseWindow(main)});
  toywin::Pump();
  EXPECT_TRUE(Got(child, WM_LBUTTONDOWN).empty());
  EXPECT_TRUE(IsWindow(main));
  EnableWindow(main, TRUE);
  winui::SupplyInput({InputEvent::ResizeTo(main, 800, 600)});
  toywin::Pump();
  const auto sizes = Got(main, WM_SIZE);
  ASSERT_FALSE(sizes.empty());
  // The resize sets the outer size, while WM_SIZE reports the client area. The frame takes 8
  // pixels left, right and below and 31 above: 800 - 16 = 784 and 600 - 39 = 561.
  EXPECT_EQ(LOWORD(uintptr_t(sizes.back().lParam)), 784);
  EXPECT_EQ(HIWORD(uintptr_t(sizes.back().lParam)), 561);
  winui::SupplyInput({InputEvent::CloseWindow(main)});
  toywin::Pump();
  // The log was not cleared in this test, so a count of one also proves that the close sent while
  // main was disabled never arrived.
  EXPECT_EQ(Got(main, WM_CLOSE).size(), 1u);
  EXPECT_FALSE(IsWindow(main));  // the default procedure's close destroys
  EXPECT_FALSE(IsWindow(child));
}

}  // namespace
}  // namespace kova

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "WinUIToyWindow.h"

namespace kova {
namespace {

using toywin::Got;
using winui::InputEvent;

class WinMessageQueue : public ::testing::Test {
 protected:
  void SetUp() override { toywin::StartToyWorld(); }
  void TearDown() override { winui::ResetWindowSystem(); }
};

// Reads messages without dispatching paints' and timers' work away: each is
// dispatched so the default procedure validates the paint.
std::vector<UINT> ReadQueueOrder(BOOL* last) {
  std::vector<UINT> order;
  MSG msg{};
  while ((*last = GetMessageW(&msg, nullptr, 0, 0)) > 0) {
    order.push_back(msg.message);
    DispatchMessageW(&msg);
  }
  return order;
}

TEST_F(WinMessageQueue, PostedThenInputThenPaintThenTimerThenFailure) {
  HWND w = toywin::MakeTopLevel(u"Toy", 100, 100, 300, 200);  // visible: a paint is pending
  SetTimer(w, 1, 16, nullptr);
  winui::AdvanceClock(16);  // the timer is due, yet waits for the input
  PostMessageW(w, WM_USER + 5, 1, 2);
  winui::SupplyInput({InputEvent::Move(150, 180), InputEvent::Move(160, 180)});
  BOOL last = 0;
  const std::vector<UINT> order = ReadQueueOrder(&last);
  EXPECT_EQ(order, (std::vector<UINT>{WM_USER + 5, WM_MOUSEMOVE, WM_MOUSEMOVE, WM_PAINT, WM_TIMER}));
  EXPECT_EQ(last, -1);  // input used up, nothing pending, the clock still
}

TEST_F(WinMessageQueue, QuitReadsAsZeroAfterThePostedMessages) {
  HWND w = toywin::MakeTopLevel(u"Toy", 0, 0, 200, 200);
  PostMessageW(w, WM_USER, 0, 0);
  PostQuitMessage(7);
  MSG msg{};
  EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), TRUE);
  EXPECT_EQ(msg.message, WM_USER);
  EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), FALSE);
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 7u);
}

TEST_F(WinMessageQueue, TimersFollowTheVirtualClockOnly) {
  HWND w = toywin::MakeTopLevel(u"Toy", 0, 0, 200, 200);
  SetTimer(w, 1, 16, nullptr);
  EXPECT_EQ(toywin::Pump(), -1);
  EXPECT_TRUE(Got(w, WM_TIMER).empty());  // no time passed
  winui::SupplyInput({InputEvent::Pause(15), InputEvent::Pause(1)});
  toywin::Pump();
  EXPECT_EQ(Got(w, WM_TIMER).size(), 1u);  // due at 16, not at 15
  EXPECT_EQ(GetTickCount(), 16u);
  winui::SupplyInput({InputEvent::Pause(100)});
  toywin::Pump();
  EXPECT_EQ(Got(w, WM_TIMER).size(), 2u);  // late timers come once
  KillTimer(w, 1);
  winui::SupplyInput({InputEvent::Pause(100)});
  toywin::Pump();
  EXPECT_EQ(Got(w, WM_TIMER).size(), 2u);
}

// An idle wait of 50 ms with a 16-ms timer started at 0: ticks at 16, 32 and
// 48, each read at its own time, then the clock ends at 50 and the key after
// the wait comes. A paint pending comes before the first tick.
TEST_F(WinMessageQueue, AnIdleWaitFiresEachTimerDueOnTheWay) {
  HWND w = toywin::MakeTopLevel(u"Toy", 0, 0, 200, 200);
  SetFocus(w);
  SetTimer(w, 1, 16, nullptr);
  toywin::Pump();
  toywin::Log().clear();
  InvalidateRect(w, nullptr, FALSE);
  winui::SupplyInput({InputEvent::IdleWait(50), InputEvent::Key(InputEvent::Kind::KeyDown, VK_RETURN)});
  std::vector<DWORD> tickTimes;
  std::vector<UINT> order;
  MSG msg{};
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == WM_TIMER) tickTimes.push_back(GetTickCount());
    if (msg.message == WM_TIMER || msg.message == WM_PAINT || msg.message == WM_KEYDOWN) order.push_back(msg.message);
    DispatchMessageW(&msg);
  }
  EXPECT_EQ(tickTimes, (std::vector<DWORD>{16, 32, 48}));
  EXPECT_EQ(order, (std::vector<UINT>{WM_PAINT, WM_TIMER, WM_TIMER, WM_TIMER, WM_KEYDOWN}));
  EXPECT_EQ(GetTickCount(), 50u);
}

// Items in the active window's client pixels, a quit and a host's step.
TEST_F(WinMessageQueue, ActiveClientItemsQuitAndCalls) {
  HWND w = toywin::MakeTopLevel(u"Toy", 100, 50, 300, 200);
  SetForegroundWindow(w);
  toywin::Pump();
  POINT origin{0, 0};
  ClientToScreen(w, &origin);
  InputEvent move = InputEvent::Move(10, 20);
  move.activeClient = true;
  InputEvent resize = InputEvent::ResizeTo(nullptr, 250, 150);
  resize.activeClient = true;
  bool called = false;
  toywin::Log().clear();
  winui::SupplyInput({move, resize, InputEvent::CallAfterPaints([&] { called = true; }), InputEvent::QuitWith(4)});
  EXPECT_EQ(toywin::Pump(), FALSE);
  const auto moves = Got(w, WM_MOUSEMOVE);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(GET_X_LPARAM(moves[0].lParam), 10);
  EXPECT_EQ(GET_Y_LPARAM(moves[0].lParam), 20);
  POINT cursor{};
  GetCursorPos(&cursor);
  EXPECT_EQ(cursor.x, origin.x + 10);
  EXPECT_EQ(cursor.y, origin.y + 20);
  RECT client{};
  GetClientRect(w, &client);
  EXPECT_EQ(client.right, 250);
  EXPECT_EQ(client.bottom, 150);
  EXPECT_TRUE(called);
}

TEST_F(WinMessageQueue, PaintsOnlyShownInvalidWindowsAndOnce) {
  HWND shown = toywin::MakeTopLevel(u"Toy", 0, 0, 200, 200);
  HWND hidden = CreateWindowExW(0, u"Toy", u"", WS_OVERLAPPEDWINDOW, 0, 0, 200, 200, nullptr, nullptr, nullptr,
                                nullptr);
  InvalidateRect(hidden, nullptr, TRUE);
  toywin::Pump();
  EXPECT_EQ(Got(shown, WM_PAINT).size(), 1u);
  EXPECT_EQ(Got(shown, WM_ERASEBKGND).size(), 1u);
  EXPECT_TRUE(Got(hidden, WM_PAINT).empty());
  // Two invalidations before the queue is idle: one paint of their union.
  RECT a{10, 10, 20, 20}, b{50, 5, 60, 15};
  InvalidateRect(shown, &a, FALSE);
  InvalidateRect(shown, &b, FALSE);
  RECT update{};
  EXPECT_TRUE(GetUpdateRect(shown, &update, FALSE));
  EXPECT_EQ(update.left, 10);
  EXPECT_EQ(update.top, 5);
  EXPECT_EQ(update.right, 60);
  EXPECT_EQ(update.bottom, 20);
  toywin::Pump();
  EXPECT_EQ(Got(shown, WM_PAINT).size(), 2u);
  EXPECT_EQ(Got(shown, WM_ERASEBKGND).size(), 1u);  // not asked to erase
  EXPECT_FALSE(GetUpdateRect(shown, &update, FALSE));
}

TEST_F(WinMessageQueue, SentMessagesRunAtOncePostedOnesWait) {
  HWND w = toywin::MakeTopLevel(u"Toy", 0, 0, 200, 200);
  toywin::Log().clear();
  SendMessageW(w, WM_USER + 1, 0, 0);
  PostMessageW(w, WM_USER + 2, 0, 0);
  ASSERT_EQ(toywin::Log().size(), 1u);
  EXPECT_EQ(toywin::Log()[0].message, WM_USER + 1u);
  EXPECT_FALSE(PostMessageW(reinterpret_cast<HWND>(uintptr_t(0x1234)), WM_USER, 0, 0));
  EXPECT_EQ(SendMessageW(nullptr, WM_USER, 0, 0), 0);
  EXPECT_EQ(GetMessageW(nullptr, nullptr, 0, 0), -1);
}

TEST_F(WinMessageQueue, EachThreadReadsOnlyItsOwnWindowsMessages) {
  HWND theirs = nullptr;
  std::thread maker([&theirs] { theirs = toywin::MakeTopLevel(u"Toy", 0, 0, 100, 100, WS_OVERLAPPEDWINDOW); });
  maker.join();
  ASSERT_NE(theirs, nullptr);
  HWND mine = CreateWindowExW(0, u"Toy", u"", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                              nullptr);
  PostMessageW(theirs, WM_USER + 1, 0, 0);
  PostMessageW(mine, WM_USER + 2, 0, 0);
  MSG msg{};
  EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), TRUE);
  EXPECT_EQ(msg.message, WM_USER + 2u);
  EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), -1);  // the other thread's message and paint stay there
  std::vector<UINT> read;
  std::thread reader([&read] {
    MSG m{};
    while (GetMessageW(&m, nullptr, 0, 0) > 0) {
      read.push_back(m.message);
      DispatchMessageW(&m);
    }
  });
  reader.join();
  EXPECT_EQ(read, (std::vector<UINT>{WM_USER + 1, WM_PAINT}));
}

}  // namespace
}  // namespace kova

/*
 * Exercises a simulated window system through ordinary Win32 calls: frame sizes, creation and
 * ownership, enabling, capture, activation, stacking, subclassing and DPI lookup. The fixture
 * starts a toy world for each test and registers one extra class whose procedure insists on a
 * creation parameter. Tests create windows, call the API on them, then check the returned values,
 * the messages Got has recorded for a handle, or the state the winui functions report. Those
 * records are read even after a window is destroyed, which is how the teardown messages are
 * checked.
 */
#include <gtest/gtest.h>

#include <vector>

#include "WinUIToyWindow.h"

namespace kova {
namespace {

using toywin::Got;

void* gCreateParamSeen = nullptr;

// Stores the creation parameter in the global and in the window's user data while CreateWindowExW
// is still running, so a test can compare both with what it passed. A result of -1 from WM_CREATE
// makes the creation fail and the caller gets null.
LRESULT CreationProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    gCreateParamSeen = cs->lpCreateParams;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    return cs->lpCreateParams == nullptr ? -1 : 0;  // refuses to be made without one
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

class WinWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    toywin::StartToyWorld();
    // A fatal failure here keeps the test body from running, so no test meets a missing class.
    ASSERT_NE(toywin::RegisterToyClass(u"NeedsParam", 0, CreationProc), 0);
    EXPECT_EQ(toywin::RegisterToyClass(u"NEEDSPARAM", 0, CreationProc), 0);  // once per name, in any case
  }
  void TearDown() override { winui::ResetWindowSystem(); }
};

TEST_F(WinWindows, OverlappedFrameIsTheSameAtEveryDpi) {
  // The frame takes 8 pixels at the left, right and bottom and 31 at the top, whichever DPI is
  // set: 1120 - 16 = 1104 and 680 - 39 = 641. The client origin is therefore at 400 + 8 and 200 +
  // 31.
  for (int dpi : {96, 120, 144, 192}) {
    winui::SetMonitorDpi(dpi);
    HWND w = CreateWindowExW(WS_EX_DLGMODALFRAME, u"Toy", u"KOVA Library", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 400,
                             200, 1120, 680, nullptr, nullptr, nullptr, nullptr);
    RECT client{}, outer{};
    GetClientRect(w, &client);
    GetWindowRect(w, &outer);
    EXPECT_EQ(client.right, 1104) << dpi;
    EXPECT_EQ(client.bottom, 641) << dpi;
    EXPECT_EQ(outer.left, 400);
    EXPECT_EQ(outer.bottom, 880);
    POINT origin{0, 0};
    ClientToScreen(w, &origin);
    EXPECT_EQ(origin.x, 408);
    EXPECT_EQ(origin.y, 231);
    EXPECT_EQ(GetDpiForWindow(w), UINT(dpi));
    DestroyWindow(w);
  }
  // The reverse sum, from client size to outer size. The rectangle starts at 0, so its left and
  // top turn negative and the size must be taken as a difference.
  RECT r{0, 0, 1104, 641};
  AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, FALSE, 0);
  EXPECT_EQ(r.right - r.left, 1120);
  EXPECT_EQ(r.bottom - r.top, 680);
  // A plain child has neither border nor caption, so nothing is added.
  RECT child{0, 0, 50, 50};
  AdjustWindowRectEx(&child, WS_CHILD, FALSE, 0);
  EXPECT_EQ(child.right, 50);
}

TEST_F(WinWindows, CreationParameterUserDataIdsOwnerAndRefusal) {
  int record = 0;
  HWND owner = toywin::MakeTopLevel(u"Toy", 0, 0, 200, 200);
  // For a window without WS_CHILD the parent argument names an owner, which is why GW_OWNER finds
  // it below.
  HWND w = CreateWindowExW(0, u"NeedsParam", u"title", WS_OVERLAPPEDWINDOW, 10, 10, 300, 200, owner, nullptr,
                           nullptr, &record);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(gCreateParamSeen, &record);
  EXPECT_EQ(GetWindowLongPtrW(w, GWLP_USERDATA), reinterpret_cast<LONG_PTR>(&record));
  EXPECT_EQ(GetWindow(w, GW_OWNER), owner);
  EXPECT_EQ(GetWindowTextLengthW(w), 5);
  HWND child = toywin::MakeChild(w, u"Toy", 1007, 0, 0, 10, 10);
  EXPECT_EQ(GetDlgItem(w, 1007), child);
  EXPECT_EQ(GetDlgCtrlID(child), 1007);
  EXPECT_EQ(GetParent(child), w);

  // Three creations must fail: no creation parameter, an unknown class, and a child without a
  // parent. The unchanged count shows that even the first, which got as far as WM_CREATE, leaves
  // no window behind.
  const size_t live = winui::LiveWindowCount();
  EXPECT_EQ(CreateWindowExW(0, u"NeedsParam", u"", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                            nullptr),
            nullptr);
  EXPECT_EQ(CreateWindowExW(0, u"NoSuchClass", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(CreateWindowExW(0, u"Toy", u"", WS_CHILD, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(winui::LiveWindowCount(), live);

  // The owner's end takes the owned window and its children with it.
  DestroyWindow(owner);
  EXPECT_FALSE(IsWindow(w));
  EXPECT_FALSE(IsWindow(child));
  EXPECT_EQ(winui::LiveWindowCount(), 0u);
  EXPECT_EQ(Got(child, WM_DESTROY).size(), 1u);
  // The user data held the address of record before; a dead handle reads as 0.
  EXPECT_EQ(GetWindowLongPtrW(w, GWLP_USERDATA), 0);
}

TEST_F(WinWindows, EnableForegroundActiveTopmostAndZOrderRecords) {
  HWND a = toywin::MakeTopLevel(u"Toy", 0, 0, 300, 300);
  HWND b = toywin::MakeTopLevel(u"Toy", 100, 100, 300, 300);  // made later: on top
  // The windows span 0 to 300 and 100 to 400 on both axes, so this point lies in both and the hit
  // shows which is on top.
  POINT overlap{200, 200};
  EXPECT_EQ(WindowFromPoint(overlap), b);
  SetWindowPos(b, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(WindowFromPoint(overlap), a);

  // Capture is taken first so that disabling the window has something to cancel.
  SetCapture(a);
  EXPECT_FALSE(EnableWindow(a, FALSE));  // was enabled
  EXPECT_FALSE(IsWindowEnabled(a));
  EXPECT_EQ(Got(a, WM_CANCELMODE).size(), 1u);
  EXPECT_EQ(GetCapture(), nullptr);  // the default procedure's cancel releases it
  EXPECT_TRUE(EnableWindow(a, TRUE));  // was disabled
  EXPECT_EQ(Got(a, WM_ENABLE).size(), 2u);

  SetForegroundWindow(b);
  EXPECT_EQ(GetForegroundWindow(), b);
  EXPECT_EQ(GetActiveWindow(), b);
  EXPECT_EQ(GetFocus(), b);  // activation gives the window the focus
  EXPECT_EQ(SetActiveWindow(a), b);
  EXPECT_EQ(GetActiveWindow(), a);

  SetWindowPos(b, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(WindowFromPoint(overlap), b);
  SetWindowPos(b, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  const std::vector<winui::TopmostCall> calls = winui::TopmostCalls();
  // Two entries, although SetWindowPos ran three times: the earlier HWND_BOTTOM call is not
  // listed.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].insertAfter, HWND_TOPMOST);
  EXPECT_EQ(calls[1].insertAfter, HWND_NOTOPMOST);
  EXPECT_EQ(calls[1].flags, SWP_NOMOVE | SWP_NOSIZE);
  RECT r{};
  GetWindowRect(b, &r);
  EXPECT_EQ(r.left, 100);  // neither call moved or sized it
  EXPECT_EQ(r.right, 400);

  HCURSOR sizing = LoadCursorW(nullptr, IDC_SIZENS);
  EXPECT_NE(sizing, LoadCursorW(nullptr, IDC_ARROW));
  SetCursor(sizing);
  EXPECT_EQ(winui::CurrentCursor(), sizing);
  RECT area{};
  winui::SetWorkArea(RECT{0, 0, 2560, 1400});
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0));
  EXPECT_EQ(area.right, 2560);
  EXPECT_EQ(area.bottom, 1400);
}

TEST_F(WinWindows, SubclassingKeepsThePreviousProcedureAndCloseDestroys) {
  HWND w = toywin::MakeTopLevel(u"Toy", 0, 0, 100, 100);
  // The lambda must be free of captures to convert to a WNDPROC, so what it uses needs static
  // storage. Both are set again on entry because statics outlive a run of the test.
  static int gSubclassCalls = 0;
  static WNDPROC gToyPrevious = nullptr;
  gSubclassCalls = 0;
  gToyPrevious = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
      w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        ++gSubclassCalls;
        return CallWindowProcW(gToyPrevious, h, m, wp, lp);
      })));
  EXPECT_EQ(gToyPrevious, &toywin::ToyProc);
  SendMessageW(w, WM_USER, 0, 0);
  // Counted before WM_CLOSE, whose follow-up messages pass through the lambda too.
  EXPECT_EQ(gSubclassCalls, 1);
  EXPECT_EQ(Got(w, WM_USER).size(), 1u);
  SendMessageW(w, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(w));
  EXPECT_EQ(Got(w, WM_NCDESTROY).size(), 1u);
}

TEST_F(WinWindows, DpiLookupByNameAndItsSwitch) {
  HWND w = toywin::MakeTopLevel(u"Toy", 0, 0, 100, 100);
  using DpiFn = UINT (*)(HWND);
  HMODULE user32 = GetModuleHandleW(u"USER32.DLL");
  ASSERT_NE(user32, nullptr);
  auto found = reinterpret_cast<DpiFn>(GetProcAddress(user32, "GetDpiForWindow"));
  ASSERT_NE(found, nullptr);
  // Set after the window was made, so the answer follows the monitor's present DPI.
  winui::SetMonitorDpi(144);
  EXPECT_EQ(found(w), 144u);
  EXPECT_EQ(found(nullptr), 0u);
  winui::HideGetDpiForWindow(true);
  EXPECT_EQ(GetProcAddress(user32, "GetDpiForWindow"), nullptr);
  EXPECT_EQ(GetProcAddress(user32, "NoSuchFunction"), nullptr);
  EXPECT_EQ(GetModuleHandleW(u"gdiplus.dll"), nullptr);
  HDC dc = GetDC(w);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 144);
  EXPECT_EQ(ReleaseDC(w, dc), 1);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 0);  // released
}

}  // namespace
}  // namespace kova

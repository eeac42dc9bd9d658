/*
 * Drives an EDIT child window with made-up input and checks its text, caret, notifications and
 * colours. Keys are queued first and take effect when Pump runs, so checks on typed text follow a
 * Pump. They reach the focused edit through SubclassedEditProc, which hands Enter to the parent
 * and the rest to the saved procedure. What the parent received is read back through Got, and
 * TearDown resets the window system between tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WinUIToyWindow.h"

namespace kova {
namespace {

using toywin::Got;
using winui::InputEvent;
using Kind = InputEvent::Kind;

constexpr int kEditTestId = 1001;
// Kept at file scope because a window procedure is a plain function and cannot carry state; SetUp
// fills it.
WNDPROC gEditPreviousProc = nullptr;

// The way a window keeps its own keys out of a search box: Enter goes to the
// parent and is swallowed; everything else to the box's own procedure.
LRESULT SubclassedEditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN && wParam == VK_RETURN) {
    SendMessageW(GetParent(window), message, wParam, lParam);
    return 0;
  }
  return CallWindowProcW(gEditPreviousProc, window, message, wParam, lParam);
}

std::u16string EditText(HWND edit) {
  char16_t buffer[64] = {};
  GetWindowTextW(edit, buffer, 64);
  return buffer;
}

// With no selection, start and end are equal, so end is the caret.
DWORD EditCaret(HWND edit) {
  DWORD start = 0, end = 0;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return end;
}

class WinEditControl : public ::testing::Test {
 protected:
  void SetUp() override {
    toywin::StartToyWorld();
    parent = toywin::MakeTopLevel(u"Toy", 0, 0, 400, 300);
    edit = toywin::MakeChild(parent, u"EDIT", kEditTestId, 10, 10, 200, 22);
    // The swap returns the old procedure, which the new one needs for the messages it passes on.
    gEditPreviousProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclassedEditProc)));
    SetFocus(edit);
    toywin::Log().clear();
  }
  void TearDown() override { winui::ResetWindowSystem(); }
  // Counts since the log was last cleared. An edit notifies its parent by WM_COMMAND, with its id
  // in the low word of wParam, the code in the high word and its handle in lParam.
  size_t Changes() {
    size_t n = 0;
    for (const auto& r : Got(parent, WM_COMMAND))
      if (LOWORD(r.wParam) == kEditTestId && HIWORD(r.wParam) == EN_CHANGE &&
          r.lParam == reinterpret_cast<LPARAM>(edit))
        ++n;
    return n;
  }
  HWND parent = nullptr;
  HWND edit = nullptr;
};

TEST_F(WinEditControl, SubclassedEditTypesEditsNotifiesAndForwardsEnter) {
  ASSERT_NE(gEditPreviousProc, nullptr);
  struct Step {
    std::vector<InputEvent> keys;
    std::u16string text;
    DWORD caret;
    size_t changes;  // change notifications so far
  };
  auto key = [](UINT vk, char16_t c = 0) {
    return std::vector<InputEvent>{InputEvent::Key(Kind::KeyDown, vk, c), InputEvent::Key(Kind::KeyUp, vk)};
  };
  // Each row goes on from the state the row above left, so their order matters. After "abc" the
  // caret is at 3, two Lefts put it at 1, and Backspace then erases the 'a': "bc", caret 0, fourth
  // change.
  const Step steps[] = {
      {{}, u"", 0, 0},
      {key('A', u'a'), u"a", 1, 1},
      {key('B', u'b'), u"ab", 2, 2},
      {key('C', u'c'), u"abc", 3, 3},
      {key(VK_LEFT), u"abc", 2, 3},
      {key(VK_LEFT), u"abc", 1, 3},
      {key(VK_BACK, 0x08), u"bc", 0, 4},
      {key(VK_BACK, 0x08), u"bc", 0, 4},  // nothing before the caret
      {key(VK_END), u"bc", 2, 4},
      {key(VK_DELETE), u"bc", 2, 4},      // nothing after it
      {key(VK_HOME), u"bc", 0, 4},
      {key(VK_DELETE), u"c", 0, 5},
      {key(VK_RIGHT), u"c", 1, 5},
      {key(VK_RETURN, u'\r'), u"c", 1, 5},  // forwarded, no character typed
      {key(VK_ESCAPE, 0x1B), u"c", 1, 5},
  };
  for (const Step& s : steps) {
    winui::SupplyInput(s.keys);
    toywin::Pump();
    EXPECT_EQ(EditText(edit), s.text);
    EXPECT_EQ(EditCaret(edit), s.caret);
    EXPECT_EQ(Changes(), s.changes);
  }
  // A single key-down at the parent shows that the other keys stayed with the edit.
  const auto forwarded = Got(parent, WM_KEYDOWN);
  ASSERT_EQ(forwarded.size(), 1u);
  EXPECT_EQ(forwarded[0].wParam, WPARAM(VK_RETURN));
}

// The text is three UTF-16 units, an x and a pair. Left from 3 has to land on 1, since 2 is inside
// the pair.
TEST_F(WinEditControl, SurrogatePairsMoveAndEraseWhole) {
  winui::TypeText(u"x\xD83D\xDCFA");
  toywin::Pump();
  EXPECT_EQ(EditText(edit), u"x\xD83D\xDCFA");
  winui::SupplyInput({InputEvent::Key(Kind::KeyDown, VK_LEFT)});
  toywin::Pump();
  EXPECT_EQ(EditCaret(edit), 1u);
  // End comes first, because Backspace at 1 would erase the x instead of the pair.
  winui::SupplyInput({InputEvent::Key(Kind::KeyDown, VK_END), InputEvent::Key(Kind::KeyDown, VK_BACK, 0x08)});
  toywin::Pump();
  EXPECT_EQ(EditText(edit), u"x");
}

TEST_F(WinEditControl, CueBannerFontAndColoursAskedOfTheParent) {
  SendMessageW(edit, EM_SETCUEBANNER, FALSE, reinterpret_cast<LPARAM>(u"Search presets"));
  char16_t cue[32] = {};
  EXPECT_TRUE(SendMessageW(edit, EM_GETCUEBANNER, reinterpret_cast<WPARAM>(cue), 32));
  EXPECT_EQ(std::u16string(cue), u"Search presets");
  EXPECT_FALSE(winui::EditShowsCueBanner(edit));  // hidden while focused
  SetFocus(parent);
  EXPECT_TRUE(winui::EditShowsCueBanner(edit));
  SetWindowTextW(edit, u"crt");
  EXPECT_FALSE(winui::EditShowsCueBanner(edit));  // text stands in its place
  EXPECT_EQ(Changes(), 1u);                       // setting the text notifies too

  // The font and the brush made below add two to this count; more would mean that setting the font
  // or painting left an object behind.
  const size_t objectsBefore = winui::LiveDrawingObjectCount();
  HFONT font = CreateFontW(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_DONTCARE, u"Segoe UI");
  SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(edit, WM_GETFONT, 0, 0)), font);

  // The parent answers the colour request on the device context it is given.
  static HBRUSH answered = nullptr;
  answered = CreateSolidBrush(RGB(30, 30, 30));
  // The lambda has to convert to a plain WNDPROC, so it captures nothing and reaches the brush
  // through a static.
  toywin::RegisterToyClass(u"ColourParent", 0, [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m != WM_CTLCOLOREDIT) return DefWindowProcW(w, m, wp, lp);
    HDC dc = reinterpret_cast<HDC>(wp);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(220, 220, 220));
    SetBkColor(dc, RGB(30, 30, 30));
    return reinterpret_cast<LRESULT>(answered);
  });
  HWND colourParent = toywin::MakeTopLevel(u"ColourParent", 0, 0, 300, 100);
  HWND colouredEdit = toywin::MakeChild(colourParent, u"EDIT", 5, 0, 0, 100, 20);
  EXPECT_FALSE(winui::EditLastColours(colouredEdit).asked);
  toywin::Pump();  // the edit paints
  const winui::EditColours c = winui::EditLastColours(colouredEdit);
  EXPECT_TRUE(c.asked);
  EXPECT_EQ(c.text, RGB(220, 220, 220));
  // 30 is 0x1E, once each in the blue, green and red bytes.
  EXPECT_EQ(c.background, 0x001E1E1Eu);
  EXPECT_EQ(c.backgroundMode, TRANSPARENT);
  EXPECT_EQ(c.brush, answered);
  EXPECT_EQ(winui::LiveDrawingObjectCount(), objectsBefore + 2);
  DeleteObject(font);
  DeleteObject(answered);
  EXPECT_EQ(winui::LiveDrawingObjectCount(), objectsBefore);
}

}  // namespace
}  // namespace kova

// The system's single-line "EDIT" control: its text and caret, typed
// characters, Backspace, Delete, the arrows, Home and End, the change
// notification to its parent, the cue banner, its font, and its paint in the
// colours it asks of its parent.
#include <algorithm>

#include "platform/winui/WinSystem.h"

using namespace kova::winui::detail;

namespace {

constexpr size_t kEditTextLimit = 30000;  // the control's default limit on typed text

// The caret is an index in UTF-16 units from 0 to text.size(). Whatever replaces or shortens the
// text must keep it in that range, because the insert and erase calls below use it unchecked.
struct EditData {
  std::u16string text;
  size_t caret = 0;
  std::u16string cue;
  bool cueWhenFocused = false;
  bool focused = false;
  HFONT font = nullptr;
  // Filled in at each paint and read back through EditLastColours.
  kova::winui::EditColours colours;
};

// Entries are added at WM_NCCREATE and erased at WM_NCDESTROY. The map is allocated and not freed,
// so it stays usable while other statics are being destroyed at exit.
std::map<HWND, EditData>& Edits() {
  static auto* edits = new std::map<HWND, EditData>();
  return *edits;
}

bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Caret steps never stop between the two halves of a surrogate pair.
size_t StepLeft(const std::u16string& t, size_t at) {
  if (at == 0) return 0;
  --at;
  // With "a" and one surrogate pair (3 units), a caret at 3 drops to 2, finds a low half with its
  // high half before it, and lands on 1.
  if (at > 0 && IsLow(t[at]) && IsHigh(t[at - 1])) --at;
  return at;
}

size_t StepRight(const std::u16string& t, size_t at) {
  if (at >= t.size()) return t.size();
  ++at;
  if (at < t.size() && IsLow(t[at]) && IsHigh(t[at - 1])) ++at;
  return at;
}

// Callers run this after Edit has returned, so Edit's hold on the lock has ended before the
// parent's handler runs. That handler may query the control and sees the new text.
void NotifyChange(HWND edit) {
  InvalidateRect(edit, nullptr, TRUE);
  HWND parent = GetParent(edit);
  if (parent != nullptr)
    SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(edit), EN_CHANGE), reinterpret_cast<LPARAM>(edit));
}

// Runs `change` on the control's data under the lock; true when the text changed.
template <typename Change>
bool Edit(HWND edit, Change change) {
  // An unknown window answers false without running the change. Callbacks that only read, or that
  // change something other than the text, also answer false, often as "assignment, false" through
  // the comma operator.
  Hold hold(Sys().lock);
  auto it = Edits().find(edit);
  return it != Edits().end() && change(it->second);
}

// The control fills its client area with the brush its parent answers (the
// window colour without one), then draws its text, or its cue banner in the
// grey-text colour, in its font and the device context's colours, one line
// from a 2-pixel margin, centred vertically.
constexpr LONG kEditMargin = 2;

// State is copied out in short locked steps, and the parent's message and the drawing happen
// between them with no hold from here.
void PaintEdit(HWND edit) {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(edit, &ps);
  HWND parent = GetParent(edit);
  LRESULT brush = parent != nullptr ? SendMessageW(parent, WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
                                                   reinterpret_cast<LPARAM>(edit))
                                    : 0;
  // Read after the parent has answered, since its handler may set the text and background colours
  // on this device context. Reading earlier would miss them.
  const DeviceContextColours c = ColoursOf(dc);
  std::u16string text;
  HFONT font = nullptr;
  Edit(edit, [&](EditData& d) {
    d.colours = kova::winui::EditColours{true, c.text, c.background, c.backgroundMode, reinterpret_cast<HBRUSH>(brush)};
    font = d.font;
    text = d.text;
    return false;
  });
  const bool cue = kova::winui::EditShowsCueBanner(edit);
  if (cue) Edit(edit, [&](EditData& d) { return text = d.cue, false; });
  RECT client{};
  GetClientRect(edit, &client);
  FillRect(dc, &client, brush != 0 ? reinterpret_cast<HBRUSH>(brush) : GetSysColorBrush(COLOR_WINDOW));
  if (!text.empty()) {
    // The grey is set after the colours were recorded, so EditLastColours still reports the
    // parent's choice while a cue is showing.
    if (cue) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    SelectObject(dc, font);
    RECT line{client.left + kEditMargin, client.top, client.right - kEditMargin, client.bottom};
    // DT_NOPREFIX draws an ampersand as typed instead of underlining the next character.
    DrawTextW(dc, text.c_str(), int(text.size()), &line, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  EndPaint(edit, &ps);
}

}  // namespace

namespace kova::winui::detail {

// Windows that outlive this call count as unknown: Edit answers false for them and their text
// reads as empty.
void ResetEditControls() { Edits().clear(); }

LRESULT EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE: {
      const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      Hold hold(Sys().lock);
      // The indexing creates the entry that later messages look up with find. The initial text
      // leaves the caret at 0 and sends no EN_CHANGE.
      EditData& d = Edits()[window];
      if (cs != nullptr && cs->lpszName != nullptr && !IsAtom(cs->lpszName)) d.text = cs->lpszName;
      return TRUE;
    }
    case WM_NCDESTROY: {
      Hold hold(Sys().lock);
      Edits().erase(window);
      return 0;
    }
    case WM_SETTEXT: {
      const auto* text = reinterpret_cast<LPCWSTR>(lParam);
      // The callback answers true even for identical text, so each successful set notifies the
      // parent. The typing limit does not apply here, and a null pointer clears the text.
      if (!Edit(window, [&](EditData& d) {
            d.text = text != nullptr ? std::u16string(text) : std::u16string();
            d.caret = 0;
            return true;
          }))
        return FALSE;
      NotifyChange(window);
      return TRUE;
    }
    case WM_GETTEXTLENGTH: {
      size_t n = 0;
      Edit(window, [&](EditData& d) { return n = d.text.size(), false; });
      return LRESULT(n);
    }
    case WM_GETTEXT: {
      auto* buffer = reinterpret_cast<LPWSTR>(lParam);
      if (buffer == nullptr || wParam == 0) return 0;
      size_t n = 0;
      Edit(window, [&](EditData& d) {
        // wParam counts the terminator: a buffer of 5 given a 7-unit text receives 4 units and
        // then the zero.
        n = std::min(d.text.size(), size_t(wParam) - 1);
        d.text.copy(buffer, n);
        return false;
      });
      buffer[n] = 0;
      return LRESULT(n);
    }
    case WM_CHAR: {
      const auto c = char16_t(wParam);
      const bool changed = Edit(window, [&](EditData& d) {
        if (c == 0x08) {
          if (d.caret == 0) return false;
          // Backspace removes a whole surrogate pair: with the caret at 3 after "a" and a pair,
          // from is 1, two units go and the caret becomes 1.
          const size_t from = StepLeft(d.text, d.caret);
          d.text.erase(from, d.caret - from);
          d.caret = from;
          return true;
        }
        // Backspace is handled above, so it still works at the limit. Other control characters,
        // such as Tab and Enter, are dropped. A character outside the basic plane arrives as two
        // messages, each inserting one half.
        if (c < 0x20 || d.text.size() >= kEditTextLimit) return false;
        d.text.insert(d.caret, 1, c);
        ++d.caret;
        return true;
      });
      if (changed) NotifyChange(window);
      return 0;
    }
    // Only Delete can answer true. Caret moves neither notify the parent nor repaint, as the caret
    // is not drawn.
    case WM_KEYDOWN: {
      const bool changed = Edit(window, [&](EditData& d) {
        switch (wParam) {
          case VK_DELETE: {
            if (d.caret >= d.text.size()) return false;
            d.text.erase(d.caret, StepRight(d.text, d.caret) - d.caret);
            return true;
          }
          case VK_LEFT: d.caret = StepLeft(d.text, d.caret); return false;
          case VK_RIGHT: d.caret = StepRight(d.text, d.caret); return false;
          case VK_HOME: d.caret = 0; return false;
          case VK_END: d.caret = d.text.size(); return false;
          default: return false;
        }
      });
      if (changed) NotifyChange(window);
      return 0;
    }
    case WM_SETFONT:
      Edit(window, [&](EditData& d) { return d.font = reinterpret_cast<HFONT>(wParam), false; });
      // The low word of lParam is the caller's redraw flag; without it the new font shows at the
      // next paint.
      if (LOWORD(uintptr_t(lParam)) != 0) InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_GETFONT: {
      HFONT font = nullptr;
      Edit(window, [&](EditData& d) { return font = d.font, false; });
      return reinterpret_cast<LRESULT>(font);
    }
    case EM_SETCUEBANNER: {
      const auto* text = reinterpret_cast<LPCWSTR>(lParam);
      Edit(window, [&](EditData& d) {
        d.cue = text != nullptr ? std::u16string(text) : std::u16string();
        // A nonzero wParam keeps the cue visible in an empty control that has the focus.
        d.cueWhenFocused = wParam != 0;
        return false;
      });
      InvalidateRect(window, nullptr, TRUE);
      return TRUE;
    }
    case EM_GETCUEBANNER: {
      auto* buffer = reinterpret_cast<LPWSTR>(wParam);
      if (buffer == nullptr || lParam <= 0) return FALSE;
      Edit(window, [&](EditData& d) {
        const size_t n = std::min(d.cue.size(), size_t(lParam) - 1);
        d.cue.copy(buffer, n);
        buffer[n] = 0;
        return false;
      });
      return TRUE;
    }
    case EM_GETSEL: {
      size_t caret = 0;
      Edit(window, [&](EditData& d) { return caret = d.caret, false; });
      // Either pointer may be null. Start and end are both the caret, so a caret at 3 also returns
      // 3 in each 16-bit half of the result.
      if (wParam != 0) *reinterpret_cast<DWORD*>(wParam) = DWORD(caret);
      if (lParam != 0) *reinterpret_cast<DWORD*>(lParam) = DWORD(caret);
      return MAKELPARAM(int(caret), int(caret));
    }
    case EM_SETSEL:
      // No selection is kept: the caret goes to the end of the asked range.
      Edit(window, [&](EditData& d) {
        const auto end = intptr_t(lParam);
        // With 5 units of text, an end of -1 or 99 puts the caret at 5 and an end of 2 puts it at
        // 2. The start in wParam is ignored.
        d.caret = (end < 0 || size_t(end) > d.text.size()) ? d.text.size() : size_t(end);
        return false;
      });
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      Edit(window, [&](EditData& d) { return d.focused = message == WM_SETFOCUS, false; });
      // Gaining or losing the focus can hide or reveal the cue banner, so the control is
      // repainted.
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_LBUTTONDOWN:
      SetFocus(window);
      return 0;
    case WM_PAINT:
      PaintEdit(window);
      return 0;
    case WM_ERASEBKGND:
      // Nonzero reports the background as handled; PaintEdit fills the whole client area itself.
      return 1;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace kova::winui::detail

namespace kova::winui {

// Takes the lock itself through Edit. An empty control with a cue shows it when unfocused, and
// when focused only if cueWhenFocused was set.
bool EditShowsCueBanner(HWND edit) {
  bool shows = false;
  Edit(edit, [&](EditData& d) { return shows = d.text.empty() && !d.cue.empty() && (!d.focused || d.cueWhenFocused), false; });
  return shows;
}

// Before the first paint, or for an unknown window, this is a default-constructed EditColours.
EditColours EditLastColours(HWND edit) {
  EditColours c;
  Edit(edit, [&](EditData& d) { return c = d.colours, false; });
  return c;
}

HFONT EditFont(HWND edit) {
  HFONT font = nullptr;
  Edit(edit, [&](EditData& d) { return font = d.font, false; });
  return font;
}

}  // namespace kova::winui

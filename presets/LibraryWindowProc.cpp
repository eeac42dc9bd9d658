// The library window's procedure (creation, layout, keys, mouse, wheel, timer,
// close) and the search box's subclass, which hands the navigation keys to it.
#include <algorithm>

#include "presets/LibraryWindow.h"
#include "presets/LibraryWindowPaint.h"
#include "presets/PresetLibraryLayout.h"
#include "presets/PresetLibraryModel.h"

namespace kova {
namespace {

// In pixels at 96 dpi; at 144 dpi the font is made 21 high. The minus sign where it is used asks
// for the character height rather than the cell height.
constexpr int kSearchFontHeight = 14;

// Serves both the main window and the search box, which carry the same state pointer in their user
// data. It is null until that has been stored.
KOVAPresetLibraryState* StateOf(HWND window) {
  return reinterpret_cast<KOVAPresetLibraryState*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

// The right and bottom edges lie outside, so neighbours that share an edge never both hit: a span
// from 10 to 20 takes 10 and 19 but not 20. A rectangle without size is never hit.
bool LibraryHit(const RECT& r, int x, int y) {
  return r.right > r.left && r.bottom > r.top && x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// A null part means the whole client area. No erase is asked for, because the buffered paint
// covers everything.
void Repaint(HWND window, const RECT* part) { InvalidateRect(window, part, FALSE); }

int TabAt(const KOVAPresetLibraryState& s, int x, int y) {
  for (int tab = 0; tab < kLibraryTabCount; ++tab)
    if (LibraryHit(s.tabRects[tab], x, y)) return tab;
  return -1;
}

// The order matters: the dpi is needed for the font, the model must be built before it is
// filtered, and the layout runs once the list and the child windows exist. The children start with
// no size and get their place from the layout.
void CreateLibraryChildren(HWND window, KOVAPresetLibraryState& s) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  s.dpi = GetWindowDpi(window);
  s.searchFont = CreateFontW(-MulDiv(kSearchFontHeight, s.dpi, 96), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                             u"Segoe UI");
  BuildLibraryModel(&s);
  s.previewWindow = CreateWindowExW(0, kLibraryPreviewClass, u"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, window,
                                    reinterpret_cast<HMENU>(intptr_t(kLibraryPreviewId)), instance, &s);
  s.searchBox = CreateWindowExW(0, u"EDIT", u"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, 0, 0, window,
                                reinterpret_cast<HMENU>(intptr_t(kLibrarySearchBoxId)), instance, nullptr);
  if (s.searchBox != nullptr) {
    SendMessageW(s.searchBox, WM_SETFONT, reinterpret_cast<WPARAM>(s.searchFont), TRUE);
    SendMessageW(s.searchBox, EM_SETCUEBANNER, FALSE, reinterpret_cast<LPARAM>(u"Search presets"));
    // The state must be in place before the procedure is swapped, as SearchEditProc finds it, and
    // through it the previous procedure, in the user data.
    SetWindowLongPtrW(s.searchBox, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&s));
    s.searchBoxPrevProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(s.searchBox, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SearchEditProc)));
  }
  FilterLibraryPresets(&s);
  LayoutLibraryWindow(&s);
  if (s.searchBox != nullptr) SetFocus(s.searchBox);
}

// Compares what lies under the pointer with the stored flags and repaints only on a change, so
// plain movement within one control costs no paint.
void TrackHover(HWND window, KOVAPresetLibraryState& s, int x, int y) {
  // A leave request is used up once it has been delivered, so each move asks again; otherwise the
  // highlight would stay after the pointer's next exit.
  TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, window, 0};
  TrackMouseEvent(&track);

  const bool overSplitter = LibraryHit(s.splitterRect, x, y);
  if (overSplitter != s.splitterHover) {
    s.splitterHover = overSplitter;
    Repaint(window, &s.splitterRect);
  }
  // Set again on each move, because the default handling of the cursor message can put the class
  // cursor back.
  if (overSplitter) SetCursor(LoadCursorW(nullptr, IDC_SIZENS));

  const bool apply = LibraryHit(s.applyRect, x, y);
  const bool cancel = LibraryHit(s.cancelRect, x, y);
  const bool split = LibraryHit(s.splitRect, x, y);
  if (apply != s.applyHover || cancel != s.cancelHover || split != s.splitHover) {
    // The flags are stored before the timer starts, since the ticks take their targets from them.
    s.applyHover = apply;
    s.cancelHover = cancel;
    s.splitHover = split;
    StartLibraryHoverAnimation(&s);
    Repaint(window, nullptr);
  }

  const int tab = TabAt(s, x, y);
  if (tab != s.hoveredTab) {
    s.hoveredTab = tab;
    Repaint(window, nullptr);
  }

  const bool thumb = LibraryHit(s.thumbRect, x, y);
  // The thumb lies on the track, so it takes precedence and the two are never lit together.
  const bool trackOver = !thumb && LibraryHit(s.trackRect, x, y);
  if (thumb != s.thumbHover || trackOver != s.trackHover) {
    s.thumbHover = thumb;
    s.trackHover = trackOver;
    StartLibraryHoverAnimation(&s);
    Repaint(window, &s.gridRect);
  }

  const int card = LibraryCardAt(&s, x, y);
  // All cards share one eased value, whose target stays 1 while the pointer goes straight from one
  // card to the next; the fade does not start over.
  if (card != s.hoveredCard) {
    s.hoveredCard = card;
    StartLibraryHoverAnimation(&s);
    Repaint(window, &s.gridRect);
  }
}

void OnMouseMove(HWND window, KOVAPresetLibraryState& s, int x, int y) {
  // The offset noted at the press keeps the grabbed spot under the pointer: with y at 300, the
  // pane's top at 50 and a grab offset of 4, the pane becomes 246 high.
  if (s.splitterDragging) {
    // A pane height of 0 or less reads as "the default" in the layout: a drag to
    // the top or beyond asks for the least pane instead.
    s.paneHeight = std::max(1, y - s.paneRect.top - s.splitterGrabOffset);
    LayoutLibraryWindow(&s);
    Repaint(window, nullptr);
    return;
  }
  if (s.thumbDragging) {
    const int gridHeight = s.gridRect.bottom - s.gridRect.top;
    const int thumbHeight = s.thumbRect.bottom - s.thumbRect.top;
    if (gridHeight > thumbHeight && thumbHeight > 0) {
      // The thumb's free travel stands for the whole scroll range: with a grid of 400, a thumb of
      // 100 and a range of 900, a move of 10 pixels scrolls by 30. Counting from the offset at the
      // press, not from the last move, avoids drift and brings the old place back when the pointer
      // returns.
      s.scrollOffset = s.thumbDragStartOffset +
                       float(y - s.thumbDragStartY) * s.maxScroll / float(gridHeight - thumbHeight);
      s.scrollOffset = std::clamp(s.scrollOffset, 0.0f, std::max(0.0f, s.maxScroll));
      LayoutLibraryWindow(&s);
      Repaint(window, &s.gridRect);
    }
    return;
  }
  TrackHover(window, s, x, y);
}

// The cards' side of a press: a star toggles, elsewhere the card is selected.
void PressCard(HWND window, KOVAPresetLibraryState& s, int x, int y) {
  const int card = LibraryCardAt(&s, x, y);
  if (card < 0) return;
  const int cols = std::max(1, s.columns);
  // Turns the position into column and row: card 9 in 4 columns is column 1 of row 2. The star is
  // tested first, so starring a card leaves the selection alone.
  const RECT star = LibraryStarRect(&s, card % cols, card / cols);
  if (LibraryHit(star, x, y)) {
    ToggleLibraryCardFavorite(&s, card);
    return;
  }
  SelectLibraryCard(&s, card);
  Repaint(window, &s.gridRect);
}

// The first part hit takes the press. Buttons and tabs only note it here and act on release, while
// the track and the cards respond at once. The mouse is captured for whatever waits for a release,
// so that it arrives even outside the window. The thumb has to be tested before the track it lies
// on.
void OnLeftDown(HWND window, KOVAPresetLibraryState& s, int x, int y) {
  if (LibraryHit(s.splitterRect, x, y)) {
    s.splitterDragging = true;
    s.splitterGrabOffset = y - s.splitterRect.top;
    SetCapture(window);
    SetCursor(LoadCursorW(nullptr, IDC_SIZENS));
    return;
  }
  if (LibraryHit(s.applyRect, x, y) || LibraryHit(s.cancelRect, x, y)) {
    const bool apply = LibraryHit(s.applyRect, x, y);
    (apply ? s.applyPressed : s.cancelPressed) = true;
    Repaint(window, apply ? &s.applyRect : &s.cancelRect);
    SetCapture(window);
    return;
  }
  if (LibraryHit(s.splitRect, x, y)) {
    s.splitPressed = true;
    Repaint(window, &s.splitRect);
    SetCapture(window);
    return;
  }
  const int tab = TabAt(s, x, y);
  if (tab >= 0) {
    s.pressedTab = tab;
    Repaint(window, &s.tabRects[tab]);
    SetCapture(window);
    return;
  }
  if (LibraryHit(s.thumbRect, x, y)) {
    s.thumbDragging = true;
    s.thumbDragStartY = y;
    s.thumbDragStartOffset = s.scrollOffset;
    SetCapture(window);
    return;
  }
  if (LibraryHit(s.trackRect, x, y) && s.maxScroll > 0.0f) {
    const int gridHeight = s.gridRect.bottom - s.gridRect.top;
    const int thumbHeight = s.thumbRect.bottom - s.thumbRect.top;
    if (gridHeight > thumbHeight && thumbHeight > 0) {
      // Centres the thumb on the click: with the grid's top at 50, a height of 400, a thumb of 100
      // and y at 250, this is (200 - 50) / 300 = 0.5, half of the scroll range. Clicks near the
      // ends fall outside 0 to 1 and are clamped.
      const float along = (float(y - s.gridRect.top) - float(thumbHeight) / 2.0f) / float(gridHeight - thumbHeight);
      s.scrollOffset = std::clamp(along, 0.0f, 1.0f) * s.maxScroll;
      LayoutLibraryWindow(&s);
      Repaint(window, &s.gridRect);
    }
    return;
  }
  PressCard(window, s, x, y);
}

// A button or tab acts only when the release is still over it, so sliding off before letting go
// calls the press off. The pressed mark is cleared in either case.
void OnLeftUp(HWND window, KOVAPresetLibraryState& s, int x, int y) {
  if (s.applyPressed) {
    s.applyPressed = false;
    ReleaseCapture();
    if (LibraryHit(s.applyRect, x, y)) ApplyLibrarySelection(&s);
    else Repaint(window, &s.applyRect);
  } else if (s.cancelPressed) {
    s.cancelPressed = false;
    ReleaseCapture();
    if (LibraryHit(s.cancelRect, x, y)) CancelLibrary(&s);
    else Repaint(window, &s.cancelRect);
  } else if (s.splitPressed) {
    s.splitPressed = false;
    ReleaseCapture();
    if (LibraryHit(s.splitRect, x, y)) {
      s.splitView = !s.splitView;
      // The preview is a window of its own and needs its own request to redraw with the new split
      // setting.
      if (s.previewWindow != nullptr) Repaint(s.previewWindow, nullptr);
    }
    Repaint(window, &s.splitRect);
  } else if (s.pressedTab >= 0) {
    // Kept in a local, because the field is reset before the tab is tested.
    const int tab = s.pressedTab;
    s.pressedTab = -1;
    ReleaseCapture();
    if (LibraryHit(s.tabRects[tab], x, y) && tab != s.activeTab) {
      s.activeTab = tab;
      FilterLibraryPresets(&s);
    } else {
      Repaint(window, nullptr);
    }
  } else if (s.thumbDragging || s.splitterDragging) {
    // Drags have already taken effect with each move, so the release only ends them.
    s.thumbDragging = false;
    s.splitterDragging = false;
    ReleaseCapture();
  }
}

// Windows sends this in place of the second press, so the first click has already gone through
// PressCard. On a star each click counts, and a double click toggles twice.
void OnLeftDoubleClick(KOVAPresetLibraryState& s, int x, int y) {
  const int card = LibraryCardAt(&s, x, y);
  if (card < 0) return;
  const int cols = std::max(1, s.columns);
  if (LibraryHit(LibraryStarRect(&s, card % cols, card / cols), x, y)) {
    ToggleLibraryCardFavorite(&s, card);
    return;
  }
  // Set directly rather than through SelectLibraryCard, which would render a preview just before
  // the window is done.
  s.selectedPreset = s.filteredPresets[size_t(card)];
  ApplyLibrarySelection(&s);
}

void OnMouseLeave(HWND window, KOVAPresetLibraryState& s) {
  // Worked out before the flags are cleared; a leave with nothing lit then costs neither timer nor
  // paint.
  const bool any = s.applyHover || s.cancelHover || s.splitHover || s.trackHover || s.thumbHover ||
                   s.splitterHover || s.hoveredCard >= 0 || s.hoveredTab >= 0 || s.pressedTab >= 0;
  s.applyHover = s.cancelHover = s.splitHover = s.trackHover = s.thumbHover = s.splitterHover = false;
  s.hoveredCard = -1;
  s.hoveredTab = -1;
  s.pressedTab = -1;
  if (!any) return;
  // Runs the eased values back down to 0, now that the targets are off.
  StartLibraryHoverAnimation(&s);
  Repaint(window, nullptr);
}

void OnWheel(HWND window, KOVAPresetLibraryState& s, int delta) {
  // One notch is WHEEL_DELTA, and finer wheels give fractions of a step. A positive delta scrolls
  // towards the top: with a step of 90, one notch takes offset 200 to 110.
  s.scrollOffset -= (float(delta) / float(WHEEL_DELTA)) * s.wheelStep;
  s.scrollOffset = std::clamp(s.scrollOffset, 0.0f, std::max(0.0f, s.maxScroll));
  LayoutLibraryWindow(&s);
  Repaint(window, &s.gridRect);
}

}  // namespace

// The state belongs to the creator, who passes it as the creation parameter and must keep it alive
// as long as the window. Messages that come before it is stored get the default handling. Closing,
// applying and cancelling only set flags in it.
LRESULT LibraryWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    auto* state = create != nullptr ? static_cast<KOVAPresetLibraryState*>(create->lpCreateParams) : nullptr;
    if (state == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    // Stored before the children are made, because creating them and giving one the focus can
    // already send messages back to this procedure.
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
    state->window = window;
    CreateLibraryChildren(window, *state);
    return 0;
  }
  KOVAPresetLibraryState* state = StateOf(window);
  if (state == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  KOVAPresetLibraryState& s = *state;
  // Signed, as a captured drag can go left of or above the client area. The values mean client
  // coordinates only for the mouse cases that use them; the wheel message carries screen
  // coordinates and ignores them.
  const int x = GET_X_LPARAM(lParam);
  const int y = GET_Y_LPARAM(lParam);
  switch (message) {
    case WM_DESTROY:
      if (s.animTimerRunning) KillTimer(window, kLibraryAnimTimer);
      s.animTimerRunning = false;
      if (s.searchFont != nullptr) DeleteObject(s.searchFont);
      s.searchFont = nullptr;
      // A window destroyed from outside ends the loop without applying.
      if (!s.applied) s.selectedPreset = 0;
      s.done = true;
      return 0;
    case WM_SIZE:
      LayoutLibraryWindow(&s);
      Repaint(window, nullptr);
      return 0;
    // Tells Windows that the background is dealt with; an erase before the buffered copy would
    // show as flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: PaintLibraryWindowMessage(window, &s); return 0;
    // Not passed on to the default handling, which would destroy the window here; the done flag
    // signals the end instead.
    case WM_CLOSE: CancelLibrary(&s); return 0;
    case WM_TIMER:
      if (wParam == kLibraryAnimTimer && TickHoverAnimation(&s, window)) Repaint(window, nullptr);
      return 0;
    case WM_COMMAND:
      if (LOWORD(wParam) == kLibrarySearchBoxId && HIWORD(wParam) == EN_CHANGE) FilterLibraryPresets(&s);
      return 0;
    case WM_CTLCOLOREDIT: return reinterpret_cast<LRESULT>(LibrarySearchBoxColours(reinterpret_cast<HDC>(wParam)));
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE) CancelLibrary(&s);
      else if (wParam == VK_RETURN) ApplyLibrarySelection(&s);
      else MoveLibrarySelection(&s, UINT(wParam));
      return 0;
    case WM_MOUSEWHEEL: OnWheel(window, s, GET_WHEEL_DELTA_WPARAM(wParam)); return 0;
    case WM_MOUSEMOVE: OnMouseMove(window, s, x, y); return 0;
    case WM_LBUTTONDOWN: OnLeftDown(window, s, x, y); return 0;
    case WM_LBUTTONUP: OnLeftUp(window, s, x, y); return 0;
    case WM_LBUTTONDBLCLK: OnLeftDoubleClick(s, x, y); return 0;
    case WM_MOUSELEAVE: OnMouseLeave(window, s); return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}

// The search box holds the focus from the start, so navigation keys arrive here first. They are
// sent on to the main window and kept from the edit control: the arrows, Home and End move the
// card selection, not the caret, while typing still filters.
LRESULT SearchEditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  KOVAPresetLibraryState* state = StateOf(window);
  if (state == nullptr || state->searchBoxPrevProc == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_KEYDOWN) {
    switch (wParam) {
      case VK_RETURN:
      case VK_ESCAPE:
      case VK_PRIOR:
      case VK_NEXT:
      case VK_END:
      case VK_HOME:
      case VK_LEFT:
      case VK_RIGHT:
      case VK_UP:
      case VK_DOWN:
        if (state->window != nullptr) SendMessageW(state->window, message, wParam, lParam);
        return 0;
      default: break;
    }
  }
  // The previous procedure must be called this way, since the stored value may be a handle rather
  // than a plain function address.
  return CallWindowProcW(state->searchBoxPrevProc, window, message, wParam, lParam);
}

}  // namespace kova

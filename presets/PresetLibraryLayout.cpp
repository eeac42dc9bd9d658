/*
 * Computes the library window's geometry and answers position questions from it.
 * LayoutLibraryWindow reads the client size and dpi, ComputeLibraryLayout stores rectangles, card
 * sizes and the scroll range in the state, and the child windows are then moved to match. The card
 * and star functions only read those stored values, so a layout must have run since the last
 * change of size, dpi or filtered list. The scroll position is read afresh on each call.
 */
#include "presets/PresetLibraryLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/base/FloatToInt.h"
#include "presets/PresetCategory.h"
#include "presets/PresetLibraryModel.h"

namespace kova {
namespace {

// Layout lengths at 96 dpi.
constexpr int kLayoutMargin = 14;
constexpr int kLayoutTabRow = 42;
constexpr int kLayoutFooter = 56;
constexpr int kLayoutGapV = 14;
constexpr int kLayoutPaneMin = 120;    // the least height of the pane and of the grid
constexpr int kLayoutPaneDefault = 360;  // not scaled
constexpr int kLayoutPaneRoomy = 420;    // not scaled
constexpr int kLayoutSearchWidth = 260;
constexpr int kLayoutSearchHeight = 22;
constexpr int kLayoutHeaderInset = 10;
constexpr int kLayoutSplitWidth = 86;
constexpr int kLayoutButtonHeight = 28;
constexpr int kLayoutFooterButtonWidth = 96;
constexpr int kLayoutCardWidth = 280;
constexpr int kLayoutCardHeight = 80;
constexpr int kLayoutCardGap = 12;
constexpr int kLayoutWheelStep = 60;
constexpr int kLayoutTrackOuter = 10;
constexpr int kLayoutTrackInner = 4;
constexpr int kLayoutThumbMin = 24;
constexpr int kLayoutTabHeight = 24;
constexpr int kLayoutTabPadding = 18;
constexpr int kLayoutTabPerChar = 7;
constexpr int kLayoutTabSpacing = 8;
constexpr int kLayoutStarSide = 18;
constexpr int kLayoutStarRight = 12;
constexpr int kLayoutStarTop = 10;
constexpr int kLayoutLargestClient = 1 << 20;

RECT MakeRect(int left, int top, int right, int bottom) { return RECT{left, top, right, bottom}; }

// The hit test and the star square both use this whole-pixel scroll position, while
// LibraryCardRect keeps the fraction.
int ScrollWhole(float scrollOffset) { return TruncFloatToInt32(scrollOffset); }

// Counts UTF-16 units, not drawn width. The constant labels stand in while the state's own
// tabLabels are not filled.
size_t TabLabelUnits(const KOVAPresetLibraryState& s, int tab) {
  if (size_t(tab) < s.tabLabels.size()) return s.tabLabels[size_t(tab)].size();
  return Utf8ToWide(LibraryTabLabels[tab]).size();
}

}  // namespace

int GetWindowDpi(HWND window) {
  if (window == nullptr) return 96;
  using DpiForWindow = UINT (*)(HWND);
  // Older Windows releases do not export this function, and a direct import would keep the module
  // from loading there.
  if (FARPROC found = GetProcAddress(GetModuleHandleW(u"user32.dll"), "GetDpiForWindow")) {
    const UINT dpi = reinterpret_cast<DpiForWindow>(found)(window);
    return dpi != 0 ? int(dpi) : 96;
  }
  HDC dc = GetDC(window);
  if (dc == nullptr) return 96;
  const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
  ReleaseDC(window, dc);
  return dpi > 0 ? dpi : 96;
}

void ComputeLibraryLayout(KOVAPresetLibraryState* state, int dpi, int clientWidth, int clientHeight) {
  if (state == nullptr) return;
  KOVAPresetLibraryState& s = *state;
  if (dpi <= 0) dpi = 96;  // as GetWindowDpi reads an answer of 0
  // MulDiv rounds to the nearest integer: 14 at 120 dpi is 17.5 and becomes 18.
  auto scaled = [dpi](int x) { return MulDiv(x, dpi, 96); };
  // A client area is never negative, and no screen is wider than 2^20 pixels:
  // the products below stay inside 32 bits.
  const int W = std::clamp(clientWidth, 0, kLayoutLargestClient);
  const int H = std::clamp(clientHeight, 0, kLayoutLargestClient);

  s.dpi = dpi;
  const int m = scaled(kLayoutMargin);
  const int tabRow = scaled(kLayoutTabRow);
  const int footer = scaled(kLayoutFooter);
  const int gapV = scaled(kLayoutGapV);
  // In a window narrower than its two margins the content width is 0, so the pane and grid never
  // get a right edge left of their left one.
  const int contentW = std::max(0, W - 2 * m);
  s.headerHeight = m + tabRow;
  // Height left for pane, gap and grid together. A client height of 800 at 96 dpi leaves 800 - 28
  // - 56 - 42 = 674; a very short window makes it negative, which the later max(0, ...) calls
  // absorb.
  const int avail = H - 2 * m - footer - tabRow;

  // The preview pane takes its height first; the grid keeps at least the
  // pane's minimum unless the window is too short for both.
  const int paneMin = scaled(kLayoutPaneMin);
  // The tallest pane that still leaves the grid its minimum: 674 - 14 - 120 = 540.
  const int room = avail - gapV - paneMin;
  int pane = 0;
  // Too short for both minimums, so the pane takes all but the gap and the grid gets nothing: with
  // 200 available, room is 66, the pane 186 and the grid 0.
  if (room < paneMin) {
    pane = std::max(0, avail - gapV);
  } else {
    int wanted = s.paneHeight;
    // A height of 0 or below asks for the default: 360 when 674 is available, leaving the grid
    // 300, but 55 percent, or 220, when 400 is.
    if (wanted <= 0) wanted = avail >= kLayoutPaneRoomy ? kLayoutPaneDefault : avail * 55 / 100;
    pane = std::min(room, std::max(wanted, paneMin));
  }
  // The result replaces the wish, so a pane squeezed by a small window stays at that height when
  // the window grows again.
  s.paneHeight = pane;

  const int paneTop = m + tabRow;
  s.paneRect = MakeRect(m, paneTop, m + contentW, paneTop + pane);
  const int gridTop = paneTop + pane + gapV;
  const int gridHeight = std::max(0, avail - pane - gapV);
  s.splitterRect = MakeRect(m, paneTop + pane, m + contentW, gridTop);
  s.gridRect = MakeRect(m, gridTop, m + contentW, gridTop + gridHeight);

  // The header is placed from the right edge inward: search box, then Split button, whose left
  // edge later limits the tabs.
  const int searchLeft = m + contentW - scaled(kLayoutSearchWidth);
  const int headerTop = m + scaled(kLayoutHeaderInset);
  s.searchRect = MakeRect(searchLeft, headerTop, searchLeft + scaled(kLayoutSearchWidth),
                          headerTop + scaled(kLayoutSearchHeight));
  const int splitLeft = searchLeft - gapV - scaled(kLayoutSplitWidth);
  s.splitRect = MakeRect(splitLeft, headerTop, splitLeft + scaled(kLayoutSplitWidth),
                         headerTop + scaled(kLayoutButtonHeight));

  const int buttonH = scaled(kLayoutButtonHeight);
  const int buttonW = scaled(kLayoutFooterButtonWidth);
  const int buttonTop = H - m - footer + (footer - buttonH) / 2;
  const int gridRight = s.gridRect.right;
  s.cancelRect = MakeRect(gridRight - buttonW, buttonTop, gridRight, buttonTop + buttonH);
  s.applyRect = MakeRect(s.cancelRect.left - gapV - buttonW, buttonTop, s.cancelRect.left - gapV, buttonTop + buttonH);

  s.cardWidth = scaled(kLayoutCardWidth);
  s.cardHeight = scaled(kLayoutCardHeight);
  s.cardGap = scaled(kLayoutCardGap);
  const int pitchX = s.cardWidth + s.cardGap;
  // n cards need only n - 1 gaps, so one gap is added before dividing: a width of 864 gives (864 +
  // 12) / 292 = 3 columns, where 864 / 292 would give 2.
  s.columns = pitchX > 0 ? std::max(1, (contentW + s.cardGap) / pitchX) : 1;
  s.wheelStep = float(scaled(kLayoutWheelStep));

  // Content height and the scroll range. Without cards there is nothing to
  // scroll, whatever the grid's height.
  const int64_t shown = int64_t(s.filteredPresets.size());
  // Rounds up so that a partly filled row counts: 7 cards in 3 columns make 3 rows, 3 * 80 + 2 *
  // 12 = 264 high. With a gap added at both ends the total is 288, so a grid 200 high scrolls by
  // 88.
  const int64_t rows = (shown + s.columns - 1) / s.columns;
  const int64_t contentH = rows > 0 ? rows * s.cardHeight + (rows - 1) * s.cardGap : 0;
  const int64_t total = rows > 0 ? contentH + 2 * int64_t(s.cardGap) : 0;
  s.maxScroll = float(std::max<int64_t>(0, total - gridHeight));
  if (!(s.scrollOffset > 0.0f)) s.scrollOffset = 0.0f;  // NaN and negatives
  // Must follow the new maxScroll: a shorter list or taller grid pulls an old position back to the
  // new end.
  s.scrollOffset = std::min(s.scrollOffset, s.maxScroll);

  s.trackRect = MakeRect(gridRight - scaled(kLayoutTrackOuter), gridTop, gridRight - scaled(kLayoutTrackInner),
                         gridTop + gridHeight);
  s.thumbRect = RECT{};
  if (s.maxScroll > 0.0f && gridHeight > 0) {
    const int64_t trackH = gridHeight;
    // The thumb's share of the track equals the visible share of the content: 200 * 200 / 288 =
    // 138, never below the minimum unless the track itself is shorter. The divisor is not 0 here,
    // because a positive maxScroll means total exceeds gridHeight.
    const int64_t thumbH = std::min(trackH, std::max<int64_t>(scaled(kLayoutThumbMin), trackH * trackH / total));
    const double fraction = double(s.scrollOffset) / double(s.maxScroll);
    const double travel = double(trackH - thumbH) * fraction;
    // Both edges are rounded from the same travel, so the thumb keeps its height while it moves.
    s.thumbRect = MakeRect(s.trackRect.left, TruncToInt32(gridTop + travel + 0.5), s.trackRect.right,
                           TruncToInt32(gridTop + travel + double(thumbH) + 0.5));
  }

  // Tabs left to right; one that would reach past the Split button is not
  // shown and leaves its place to the next.
  const int tabH = scaled(kLayoutTabHeight);
  const int tabTop = m + (tabRow - tabH) / 2;
  const int limit = s.splitRect.left - gapV;
  int x = m;
  for (int tab = 0; tab < 9; ++tab) {
    // The width is estimated from the label's length, not measured: "Favorites" takes 18 + 9 * 7 =
    // 81 at 96 dpi.
    const int64_t width = int64_t(scaled(kLayoutTabPadding)) + int64_t(scaled(kLayoutTabPerChar)) * int64_t(TabLabelUnits(s, tab));
    if (x + width > limit) {
      // Cleared explicitly, since the state may still hold this tab's rectangle from a wider
      // layout.
      s.tabRects[tab] = RECT{};
      continue;
    }
    s.tabRects[tab] = MakeRect(x, tabTop, x + int(width), tabTop + tabH);
    x += int(width) + scaled(kLayoutTabSpacing);
  }
}

void LayoutLibraryWindow(KOVAPresetLibraryState* state) {
  if (state == nullptr || state->window == nullptr) return;
  RECT client{};
  if (!GetClientRect(state->window, &client)) return;
  ComputeLibraryLayout(state, GetWindowDpi(state->window), client.right - client.left, client.bottom - client.top);
  const RECT& pane = state->paneRect;
  // Each child is optional; without it the rectangle is still stored in the state.
  if (state->previewWindow != nullptr)
    MoveWindow(state->previewWindow, pane.left, pane.top, pane.right - pane.left, pane.bottom - pane.top, TRUE);
  const RECT& search = state->searchRect;
  if (state->searchBox != nullptr)
    MoveWindow(state->searchBox, search.left, search.top, search.right - search.left, search.bottom - search.top, TRUE);
}

int LibraryCardAt(const KOVAPresetLibraryState* state, int x, int y) {
  if (state == nullptr) return -1;
  const KOVAPresetLibraryState& s = *state;
  const RECT& g = s.gridRect;
  if (x < g.left || x >= g.right || y < g.top || y >= g.bottom) return -1;
  const int64_t pitchX = int64_t(s.cardWidth) + s.cardGap;
  const int64_t pitchY = int64_t(s.cardHeight) + s.cardGap;
  // Also keeps the divisions below from dividing by 0 when no layout has set the card size.
  if (pitchX <= 0 || pitchY <= 0) return -1;
  const int64_t dx = int64_t(x) - g.left;
  const int64_t dy = int64_t(y) + ScrollWhole(s.scrollOffset) - g.top;
  if (dx < 0 || dy < 0) return -1;
  // The same formula as in ComputeLibraryLayout; the two must change together, or clicks would
  // land on the wrong card.
  const int64_t columns = std::max<int64_t>(1, (int64_t(g.right - g.left) + s.cardGap) / pitchX);
  const int64_t c = dx / pitchX;
  const int64_t r = dy / pitchY;
  // A remainder at or past the card's size lies in the gap. With 3 columns, dx 300 and dy 100 give
  // column 1, row 1, both with remainder 8, hence position 4.
  if (c >= columns || dx % pitchX >= s.cardWidth || dy % pitchY >= s.cardHeight) return -1;
  const int64_t position = r * columns + c;
  return position < int64_t(s.filteredPresets.size()) ? int(position) : -1;
}

// Multiplies in double so that a far row cannot overflow int. At 96 dpi, column 1, row 2 and a
// scroll of 30 give x 292 and y 154 from the grid's corner.
LibraryCardBox LibraryCardRect(const KOVAPresetLibraryState* state, int column, int row) {
  if (state == nullptr) return LibraryCardBox{};
  const KOVAPresetLibraryState& s = *state;
  LibraryCardBox box;
  box.x = float(s.gridRect.left + double(column) * (s.cardWidth + s.cardGap));
  box.y = float(s.gridRect.top + double(row) * (s.cardHeight + s.cardGap) - double(s.scrollOffset));
  box.width = float(s.cardWidth);
  box.height = float(s.cardHeight);
  return box;
}

RECT LibraryStarRect(const KOVAPresetLibraryState* state, int column, int row) {
  if (state == nullptr) return RECT{};
  const KOVAPresetLibraryState& s = *state;
  // Relies on the dpi stored by the last layout. At 96 dpi the square starts 280 - 18 - 12 = 250
  // from the card's left edge.
  const int64_t side = MulDiv(kLayoutStarSide, s.dpi, 96);
  const int64_t left = s.gridRect.left + int64_t(column) * (s.cardWidth + s.cardGap) + s.cardWidth - side -
                       MulDiv(kLayoutStarRight, s.dpi, 96);
  const int64_t top = s.gridRect.top + int64_t(row) * (s.cardHeight + s.cardGap) - ScrollWhole(s.scrollOffset) +
                      MulDiv(kLayoutStarTop, s.dpi, 96);
  // Far-off cards (no window shows them) keep their square at the edge of the
  // 32-bit plane.
  auto edge = [](int64_t v) { return LONG(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
  return RECT{edge(left), edge(top), edge(left + side), edge(top + side)};
}

}  // namespace kova

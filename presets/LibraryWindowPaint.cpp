/*
 * Turns the laid-out rectangles and eased hover values of a const state into drawing calls, back
 * to front, so that later parts cover earlier ones. PaintLibraryWindow does the drawing through
 * one LibraryPainter, which also gathers failures, and PaintLibraryWindowMessage runs it inside
 * the off-screen buffer. The layout must have run before, since no position of a tab, button or
 * pane is worked out here. The search box's colours are answered separately, as that box is a
 * child window that draws itself.
 */
#include "presets/LibraryWindowPaint.h"

#include <algorithm>
#include <string>

#include "engine/base/FloatToInt.h"
#include "platform/text/Utf.h"
#include "presets/LibraryPainter.h"
#include "presets/LibraryWindowBuffer.h"
#include "presets/PresetLibraryLayout.h"

namespace kova {

using canvas::Argb;
using canvas::Brush;
using canvas::Grey;
using canvas::Path;
using canvas::Pen;
using canvas::PointF;
using canvas::RectF;
using canvas::RectI;
using canvas::White;

namespace {

// The track or the thumb: an optional glow, a rounded body of half its width
// in radius with a vertical gradient, and a 1-wide outline.
struct ScrollPartLook {
  bool glow;
  int glowAlpha, lineAlpha, topAlpha, bottomAlpha, outlineAlpha;
};

// The glow goes first so that the body and its outline lie on top of it. Its radius is a whole
// number of at least 1, even for a part 1 wide, while the body uses the exact half width.
void DrawScrollPart(LibraryPainter& painter, const RECT& rect, const ScrollPartLook& look) {
  const int width = rect.right - rect.left;
  if (look.glow) {
    DrawGlowFrame(painter, LibraryRectI(rect), float(std::max(1, width / 2)), White(look.glowAlpha), White(look.lineAlpha));
  }
  const RectF body = LibraryRectF(rect);
  Path path;
  AddRoundedRectPath(path, body, float(width) / 2.0f);
  painter.Fill(path, Brush::Vertical(White(look.topAlpha), White(look.bottomAlpha), body));
  painter.Stroke(path, Pen{White(look.outlineAlpha), 1.0f});
}

void DrawScrollBar(LibraryPainter& painter, const KOVAPresetLibraryState& s) {
  if (!IsEmptyLibraryRect(s.trackRect)) {
    // The eased hover value, from 0 to 1, blends the resting look into the lit one: the outline's
    // alpha argument goes from 24 at rest to 68 under the pointer. The glow is left out near 0.
    const float r = s.hoverAnim[kHoverTrack];
    DrawScrollPart(painter, s.trackRect,
                   ScrollPartLook{r > 0.001f, LibraryAlpha(70.0f + 140.0f * r), 0, LibraryAlpha(10.0f + 24.0f * r),
                                  LibraryAlpha(6.0f + 16.0f * r), LibraryAlpha(24.0f + 44.0f * r)});
  }
  if (!IsEmptyLibraryRect(s.thumbRect)) {
    // Hovering fades in, but the drag term switches at once between 0 and 1 and adds to it: the
    // top alpha argument is 26 at rest, 96 when hovered and 156 when hovered and dragged.
    const float r = s.hoverAnim[kHoverThumb], d = s.thumbDragging ? 1.0f : 0.0f;
    DrawScrollPart(painter, s.thumbRect,
                   ScrollPartLook{d + r > 0.001f, LibraryAlpha(110.0f + 130.0f * r + 80.0f * d),
                                  LibraryAlpha(40.0f + 120.0f * r + 90.0f * d),
                                  LibraryAlpha(26.0f + 70.0f * r + 60.0f * d),
                                  LibraryAlpha(18.0f + 44.0f * r + 46.0f * d),
                                  LibraryAlpha(60.0f + 120.0f * r + 70.0f * d)});
  }
}

void DrawCards(LibraryPainter& painter, const KOVAPresetLibraryState& s) {
  const int pitch = s.cardHeight + s.cardGap;
  // Also guards the divisions by the pitch below.
  if (pitch <= 0 || s.columns <= 0 || IsEmptyLibraryRect(s.gridRect)) return;
  // Rows at the edges reach beyond the grid; the clip keeps them off the header and the other
  // parts. It must be lifted again at the end, or everything drawn later would be cut to the grid.
  painter.Clip(LibraryRectI(s.gridRect));
  const int firstRow = TruncToInt32(double(s.scrollOffset) / pitch);
  // Two rows more than fit cover the partly visible ones at both ends. With a pitch of 110, a grid
  // 250 high and an offset of 100, the view spans 100 to 350 and touches rows 0 to 3: 250 / 110 +
  // 2 = 4.
  const int rows = (s.gridRect.bottom - s.gridRect.top) / pitch + 2;
  const size_t shown = s.filteredPresets.size();
  for (int row = std::max(0, firstRow); row < firstRow + rows; ++row) {
    for (int column = 0; column < s.columns; ++column) {
      const int64_t position = int64_t(row) * s.columns + column;
      // Ends the last, partly filled row; any row after it stops at its first column.
      if (position >= int64_t(shown)) break;
      const LibraryCardBox box = LibraryCardRect(&s, column, row);
      DrawPresetCard(painter, &s, int(position), RectF{box.x, box.y, box.width, box.height});
    }
  }
  painter.Unclip();
}

// Three level strokes, a long one between two short ones, centred in the splitter. The grip
// brightens at once, without the easing the buttons have.
void DrawSplitterGrip(LibraryPainter& painter, const KOVAPresetLibraryState& s) {
  const RECT& r = s.splitterRect;
  if (IsEmptyLibraryRect(r)) return;
  const Pen grip{White(s.splitterHover || s.splitterDragging ? 200 : 60), 1.5f, Pen::Cap::Round};
  const float cx = float((r.left + r.right) / 2);
  const int y = r.top + (r.bottom - r.top) / 2;
  const float longHalf = float(LibraryScaled(42, s.dpi)) / 2.0f, shortHalf = float(LibraryScaled(6, s.dpi)) / 2.0f;
  const int step = LibraryScaled(5, s.dpi);
  painter.Line(PointF{cx - longHalf, float(y)}, PointF{cx + longHalf, float(y)}, grip);
  for (int dy : {-step, step}) {
    painter.Line(PointF{cx - shortHalf, float(y + dy)}, PointF{cx + shortHalf, float(y + dy)}, grip);
  }
}

}  // namespace

canvas::Status PaintLibraryWindow(canvas::Canvas& canvas, const KOVAPresetLibraryState* state) {
  if (!state) return canvas::Status::Ok;
  const KOVAPresetLibraryState& s = *state;
  LibraryPainter painter(canvas, s.dpi);
  // The size comes from the canvas rather than the state, so the background fills whatever is
  // copied to the window.
  const int w = canvas.Width(), h = canvas.Height();
  painter.FillSolid(RectI{0, 0, w, h}, Grey(18));
  painter.FillSolid(RectI{0, 0, w, s.headerHeight}, Grey(20));
  painter.Line(PointF{0, float(s.headerHeight)}, PointF{float(w), float(s.headerHeight)}, Pen{Grey(40), 1.0f});

  for (int i = 0; i < 9; ++i) {
    // A tab without a label is still drawn, with empty text, so a short label list is never read
    // past its end.
    const std::string label = size_t(i) < s.tabLabels.size() ? Utf16ToUtf8(s.tabLabels[size_t(i)]) : std::string();
    DrawTabPill(painter, s.tabRects[i], label, i == s.activeTab, i == s.hoveredTab, i == s.pressedTab, s.dpi);
  }

  DrawCards(painter, s);
  if (s.maxScroll > 0) DrawScrollBar(painter, s);

  DrawIconButton(painter, s.splitRect, "Split", 3, false, s.splitView, s.hoverAnim[kHoverSplit], s.splitPressed,
                 s.dpi);
  DrawIconButton(painter, s.applyRect, "Apply", 1, true, false, s.hoverAnim[kHoverApply], s.applyPressed, s.dpi);
  DrawIconButton(painter, s.cancelRect, "Cancel", 2, false, false, s.hoverAnim[kHoverCancel], s.cancelPressed,
                 s.dpi);

  const RECT& pane = s.paneRect;
  Path paneFrame;
  // The frame lies one unit outside the pane: a pane from 10 to 110 gives a left edge of 9 and a
  // width of 102.
  paneFrame.AddRectangle(RectF{float(pane.left - 1), float(pane.top - 1), float(pane.right - pane.left + 2),
                               float(pane.bottom - pane.top + 2)});
  painter.Stroke(paneFrame, Pen{Grey(60), 1.0f});

  DrawSplitterGrip(painter, s);

  const RECT& search = s.searchRect;
  Path searchFrame;
  // Moved out by 4 on each side, hence 8 more in width and height, which leaves a margin round the
  // text field.
  AddRoundedRectPath(searchFrame,
                     RectF{float(search.left - 4), float(search.top - 4), float(search.right - search.left + 8),
                           float(search.bottom - search.top + 8)},
                     4.0f);
  painter.Stroke(searchFrame, Pen{Grey(55), 1.0f});
  return painter.LastFailure();
}

canvas::Status PaintLibraryWindowMessage(HWND window, const KOVAPresetLibraryState* state) {
  // Capturing the bare pointer is enough, since the function runs before PaintThroughBuffer
  // returns.
  return PaintThroughBuffer(window, [state](canvas::Canvas& c) { return PaintLibraryWindow(c, state); });
}

HBRUSH LibrarySearchBoxColours(HDC dc) {
  // The edit control asks again and again and uses the brush after this returns, so it must
  // outlive the call; a new one for each request would pile up GDI objects.
  static const HBRUSH searchBoxBrush = CreateSolidBrush(RGB(30, 30, 30));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(220, 220, 220));
  SetBkColor(dc, RGB(30, 30, 30));
  return searchBoxBrush;
}

}  // namespace kova

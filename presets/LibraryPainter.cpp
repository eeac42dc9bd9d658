/*
 * Draws the controls and cards of the preset library through a LibraryPainter. Tabs, buttons and
 * cards are layered from back to front: glow rings outside the shape, a gradient body, a sheen, an
 * outline, then icon and text, so the order of the calls decides what stays visible. Hover,
 * active, toggled and selected states are turned into numbers that are added to base shades and
 * alphas. Only DrawPresetCard reads the library state; the other functions work from their
 * arguments alone. Some sizes are scaled by the dpi and others are fixed, so check which kind a
 * number is before changing it.
 */
#include "presets/LibraryPainter.h"

#include <algorithm>
#include <cmath>

#include "engine/base/FloatToInt.h"
#include "platform/winui/WinUser.h"
#include "presets/PresetLibraryLists.h"

namespace kova {

using canvas::Argb;
using canvas::Brush;
using canvas::Font;
using canvas::Grey;
using canvas::Path;
using canvas::Pen;
using canvas::PointF;
using canvas::RectF;
using canvas::RectI;
using canvas::TextLayout;
using canvas::White;

namespace {

constexpr const char* kLibraryFontFamily = "Segoe UI";

// Each edge moves out by the amount, so the size grows by twice as much; a negative amount shrinks
// the rectangle. Growing {10, 10, 20, 20} by 3 gives {7, 7, 26, 26}.
RectF GrownBy(RectF r, float by) { return RectF{r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by}; }

// The rectangle shrunk by 1 on each side: the body of tabs and buttons.
RectF BodyOf(const RECT& rect) { return GrownBy(LibraryRectF(rect), -1.0f); }

void StrokeRounded(LibraryPainter& painter, RectF rect, float radius, Argb colour, float width) {
  Path path;
  AddRoundedRectPath(path, rect, radius);
  painter.Stroke(path, Pen{colour, width});
}

// A rounded shape filled with a vertical gradient over its own rectangle.
void FillRoundedGradient(LibraryPainter& painter, RectF rect, float radius, Argb top, Argb bottom) {
  Path path;
  AddRoundedRectPath(path, rect, radius);
  painter.Fill(path, Brush::Vertical(top, bottom, rect));
}

// The top 42 % of a body, fading from white at `alpha` to transparent white.
void DrawSheen(LibraryPainter& painter, RectF body, float radius, int alpha) {
  const RectF sheen{body.x, body.y, body.width, body.height * 0.42f};
  FillRoundedGradient(painter, sheen, radius, White(alpha), White(0));
}

}  // namespace

// MulDiv rounds to the nearest integer instead of truncating: 10 at 120 dpi is 12.5 and becomes
// 13, while at 96 dpi values are unchanged.
int LibraryScaled(int x, int dpi) { return MulDiv(x, dpi, 96); }

RectF LibraryRectF(const RECT& rect) {
  return RectF{float(rect.left), float(rect.top), float(rect.right - rect.left), float(rect.bottom - rect.top)};
}

RectI LibraryRectI(const RECT& rect) { return RectI{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top}; }

// A rectangle whose edges are swapped counts as empty as well.
bool IsEmptyLibraryRect(const RECT& rect) { return rect.right <= rect.left || rect.bottom <= rect.top; }

// Callers may pass sums above 255, as DrawIconButton does for its border; the limit is applied
// here. The fraction is dropped, not rounded.
int LibraryAlpha(double value) { return TruncClamped(value, 255); }

// The four quarter circles run clockwise from the left end of the top-left corner, so each begins
// where the straight edge after the previous one ends, and closing the figure supplies the left
// edge. Changing their order would cross the outline. The radius is used as given; fitting it to
// the rectangle is left to the caller.
void AddRoundedRectPath(Path& path, RectF rect, float radius) {
  const float d = 2 * radius;
  path.AddArc(RectF{rect.x, rect.y, d, d}, 180, 90);
  path.AddArc(RectF{rect.x + rect.width - d, rect.y, d, d}, 270, 90);
  path.AddArc(RectF{rect.x + rect.width - d, rect.y + rect.height - d, d, d}, 0, 90);
  path.AddArc(RectF{rect.x, rect.y + rect.height - d, d, d}, 90, 90);
  path.CloseFigure();
}

// Only the alpha of glowColour matters: the rings themselves are white.
void DrawGlowFrame(LibraryPainter& painter, RectI rect, float radius, Argb glowColour, Argb lineColour) {
  if (rect.width <= 2 || rect.height <= 2) return;
  const RectF frame{float(rect.x), float(rect.y), float(rect.width), float(rect.height)};
  const float glowAlpha = float(canvas::AlphaOf(glowColour));
  // Eight rings are drawn from the outermost inwards, and the outer ones are stronger. With a glow
  // alpha of 110, ring 7 gets 0.09 * 110 = 9.9, cut to 9, and ring 1 gets 3. Adding n to the
  // radius as well as to the rectangle keeps the corners concentric.
  for (int n = 8; n >= 1; --n) {
    const int alpha = LibraryAlpha((0.02f + 0.01f * float(n)) * glowAlpha);
    StrokeRounded(painter, GrownBy(frame, float(n)), radius + float(n), White(alpha), 1.5f);
  }
  StrokeRounded(painter, frame, radius, lineColour, 1.0f);
}

void DrawTabPill(LibraryPainter& painter, const RECT& rect, const std::string& label, bool active, bool hovered,
                 bool pressed, int dpi) {
  if (IsEmptyLibraryRect(rect)) return;
  // The flags become 0 or 1 so that they can weight the shades and alphas below.
  const int a = active ? 1 : 0, h = hovered ? 1 : 0, p = pressed ? 1 : 0;
  const float radius = float(LibraryScaled(10, dpi));
  const RectF body = BodyOf(rect);
  if (h || a) {
    // Inside this branch at least one flag is 1, so the strength is 130 whether the tab is
    // hovered, active or both. The rings then get alphas from 27 for n = 3 down to 14 for n = 1.
    const int strength = LibraryAlpha(110.0f * float(std::max(h, a)) + 20.0f);
    for (int n = 3; n >= 1; --n) {
      const float grow = 1.2f * float(n);
      StrokeRounded(painter, GrownBy(body, grow), grow + radius,
                    White(LibraryAlpha((0.06f + 0.05f * float(n)) * float(strength))), 1.6f);
    }
  }
  // An active, hovered tab runs from 16 + 3 + 4 = 23 at the top to 10 + 2 + 3 = 15 at the bottom;
  // pressing darkens both by 1.
  FillRoundedGradient(painter, body, radius, Grey(std::clamp(16 + 3 * a + 4 * h - p, 0, 255)),
                      Grey(std::clamp(10 + 2 * a + 3 * h - p, 0, 255)));
  DrawSheen(painter, body, radius, 5 + 16 * h + 12 * a);
  // The largest sum is 44 + 90 + 120 = 254, so this alpha stays in range without a clamp. Raising
  // a weight would need one.
  StrokeRounded(painter, body, radius, White(44 + 90 * h + 120 * a), active ? 1.5f : 1.0f);
  painter.Text(label, Font{kLibraryFontFamily, 9.0f, active}, LibraryRectF(rect),
               TextLayout{TextLayout::Align::Centre, TextLayout::Align::Centre},
               White(active ? 250 : 190 + 35 * h));
}

void DrawIconButton(LibraryPainter& painter, const RECT& rect, const std::string& label, int glyph, bool primary,
                    bool toggled, float hoverAmount, bool pressed, int dpi) {
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  // The body loses 1 on each side, so a size of 2 or less would leave nothing to draw.
  if (width <= 2 || height <= 2) return;
  const float e = std::clamp(hoverAmount, 0.0f, 1.0f);  // NaN stays NaN: max() below and the alphas take it to 0
  const float t = toggled ? 1.0f : 0.0f, p = pressed ? 1.0f : 0.0f;
  // The radius is capped at half the height: a button 16 high at 96 dpi uses 8 instead of 10.
  const float radius = float(std::min(height / 2, LibraryScaled(10, dpi)));
  const RectF body = BodyOf(rect);
  // A primary button that is fully hovered and toggled adds up to 260, which LibraryAlpha holds at
  // 255.
  const int textAlpha = LibraryAlpha(primary ? 210.0f + 30.0f * e + 20.0f * t : 185.0f + 35.0f * e + 30.0f * t);
  const int borderAlpha = LibraryAlpha(50.0f + 110.0f * e + 120.0f * t + 30.0f * p);
  const float lit = std::max(e, t);
  if (lit > 0) {
    // Half hovered and not toggled gives 120 * 0.5 + 28 = 88, so the outer ring gets 0.22 * 88 =
    // 19 and the inner one 8. The added 28 makes the glow start at a visible level rather than
    // grow from nothing.
    const float strength = float(TruncToInt32(120.0f * lit + 28.0f));
    for (int n = 4; n >= 1; --n) {
      const float grow = 1.4f * float(n);
      StrokeRounded(painter, GrownBy(body, grow), grow + radius,
                    White(LibraryAlpha((0.06f + 0.04f * float(n)) * strength)), primary ? 1.9f : 1.6f);
    }
  }
  const int pressedShade = pressed ? 2 : 0, toggledShade = toggled ? 1 : 0;
  FillRoundedGradient(painter, body, radius,
                      Grey(std::clamp(18 + 4 * toggledShade + TruncToInt32(6.0f * e) - pressedShade, 0, 255)),
                      Grey(std::clamp(12 + 2 * toggledShade + TruncToInt32(4.0f * e) - pressedShade, 0, 255)));
  DrawSheen(painter, body, radius, LibraryAlpha(6.0f + 22.0f * e + 18.0f * t));
  StrokeRounded(painter, body, radius, White(borderAlpha), toggled ? 1.5f : 1.0f);
  float left = body.x + float(LibraryScaled(10, dpi));
  const float right = body.x + body.width - float(LibraryScaled(10, dpi));
  // Zero means no glyph, and the label then starts at the left inset. Any other number moves the
  // label by 22 at 96 dpi, even one for which DrawButtonGlyph draws nothing.
  if (glyph != 0) {
    const float side = float(LibraryScaled(14, dpi));
    DrawButtonGlyph(painter, RectF{left, body.y + (body.height - side) / 2.0f, side, side}, glyph, White(textAlpha));
    left += float(LibraryScaled(8, dpi) + LibraryScaled(14, dpi));
  }
  painter.Text(label, Font{kLibraryFontFamily, float(LibraryScaled(9, dpi)), true},
               RectF{left, body.y, right - left, body.height},
               TextLayout{TextLayout::Align::Near, TextLayout::Align::Centre}, White(textAlpha));
}

// Points are given as fractions of the box, so the glyphs scale with it: 1 is a check mark, 2 a
// cross and 3 a vertical bar. Other numbers draw nothing.
void DrawButtonGlyph(LibraryPainter& painter, RectF box, int glyph, Argb colour) {
  auto at = [&box](float fx, float fy) { return PointF{box.x + fx * box.width, box.y + fy * box.height}; };
  const Pen pen{colour, 1.8f, Pen::Cap::Round};
  switch (glyph) {
    case 1: {
      Path check;
      check.AddLines({at(0.18f, 0.55f), at(0.42f, 0.74f), at(0.82f, 0.28f)});
      painter.Stroke(check, pen);
      break;
    }
    case 2:
      painter.Line(at(0.22f, 0.22f), at(0.78f, 0.78f), pen);
      painter.Line(at(0.78f, 0.22f), at(0.22f, 0.78f), pen);
      break;
    case 3:
      painter.Line(at(0.5f, 0.18f), at(0.5f, 0.82f), pen);
      break;
    default:
      break;
  }
}

// The offsets below are fixed pixels chosen by category and suit the 32 x 32 tile that
// DrawPresetCard passes; they do not scale with the box.
void DrawCategoryIcon(LibraryPainter& painter, RectF box, const char* category, bool active) {
  const Argb colour = active ? White(255) : Grey(160);
  const Pen pen{colour, 1.5f};
  const float x = box.x, y = box.y, w = box.width, h = box.height;
  const float cx = x + w / 2.0f, cy = y + h / 2.0f;
  // A null category takes a name that no branch tests for, so it gets the ring and dot of the
  // final else, as does an unknown category.
  const std::string name = category ? category : "Custom";
  auto strokeEllipse = [&](RectF r) {
    Path path;
    path.AddEllipse(r);
    painter.Stroke(path, pen);
  };
  auto fillEllipse = [&](RectF r) {
    Path path;
    path.AddEllipse(r);
    painter.Fill(path, Brush::Solid(colour));
  };
  if (name == "Consumer") {
    StrokeRounded(painter, RectF{x + 6, y + 8, w - 12, h - 16}, 3.0f, colour, 1.5f);
    painter.Line(PointF{cx, y + 8}, PointF{cx - 5, y + 3}, pen);
    painter.Line(PointF{cx, y + 8}, PointF{cx + 5, y + 3}, pen);
  } else if (name == "Broadcast") {
    Path frame;
    frame.AddRectangle(RectF{x + 6, y + 6, w - 12, h - 12});
    painter.Stroke(frame, pen);
    painter.Line(PointF{x + 6, y + h - 10}, PointF{x + w - 6, y + h - 10}, pen);
  } else if (name == "Arcade") {
    // The circle's lowest point is cy - 1, exactly where the stem begins.
    strokeEllipse(RectF{cx - 3, cy - 7, 6, 6});
    painter.Line(PointF{cx, cy - 1}, PointF{cx, cy + 7}, pen);
    painter.Line(PointF{cx - 5, cy + 7}, PointF{cx + 5, cy + 7}, pen);
  } else if (name == "Vintage") {
    strokeEllipse(RectF{x + 6, y + 8, w - 12, h - 16});
    // The ellipse ends at x + w - 6, so both dots start at its right edge.
    fillEllipse(RectF{x + w - 6, y + 12, 2, 2});
    fillEllipse(RectF{x + w - 6, y + 16, 2, 2});
  } else if (name == "Glitch") {
    Path zigzag;
    zigzag.AddLines({{x + 8, y + 10}, {x + 24, y + 14}, {x + 8, y + 18}, {x + 24, y + 22}});
    painter.Stroke(zigzag, pen);
  } else {
    strokeEllipse(RectF{cx - 6, cy - 6, 12, 12});
    fillEllipse(RectF{cx - 2, cy - 2, 4, 4});
  }
}

// The star has ten corners 36 degrees apart, alternating between the outer radius and half of it.
// Angle 0 points straight up, because the cosine is subtracted from y, and the corners go
// clockwise. In an 18 x 18 box the radii are 9 and 4.5: the first corner is (cx, cy - 9), the
// second about (cx + 2.65, cy - 3.64).
void DrawStar(LibraryPainter& painter, RectF box, Argb colour, bool filled) {
  const double cx = box.x + box.width / 2.0, cy = box.y + box.height / 2.0;
  const double outer = std::min(box.width, box.height) / 2.0, inner = outer / 2.0;
  const double kDegree = 3.14159265358979323846 / 180.0;
  std::vector<PointF> points;
  for (int i = 0; i < 10; ++i) {
    const double r = (i % 2 == 0) ? outer : inner;
    const double angle = i * 36 * kDegree;
    points.push_back(PointF{float(cx + r * std::sin(angle)), float(cy - r * std::cos(angle))});
  }
  Path star;
  star.AddPolygon(std::move(points));
  if (filled) {
    painter.Fill(star, Brush::Solid(colour));
  } else {
    painter.Stroke(star, Pen{colour, 1.5f});
  }
}

// `position` is an index from 0 into the filtered list, while the entry found there is a preset
// number counted from 1. If position 0 holds preset 5, the name is names[4]. A null state, or a
// position or number out of range, draws nothing.
void DrawPresetCard(LibraryPainter& painter, const KOVAPresetLibraryState* state, int position, RectF rect) {
  if (!state || position < 0 || size_t(position) >= state->filteredPresets.size()) return;
  const int preset = state->filteredPresets[size_t(position)];
  if (preset < 1 || size_t(preset) > state->names.size()) return;
  const std::string& name = state->names[size_t(preset) - 1];
  const bool selected = preset == state->selectedPreset;
  const bool hovered = position == state->hoveredCard;
  // The state holds one hover amount for cards, so it is applied to the hovered card only; the
  // others use 0.
  float c = hovered ? state->hoverAnim[kHoverCard] : 0.0f;
  const int dpi = state->dpi;
  const int r = LibraryScaled(12, dpi);
  // DrawGlowFrame takes whole pixels, so the fractions are cut for the glow alone; the body and
  // outline below keep the exact rectangle.
  const RectI whole{TruncToInt32(rect.x), TruncToInt32(rect.y), TruncToInt32(rect.width), TruncToInt32(rect.height)};
  if (selected) {
    DrawGlowFrame(painter, whole, float(r), White(110), White(150));
    // Selection overrides the hover animation, which gives the sheen below its full strength:
    // alphas 17 and 8, against 3 and 0 for an idle card.
    c = 1.0f;
  } else if (hovered && c > 0) {
    DrawGlowFrame(painter, whole, float(r), White(LibraryAlpha(70.0f * c)), White(LibraryAlpha(70.0f + 70.0f * c)));
  }
  const int bodyTop = selected ? 18 : hovered ? 16 : 14;
  FillRoundedGradient(painter, rect, float(r), Grey(bodyTop), Grey(bodyTop - 4));
  const RectF sheen{rect.x + 1, rect.y + 1, rect.width - 2, (rect.height - 2) * 0.52f};
  // The sheen lies 1 inside the card, so its radius is 1 smaller to keep the corners parallel, but
  // never below 1.
  FillRoundedGradient(painter, sheen, r < 2 ? 1.0f : float(r - 1), White(LibraryAlpha(3.0f + 14.0f * c)),
                      White(LibraryAlpha(8.0f * c)));
  if (selected) {
    StrokeRounded(painter, rect, float(r), White(200), 1.5f);
  } else {
    StrokeRounded(painter, rect, float(r), White(LibraryAlpha(46.0f + 110.0f * c)), 1.0f);
  }
  const RectF tile{rect.x + 12, rect.y + 12, 32, 32};
  const float tileRadius = float(LibraryScaled(10, dpi));
  Path tilePath;
  AddRoundedRectPath(tilePath, tile, tileRadius);
  painter.Fill(tilePath, Brush::Solid(Grey(selected ? 22 : hovered ? 18 : 16)));
  painter.Stroke(tilePath, Pen{selected ? White(160) : White(LibraryAlpha(60.0f + 110.0f * c)), 1.0f});
  // The category list may be shorter than the name list. Such a preset still gets its card, with
  // the fallback icon and no category line.
  const bool known = size_t(preset) <= state->categories.size();
  DrawCategoryIcon(painter, tile, known ? state->categories[size_t(preset) - 1].c_str() : nullptr, selected);
  // The text starts at 56, which is the tile's offset of 12, its width of 32 and a gap of 12.
  // Taking 68 off the width leaves 12 free on the right.
  const RectF nameRect{rect.x + 56, rect.y + 12, rect.width - 68, rect.height - 12};
  const TextLayout topLeft{TextLayout::Align::Near, TextLayout::Align::Near};
  painter.Text(name, Font{kLibraryFontFamily, 10.0f, true}, nameRect, topLeft,
               Grey(selected ? 255 : hovered ? 235 : 200));
  if (known) {
    const RectF categoryRect{nameRect.x, nameRect.y + 18, nameRect.width, nameRect.height};
    painter.Text(state->categories[size_t(preset) - 1], Font{kLibraryFontFamily, 9.0f, false}, categoryRect, topLeft,
                 Grey(selected ? 210 : hovered ? 150 : 120));
  }
  const int starSide = LibraryScaled(18, dpi);
  const RectF star{rect.x + rect.width - float(starSide) - float(LibraryScaled(12, dpi)),
                   rect.y + float(LibraryScaled(10, dpi)), float(starSide), float(starSide)};
  // Favourites are looked up by preset name, not by number. The star comes last, so it lies over
  // any text that reaches under it.
  if (IsFavoritePreset(name)) {
    DrawStar(painter, star, White(255), true);
  } else {
    DrawStar(painter, star, hovered ? Grey(200, 200) : Grey(120, 120), false);
  }
}

}  // namespace kova

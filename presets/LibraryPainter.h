// The library window's drawing functions, in its dark monochrome style: white
// strokes and fills whose alpha carries hover, press and selection, soft glows
// of widening rings, and vertical grey gradients. They draw on any Canvas;
// lengths marked scaled follow the window's dpi.
#pragma once
#include <string>

#include "platform/canvas/Canvas.h"
#include "platform/winui/WinTypes.h"
#include "presets/PresetLibraryState.h"

namespace kova {

// The canvas the drawing functions share and the status of the last drawing
// call that failed (Ok while none has). A failed call does not stop a paint.
class LibraryPainter {
 public:
  explicit LibraryPainter(canvas::Canvas& canvas, int dpi = 96) : canvas_(canvas), dpi_(dpi) {}

  int Dpi() const { return dpi_; }
  canvas::Status LastFailure() const { return lastFailure_; }

  void Fill(const canvas::Path& path, const canvas::Brush& brush) { Note(canvas_.FillPath(path, brush)); }
  void Stroke(const canvas::Path& path, const canvas::Pen& pen) { Note(canvas_.StrokePath(path, pen)); }
  void Line(canvas::PointF from, canvas::PointF to, const canvas::Pen& pen) { Note(canvas_.DrawLine(from, to, pen)); }
  void FillSolid(canvas::RectI rect, canvas::Argb colour) { Note(canvas_.FillSolid(rect, colour)); }
  void Clip(canvas::RectI rect) { Note(canvas_.SetClip(rect)); }
  void Unclip() { Note(canvas_.ResetClip()); }
  void Text(const std::string& text, const canvas::Font& font, canvas::RectF rect, canvas::TextLayout layout,
            canvas::Argb colour) {
    Note(canvas_.DrawText(text, font, rect, layout, colour));
  }
  void Bitmap(const uint8_t* bgra, int width, int height, canvas::RectI source, canvas::RectI dest) {
    Note(canvas_.DrawBitmap(bgra, width, height, source, dest));
  }

 private:
  void Note(canvas::Status status) {
    if (status != canvas::Status::Ok) lastFailure_ = status;
  }

  canvas::Canvas& canvas_;
  int dpi_;
  canvas::Status lastFailure_ = canvas::Status::Ok;
};

// The window's scaled lengths: MulDiv(x, dpi, 96), x * dpi / 96 to the
// nearest integer, halves away from zero.
int LibraryScaled(int x, int dpi);

// A window rectangle as the canvas takes it, in floats and in whole pixels;
// and whether it is empty (not shown).
canvas::RectF LibraryRectF(const RECT& rect);
canvas::RectI LibraryRectI(const RECT& rect);
bool IsEmptyLibraryRect(const RECT& rect);

// An alpha or grey level computed as a float: truncated, limited to 0..255.
int LibraryAlpha(double value);

// Four 90-degree arcs of diameter 2 * radius in the corners of rect (from the
// top-left corner, clockwise), closed.
void AddRoundedRectPath(canvas::Path& path, canvas::RectF rect, float radius);

// A soft glow of eight rings around an integer rectangle, whose alphas follow
// the alpha byte of glowColour, then the rectangle's own outline in lineColour.
// Nothing for a side of 2 or less.
void DrawGlowFrame(LibraryPainter& painter, canvas::RectI rect, float radius, canvas::Argb glowColour,
                   canvas::Argb lineColour);

// One category tab; nothing for an empty rectangle.
void DrawTabPill(LibraryPainter& painter, const RECT& rect, const std::string& label, bool active, bool hovered,
                 bool pressed, int dpi);

// The Split, Apply and Cancel buttons. glyph: 0 none, else as DrawButtonGlyph.
void DrawIconButton(LibraryPainter& painter, const RECT& rect, const std::string& label, int glyph, bool primary,
                    bool toggled, float hoverAmount, bool pressed, int dpi);

// 1 check mark, 2 cross, 3 vertical bar, drawn in box; other numbers draw nothing.
void DrawButtonGlyph(LibraryPainter& painter, canvas::RectF box, int glyph, canvas::Argb colour);

// The icon of a category (null: "Custom") in box.
void DrawCategoryIcon(LibraryPainter& painter, canvas::RectF box, const char* category, bool active);

// A five-pointed star in box, filled or outlined.
void DrawStar(LibraryPainter& painter, canvas::RectF box, canvas::Argb colour, bool filled);

// The card at list position `position` of the shown cards, in rect.
void DrawPresetCard(LibraryPainter& painter, const KOVAPresetLibraryState* state, int position, canvas::RectF rect);

}  // namespace kova

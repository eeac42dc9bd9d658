/*
 * Draws rectangles, paths, text and bitmaps into an in-memory cairo image and gives the result
 * back as single pixels, BGRA bytes or a PNG. Drawing calls check that the canvas is ready, reject
 * bad arguments, set up the context, draw, and report through Finish(). The checks come first
 * because a cairo context keeps its first error and ignores all later drawing. Path and text calls
 * shift the origin between save and restore, whereas a clip from SetClip stays until it is
 * replaced or reset. Fonts come from fontconfig and are shared by all canvases of the process.
 */
#include "platform/canvas/CairoCanvas.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <string_view>

#include "platform/os/ReplaceFile.h"
#include "platform/text/Utf.h"

namespace kova::canvas {
namespace {

constexpr double kPi = 3.14159265358979323846;
// Integer coordinates are pixel centres.
constexpr double kCentreOffset = 0.5;

void SetColour(cairo_t* cr, Argb c) {
  // cairo takes the colour with straight alpha here and multiplies it in itself, so the channels
  // must not be premultiplied first.
  cairo_set_source_rgba(cr, RedOf(c) / 255.0, GreenOf(c) / 255.0, BlueOf(c) / 255.0, AlphaOf(c) / 255.0);
}

// The family the window's text asks for and the one this machine draws it with.
std::string SubstituteFamily(const std::string& family) {
  // An exact, case-sensitive match. ResolveFamily and FaceFor both pass through here by way of
  // MatchFont, so the name reported belongs to the font drawn.
  if (family == "Segoe UI") return "DejaVu Sans";
  return family;
}

// The font fontconfig picks for a family and weight (its fallback when the
// family is missing); null when there is no font at all. The caller destroys it.
FcPattern* MatchFont(const std::string& family, bool bold) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(SubstituteFamily(family).c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  // FcFontMatch expects both substitutions to have been applied to the pattern: the first adds the
  // configured aliases and fallbacks, the second fills in properties left unset.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  return match;
}

// Every coordinate of a path is a finite number: cairo would otherwise stop
// drawing on the whole canvas, not only refuse the call.
bool PathIsFinite(const Path& path) {
  for (const Path::Element& e : path.Elements()) {
    // All fields are tested whatever the element's kind, so a NaN in a field that kind does not
    // use also rejects the path.
    if (!std::isfinite(e.box.x) || !std::isfinite(e.box.y) || !std::isfinite(e.box.width) ||
        !std::isfinite(e.box.height) || !std::isfinite(e.startDegrees) || !std::isfinite(e.sweepDegrees)) {
      return false;
    }
    for (const PointF& p : e.points) {
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    }
  }
  return true;
}

bool RectIsFinite(RectF r) {
  return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height);
}

// An elliptic arc of the ellipse inscribed in box; a box without area gives its centre.
void AppendArc(cairo_t* cr, RectF box, double startDegrees, double sweepDegrees, bool joinFromCurrent) {
  const double cx = box.x + box.width / 2.0, cy = box.y + box.height / 2.0;
  // Scaling by a zero width or height would give a matrix that cannot be inverted and put the
  // context in error. Written as !(... > 0) so that NaN lands here as well.
  if (!(box.width > 0 && box.height > 0)) {
    if (joinFromCurrent) {
      cairo_line_to(cr, cx, cy);
    } else {
      cairo_move_to(cr, cx, cy);
    }
    return;
  }
  // Without a new sub-path cairo would draw a line from the current point to the start of the arc.
  if (!joinFromCurrent) cairo_new_sub_path(cr);
  cairo_save(cr);
  // A unit circle is stretched to the ellipse. For a box at 0,0 of 40 x 20 the centre is 20,10 and
  // the scales are 20 and 10, so 90 degrees lands on 20,20, the bottom: positive angles run
  // clockwise on screen. Points are transformed as they are added, so the restore below keeps the
  // path and a later stroke is not stretched.
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, box.width / 2.0, box.height / 2.0);
  const double a0 = startDegrees * kPi / 180.0, a1 = (startDegrees + sweepDegrees) * kPi / 180.0;
  // cairo_arc raises an end angle below the start by full turns, so a sweep of -90 would come out
  // as 270 the other way round.
  if (sweepDegrees >= 0) {
    cairo_arc(cr, 0, 0, 1, a0, a1);
  } else {
    cairo_arc_negative(cr, 0, 0, 1, a0, a1);
  }
  cairo_restore(cr);
}

void AppendPath(cairo_t* cr, const Path& path) {
  bool open = false;  // a figure is under way: arcs and lines join it
  for (const Path::Element& e : path.Elements()) {
    switch (e.kind) {
      case Path::Kind::Arc:
        AppendArc(cr, e.box, e.startDegrees, e.sweepDegrees, open);
        open = true;
        break;
      case Path::Kind::Line:
        if (open) {
          // A line that follows an open figure is first joined to it, even across a gap, and then
          // drawn to its second point.
          cairo_line_to(cr, e.points[0].x, e.points[0].y);
        } else {
          cairo_move_to(cr, e.points[0].x, e.points[0].y);
        }
        cairo_line_to(cr, e.points[1].x, e.points[1].y);
        open = true;
        break;
      case Path::Kind::Ellipse:
        // An ellipse without area adds nothing, yet it still ends the figure under way, as the
        // other closed shapes do.
        if (e.box.width > 0 && e.box.height > 0) {
          AppendArc(cr, e.box, 0, 360, false);
          cairo_close_path(cr);
        }
        open = false;
        break;
      case Path::Kind::Rectangle:
        cairo_rectangle(cr, e.box.x, e.box.y, e.box.width, e.box.height);
        open = false;
        break;
      case Path::Kind::Polygon:
      case Path::Kind::Lines:
        if (!e.points.empty()) {
          cairo_move_to(cr, e.points[0].x, e.points[0].y);
          for (size_t i = 1; i < e.points.size(); ++i) cairo_line_to(cr, e.points[i].x, e.points[i].y);
          if (e.kind == Path::Kind::Polygon) cairo_close_path(cr);
        }
        open = false;
        break;
      case Path::Kind::Close:
        if (open) cairo_close_path(cr);
        open = false;
        break;
    }
  }
}

bool SetBrush(cairo_t* cr, const Brush& brush) {
  if (brush.kind == Brush::Kind::Solid) {
    SetColour(cr, brush.top);
    return true;
  }
  // A gradient needs an area to run over; FillPath turns this false into InvalidParameter. Solid
  // brushes have returned already, so their bounds may be empty.
  if (!(brush.bounds.height > 0) || !(brush.bounds.width > 0)) return false;
  cairo_pattern_t* gradient =
      cairo_pattern_create_linear(0, brush.bounds.y, 0, double(brush.bounds.y) + brush.bounds.height);
  const Argb ends[2] = {brush.top, brush.bottom};
  for (int i = 0; i < 2; ++i) {
    cairo_pattern_add_color_stop_rgba(gradient, i, RedOf(ends[i]) / 255.0, GreenOf(ends[i]) / 255.0,
                                      BlueOf(ends[i]) / 255.0, AlphaOf(ends[i]) / 255.0);
  }
  // Outside its bounds the gradient starts again: with y 10 and height 20, canvas row 35 has the
  // colour of row 15, a quarter of the way down.
  cairo_pattern_set_extend(gradient, CAIRO_EXTEND_REPEAT);
  cairo_set_source(cr, gradient);
  // The context holds its own reference to the source, so only ours is dropped here.
  cairo_pattern_destroy(gradient);
  return true;
}

void SetPen(cairo_t* cr, const Pen& pen) {
  SetColour(cr, pen.colour);
  cairo_set_line_width(cr, pen.width);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, pen.cap == Pen::Cap::Round ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
}

// cairo delivers the encoded file in several pieces, which are joined in the string behind
// closure.
cairo_status_t AppendToString(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// The whole-pixel intersection of a rectangle with 0..w x 0..h, in 64 bits so
// far-away rectangles do not overflow. False when nothing is left.
bool IntersectCanvas(RectI rect, int w, int h, int64_t* x0, int64_t* y0, int64_t* x1, int64_t* y1) {
  *x0 = std::max<int64_t>(rect.x, 0);
  *y0 = std::max<int64_t>(rect.y, 0);
  *x1 = std::min<int64_t>(int64_t(rect.x) + rect.width, w);
  *y1 = std::min<int64_t>(int64_t(rect.y) + rect.height, h);
  // The four bounds are written even when the result is false, so callers must go by the result
  // before using them.
  return *x0 < *x1 && *y0 < *y1;
}

}  // namespace

CairoCanvas::CairoCanvas(int width, int height) {
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return;
  surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  // cairo returns an error object rather than null, so failure shows only in the status, and that
  // object still has to be destroyed. The same holds for cairo_create below.
  if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface_);
    surface_ = nullptr;
    return;
  }
  cr_ = cairo_create(surface_);
  if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS) {
    cairo_destroy(cr_);
    cr_ = nullptr;
    cairo_surface_destroy(surface_);
    surface_ = nullptr;
    return;
  }
  cairo_set_antialias(cr_, CAIRO_ANTIALIAS_DEFAULT);
  width_ = width;
  height_ = height;
}

CairoCanvas::~CairoCanvas() {
  if (cr_) cairo_destroy(cr_);
  if (surface_) cairo_surface_destroy(surface_);
}

Status CairoCanvas::Finish() {
  // The status is lasting: a failure here may stem from an earlier call on this canvas.
  return cairo_status(cr_) == CAIRO_STATUS_SUCCESS ? Status::Ok : Status::Failed;
}

Status CairoCanvas::FillSolid(RectI rect, Argb colour) {
  if (!Ready()) return Status::NotReady;
  if (rect.width < 0 || rect.height < 0) return Status::InvalidParameter;
  int64_t x0, y0, x1, y1;
  if (!IntersectCanvas(rect, width_, height_, &x0, &y0, &x1, &y1)) return Status::Ok;
  // No half-pixel shift here: x 3 and width 2 span 3 to 5, which covers pixels 3 and 4 exactly and
  // leaves no blurred edge.
  cairo_rectangle(cr_, double(x0), double(y0), double(x1 - x0), double(y1 - y0));
  SetColour(cr_, colour);
  cairo_fill(cr_);
  return Finish();
}

Status CairoCanvas::FillPath(const Path& path, const Brush& brush) {
  if (!Ready()) return Status::NotReady;
  if (!PathIsFinite(path) || !RectIsFinite(brush.bounds)) return Status::InvalidParameter;
  cairo_save(cr_);
  // Moves point 3,3 to 3.5,3.5, the middle of that pixel. The brush is set after the shift, so its
  // gradient moves with the path.
  cairo_translate(cr_, kCentreOffset, kCentreOffset);
  const bool brushMade = SetBrush(cr_, brush);
  // The path is added only when it will be filled. It is not part of what cairo_restore brings
  // back, so an unused one would leak into the next drawing call.
  if (brushMade) {
    AppendPath(cr_, path);
    // Overlaps cancel out: a rectangle inside another one in the same path leaves a hole.
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(cr_);
  }
  cairo_restore(cr_);
  return brushMade ? Finish() : Status::InvalidParameter;
}

Status CairoCanvas::StrokePath(const Path& path, const Pen& pen) {
  if (!Ready()) return Status::NotReady;
  if (!(pen.width > 0) || !std::isfinite(pen.width) || !PathIsFinite(path)) return Status::InvalidParameter;
  cairo_save(cr_);
  // With the shift, a pen of width 1 along y 5 is centred on 5.5 and fills row 5 alone instead of
  // half-covering rows 4 and 5.
  cairo_translate(cr_, kCentreOffset, kCentreOffset);
  AppendPath(cr_, path);
  SetPen(cr_, pen);
  cairo_stroke(cr_);
  cairo_restore(cr_);
  return Finish();
}

Status CairoCanvas::DrawLine(PointF from, PointF to, const Pen& pen) {
  Path line;
  line.AddLine(from, to);
  return StrokePath(line, pen);
}

Status CairoCanvas::SetClip(RectI rect) {
  if (!Ready()) return Status::NotReady;
  if (rect.width < 0 || rect.height < 0) return Status::InvalidParameter;
  // cairo_clip can only shrink the present clip, so the old one has to go first or successive
  // clips would intersect.
  cairo_reset_clip(cr_);
  int64_t x0, y0, x1, y1;
  if (IntersectCanvas(rect, width_, height_, &x0, &y0, &x1, &y1)) {
    cairo_rectangle(cr_, double(x0), double(y0), double(x1 - x0), double(y1 - y0));
  } else {
    // An empty area clips everything away, so later drawing shows nothing until the clip is
    // changed.
    cairo_rectangle(cr_, 0, 0, 0, 0);
  }
  cairo_clip(cr_);
  return Finish();
}

Status CairoCanvas::ResetClip() {
  if (!Ready()) return Status::NotReady;
  cairo_reset_clip(cr_);
  return Finish();
}

std::string CairoCanvas::ResolveFamily(const std::string& family, bool bold) {
  FcPattern* match = MatchFont(family, bold);
  std::string name;
  FcChar8* found = nullptr;
  if (match && FcPatternGetString(match, FC_FAMILY, 0, &found) == FcResultMatch && found) {
    // The text belongs to the match, so it is copied before the match is destroyed. With no font
    // at all the name stays empty.
    name = reinterpret_cast<const char*>(found);
  }
  if (match) FcPatternDestroy(match);
  return name;
}

cairo_font_face_t* CairoCanvas::FaceFor(const std::string& family, bool bold) {
  // Faces are made once per process and kept.
  static std::mutex facesLock;
  // Keyed by the family asked for, not the one found. The map keeps ownership, so callers must not
  // destroy the face they get. Failures are not stored and are tried again on the next call.
  static std::map<std::pair<std::string, bool>, cairo_font_face_t*> faces;
  std::lock_guard<std::mutex> hold(facesLock);
  const auto key = std::make_pair(family, bold);
  auto known = faces.find(key);
  if (known != faces.end()) return known->second;
  FcPattern* match = MatchFont(family, bold);
  if (!match) return nullptr;
  cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(match);
  FcPatternDestroy(match);
  if (cairo_font_face_status(face) != CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(face);
    return nullptr;
  }
  faces[key] = face;
  return face;
}

Status CairoCanvas::DrawText(const std::string& text, const Font& font, RectF rect, TextLayout layout,
                             Argb colour) {
  if (!Ready()) return Status::NotReady;
  if (!(font.points > 0) || !std::isfinite(font.points) || !RectIsFinite(rect) || rect.width < 0 || rect.height < 0) {
    return Status::InvalidParameter;
  }
  cairo_font_face_t* face = FaceFor(font.family, font.bold);
  if (!face) return Status::Failed;
  // Malformed UTF-8 would put the context in a lasting error: it is mended
  // first (U+FFFD), and the line is trimmed by UTF-16 units, never inside a pair.
  std::u16string units = Utf8ToUtf16(text);
  // c_str() would end the text at the first zero anyway; cutting here keeps the trimming below
  // from removing units that are never drawn.
  const size_t nul = units.find(u'\0');
  if (nul != std::u16string::npos) units.resize(nul);
  cairo_save(cr_);
  cairo_translate(cr_, kCentreOffset, kCentreOffset);
  cairo_set_font_face(cr_, face);
  // Points to pixels at 96 to the inch: 12 points give 16 pixels.
  cairo_set_font_size(cr_, font.points * 96.0 / 72.0);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr_, options);
  cairo_font_options_destroy(options);

  auto advance = [this](const std::string& utf8) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr_, utf8.c_str(), &extents);
    return extents.x_advance;
  };
  std::string line = Utf16ToUtf8(units);
  double width = advance(line);
  if (width > rect.width) {
    static const std::string kEllipsis = "\xE2\x80\xA6";
    size_t keep = units.size();
    do {
      if (keep > 0) --keep;
      // units[keep] is the first unit dropped. For "a" and a pair (D83D DE00), keep falls from 3
      // to 2, finds the low half there and goes to 1, dropping both halves.
      if (keep > 0 && (units[keep] & 0xFC00) == 0xDC00 && (units[keep - 1] & 0xFC00) == 0xD800) --keep;
      line = Utf16ToUtf8(std::u16string_view(units).substr(0, keep)) + kEllipsis;
      width = advance(line);
    } while (keep > 0 && width > rect.width);
  }
  cairo_font_extents_t metrics;
  // The font's own ascent and descent are used, not those of this text, so lines with and without
  // descenders sit at the same height.
  cairo_font_extents(cr_, &metrics);
  const double x = layout.horizontal == TextLayout::Align::Centre ? rect.x + (rect.width - width) / 2.0 : rect.x;
  const double lineTop = layout.vertical == TextLayout::Align::Centre
                             ? rect.y + (rect.height - (metrics.ascent + metrics.descent)) / 2.0
                             : rect.y;
  const double baseline = lineTop + metrics.ascent;
  // This clip narrows one set by SetClip and goes away with the restore.
  cairo_rectangle(cr_, rect.x, rect.y, rect.width, rect.height);
  cairo_clip(cr_);
  SetColour(cr_, colour);
  cairo_move_to(cr_, x, baseline);
  cairo_show_text(cr_, line.c_str());
  cairo_restore(cr_);
  return Finish();
}

Status CairoCanvas::DrawBitmap(const uint8_t* bgra, int width, int height, RectI source, RectI dest) {
  if (!Ready()) return Status::NotReady;
  if (!bgra || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
    return Status::InvalidParameter;
  }
  // The source must lie wholly inside the bitmap, while the destination may hang over the canvas
  // or miss it.
  if (source.x < 0 || source.y < 0 || source.width <= 0 || source.height <= 0 ||
      int64_t(source.x) + source.width > width || int64_t(source.y) + source.height > height ||
      dest.width <= 0 || dest.height <= 0) {
    return Status::InvalidParameter;
  }
  int64_t x0, y0, x1, y1;
  if (!IntersectCanvas(dest, width_, height_, &x0, &y0, &x1, &y1)) return Status::Ok;
  // Without alpha: the bitmap's fourth byte is not used.
  cairo_surface_t* image = cairo_image_surface_create_for_data(const_cast<uint8_t*>(bgra), CAIRO_FORMAT_RGB24,
                                                               width, height, width * 4);
  // Cutting out the part first makes the smoothing filter repeat the part's own edge pixels
  // instead of mixing in bitmap pixels beside it.
  cairo_surface_t* part =
      cairo_surface_create_for_rectangle(image, source.x, source.y, source.width, source.height);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(part);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
  // Canvas point u shows source point (u - dest.x) * source.width / dest.width.
  cairo_matrix_t map;
  // The translation, though added second, is applied first. With source width 100, dest.x 20 and
  // dest.width 50, canvas x 30 gives (30 - 20) * 2 = 20.
  cairo_matrix_init_scale(&map, double(source.width) / dest.width, double(source.height) / dest.height);
  cairo_matrix_translate(&map, -double(dest.x), -double(dest.y));
  cairo_pattern_set_matrix(pattern, &map);
  cairo_set_source(cr_, pattern);
  cairo_rectangle(cr_, double(x0), double(y0), double(x1 - x0), double(y1 - y0));
  cairo_fill(cr_);
  cairo_pattern_destroy(pattern);
  cairo_surface_destroy(part);
  cairo_surface_destroy(image);
  return Finish();
}

Argb CairoCanvas::PixelAt(int x, int y) const {
  if (!Ready() || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  // Drawing may still be pending inside cairo; the flush completes it before the memory is read
  // directly.
  cairo_surface_flush(surface_);
  const uint8_t* row = cairo_image_surface_get_data(surface_) + size_t(y) * cairo_image_surface_get_stride(surface_);
  const uint32_t p = reinterpret_cast<const uint32_t*>(row)[x];
  const int a = int(p >> 24);
  if (a == 0) return 0;
  // Stored channels are multiplied by alpha; this undoes it with rounding: 64 at alpha 128 gives
  // (16320 + 64) / 128 = 128. Alpha 0 has returned above, so there is no division by zero.
  auto straight = [a](uint32_t c) { return int((c * 255 + uint32_t(a) / 2) / uint32_t(a)); };
  return MakeArgb(a, straight((p >> 16) & 255), straight((p >> 8) & 255), straight(p & 255));
}

std::vector<uint8_t> CairoCanvas::CopyBgra() const {
  std::vector<uint8_t> out;
  if (!Ready()) return out;
  cairo_surface_flush(surface_);
  const uint8_t* data = cairo_image_surface_get_data(surface_);
  const int stride = cairo_image_surface_get_stride(surface_);
  out.resize(size_t(width_) * height_ * 4);
  for (int y = 0; y < height_; ++y) {
    // Rows are copied singly because the stride may exceed width * 4; the result is packed. Unlike
    // PixelAt, the values stay multiplied by alpha.
    std::copy_n(data + size_t(y) * stride, size_t(width_) * 4, out.data() + size_t(y) * width_ * 4);
  }
  return out;
}

const uint8_t* CairoCanvas::Bgra() const {
  // Callers get no stride, so the pointer is given only when rows are packed. The memory belongs
  // to the surface and dies with the canvas.
  if (!Ready() || cairo_image_surface_get_stride(surface_) != width_ * 4) return nullptr;
  cairo_surface_flush(surface_);
  return cairo_image_surface_get_data(surface_);
}

bool CairoCanvas::ReadPng(const std::string& path, std::vector<uint8_t>* bgra, int* width, int* height) {
  if (!bgra || !width || !height) return false;
  cairo_surface_t* file = cairo_image_surface_create_from_png(path.c_str());
  if (cairo_surface_status(file) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(file);
    return false;
  }
  const int w = cairo_image_surface_get_width(file), h = cairo_image_surface_get_height(file);
  CairoCanvas flat(w, h);
  if (!flat.Ready()) {
    cairo_surface_destroy(file);
    return false;
  }
  // Painting over black removes transparency: white at alpha 128 becomes an opaque mid grey of
  // 128.
  cairo_set_source_rgb(flat.cr_, 0, 0, 0);
  cairo_paint(flat.cr_);
  cairo_set_source_surface(flat.cr_, file, 0, 0);
  cairo_paint(flat.cr_);
  cairo_surface_destroy(file);
  *bgra = flat.CopyBgra();
  *width = w;
  *height = h;
  return true;
}

bool CairoCanvas::WritePng(const std::string& path) const {
  if (!Ready()) return false;
  cairo_surface_flush(surface_);
  std::string bytes;
  // The PNG is encoded in memory first, so a failed encoding never touches the file at path.
  if (cairo_surface_write_to_png_stream(surface_, AppendToString, &bytes) != CAIRO_STATUS_SUCCESS) return false;
  return ReplaceFileContents(path.c_str(), bytes.data(), bytes.size());
}

}  // namespace kova::canvas

// The preview pane: where the picture lands, which columns each half of the
// split shows, "NO SIGNAL", the wheel zoom about the cursor, unbounded pan and
// the reset to the fitted view.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/canvas/RecordingCanvas.h"
#include "presets/LibraryPreview.h"

namespace kova {
namespace {

using canvas::RecordedCall;
using canvas::RecordingCanvas;
using canvas::RectI;
using Kind = RecordedCall::Kind;

// The pane of the 96-dpi layout of a 1104 x 641 client: 1076 x 360.
constexpr int kPaneW = 1076;
// The expected numbers below, such as the picture's left edge at 218 and the centre (538, 180),
// follow from both pane sizes.
constexpr int kPaneH = 360;

// The buffer has exactly w x h x 4 bytes, the least the pane accepts. A flat grey is enough
// because the tests compare buffer addresses and rectangles, never pixel values.
KOVALibraryImage PaneImage(int w, int h) {
  KOVALibraryImage image;
  image.width = w;
  image.height = h;
  image.pixels.assign(size_t(w) * h * 4, 128);
  return image;
}

// A sourceW of 0 leaves the source image empty, whatever sourceH is, and so rules out a split.
KOVAPresetLibraryState PaneState(int w, int h, int sourceW, int sourceH) {
  KOVAPresetLibraryState s;
  s.processedImage = PaneImage(w, h);
  if (sourceW > 0) s.sourceImage = PaneImage(sourceW, sourceH);
  return s;
}

// The pointers refer to the canvas's own list of calls, so they hold only while the canvas lives
// and records nothing more.
std::vector<const RecordedCall*> PaneBitmaps(const RecordingCanvas& c) {
  std::vector<const RecordedCall*> out;
  for (const auto& call : c.Calls()) {
    if (call.kind == Kind::DrawBitmap) out.push_back(&call);
  }
  return out;
}

void ExpectPaneRect(RectI got, RectI want) {
  EXPECT_EQ(got.x, want.x);
  EXPECT_EQ(got.y, want.y);
  EXPECT_EQ(got.width, want.width);
  EXPECT_EQ(got.height, want.height);
}

TEST(LibraryPreviewPaint, PlacementAndTheSplitHalvesWorkedByHand) {
  // 960 x 540 in 1076 x 360: fit = min(1.1208, 0.6667) = 2/3; 640 x 360 at
  // x = trunc((1076 - 640) / 2 + 0.5) = 218. Split: 320 destination columns
  // each; the source's columns 0..479 left, the render's 480..959 right.
  // 5 x 3 in 11 x 7: fit 2.2; trunc(11.5) = 11 by trunc(7.1) = 7 at
  // (trunc(0.5), trunc(0.7)) = (0, 0); halves of 5 and 6 columns showing
  // source columns 0..1 and render columns 2..4.
  // At zoom 2 the 960 x 540 image is 1280 x 720 at trunc(-102 + 0.5) = -101
  // and trunc(-180 + 0.5) = -179.
  const struct {
    // The halves must meet without a gap or an overlap: in the first case 218 + 320 = 538, and at
    // zoom 2 -101 + 640 = 539. An odd column goes to the right half, as with 5 source columns
    // split 2 and 3, and 11 destination columns split 5 and 6. At zoom 2 the rectangles reach
    // beyond the pane and are passed on unclipped.
    int w, h, paneW, paneH;
    double zoom;
    RectI left, leftSource, right, rightSource;
  } cases[] = {
      {960, 540, kPaneW, kPaneH, 1.0, {218, 0, 320, 360}, {0, 0, 480, 540}, {538, 0, 320, 360}, {480, 0, 480, 540}},
      {5, 3, 11, 7, 1.0, {0, 0, 5, 7}, {0, 0, 2, 3}, {5, 0, 6, 7}, {2, 0, 3, 3}},
      {960, 540, kPaneW, kPaneH, 2.0, {-101, -179, 640, 720}, {0, 0, 480, 540}, {539, -179, 640, 720},
       {480, 0, 480, 540}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " zoom " << c.zoom);
    KOVAPresetLibraryState s = PaneState(c.w, c.h, c.w, c.h);
    s.zoom = c.zoom;
    RecordingCanvas canvas;
    EXPECT_EQ(PaintLibraryPreview(canvas, &s, c.paneW, c.paneH), canvas::Status::Ok);
    // The background has to come first, since it covers the whole pane and would hide a picture
    // drawn before it.
    ASSERT_EQ(canvas.Calls().at(0).kind, Kind::FillSolid);
    ExpectPaneRect(canvas.Calls()[0].pixels, RectI{0, 0, c.paneW, c.paneH});
    EXPECT_EQ(canvas.Calls()[0].colour, canvas::MakeArgb(255, 18, 18, 18));
    const auto bitmaps = PaneBitmaps(canvas);
    ASSERT_EQ(bitmaps.size(), 2u);
    // Comparing addresses proves which picture each half shows: the source on the left, the render
    // on the right.
    EXPECT_EQ(bitmaps[0]->bitmap, s.sourceImage.pixels.data());
    ExpectPaneRect(bitmaps[0]->pixels, c.left);
    ExpectPaneRect(bitmaps[0]->source, c.leftSource);
    EXPECT_EQ(bitmaps[1]->bitmap, s.processedImage.pixels.data());
    ExpectPaneRect(bitmaps[1]->pixels, c.right);
    ExpectPaneRect(bitmaps[1]->source, c.rightSource);
  }
}

TEST(LibraryPreviewPaint, WholeRenderWithoutAMatchingSourceOrWithSplitOff) {
  // In turn: no source, a source one row too high, one a column too narrow, and a matching source
  // with the split switched off. A near match must not split, because both halves are cut with the
  // same column numbers.
  const struct {
    int sourceW, sourceH;
    bool splitView;
  } cases[] = {{0, 0, true}, {960, 541, true}, {959, 540, true}, {960, 540, false}};
  for (const auto& c : cases) {
    KOVAPresetLibraryState s = PaneState(960, 540, c.sourceW, c.sourceH);
    s.splitView = c.splitView;
    RecordingCanvas canvas;
    PaintLibraryPreview(canvas, &s, kPaneW, kPaneH);
    const auto bitmaps = PaneBitmaps(canvas);
    ASSERT_EQ(bitmaps.size(), 1u) << c.sourceW << " x " << c.sourceH;
    EXPECT_EQ(bitmaps[0]->bitmap, s.processedImage.pixels.data());
    ExpectPaneRect(bitmaps[0]->pixels, RectI{218, 0, 640, 360});
    ExpectPaneRect(bitmaps[0]->source, RectI{0, 0, 960, 540});
  }
}

TEST(LibraryPreviewPaint, NothingToShowSaysNoSignalAndTheWheelIsIgnored) {
  KOVAPresetLibraryState noPixels = PaneState(960, 540, 0, 0);
  noPixels.processedImage.pixels.clear();
  KOVAPresetLibraryState zeroWide = PaneState(960, 540, 0, 0);
  zeroWide.processedImage.width = 0;
  KOVAPresetLibraryState shortPixels = PaneState(960, 540, 0, 0);
  // One byte less than the stated size needs, so drawing it would read past the end of the buffer.
  shortPixels.processedImage.pixels.resize(960 * 540 * 4 - 1);
  KOVAPresetLibraryState* states[] = {&noPixels, &zeroWide, &shortPixels, nullptr};
  for (KOVAPresetLibraryState* s : states) {
    RecordingCanvas canvas;
    PaintLibraryPreview(canvas, s, kPaneW, kPaneH);
    // Just the background and the text: no bitmap call is made.
    ASSERT_EQ(canvas.Calls().size(), 2u);
    const RecordedCall& text = canvas.Calls()[1];
    EXPECT_EQ(text.kind, Kind::DrawText);
    EXPECT_EQ(text.text, "NO SIGNAL");
    EXPECT_EQ(text.font.family, "Segoe UI");
    EXPECT_FLOAT_EQ(text.font.points, 24);
    EXPECT_TRUE(text.font.bold);
    EXPECT_EQ(text.colour, canvas::Grey(60));
    EXPECT_EQ(text.layout.horizontal, canvas::TextLayout::Align::Centre);
    EXPECT_EQ(text.layout.vertical, canvas::TextLayout::Align::Centre);
    EXPECT_FLOAT_EQ(text.rect.width, kPaneW);
    EXPECT_FLOAT_EQ(text.rect.height, kPaneH);
    EXPECT_FALSE(ZoomLibraryPreview(s, 120, 10, 10, kPaneW, kPaneH));
    // The last state is the null one, which has no zoom to look at.
    if (s) {
      EXPECT_EQ(s->zoom, 1.0);
    }
  }
}

TEST(LibraryPreviewZoom, NotchesClampsAndPartialNotches) {
  // A notch is 120 units and multiplies the zoom by 1.12; the notch count is cut toward zero, so
  // 60 and -119 both count as none. The result is held between 0.1 and 10: forty notches out would
  // give about 0.011 and stop at 0.1. From 9.99995 a notch in could add only 0.00005, which is too
  // little to count, so the zoom keeps its old value.
  const struct {
    double start;
    std::vector<int> deltas;
    double want;
    bool changed;  // by the last wheel message
  } cases[] = {
      {1.0, {360}, 1.404928, true},             // 1.12 cubed
      {1.0, {120, 120, 120}, 1.404928, true},   // the same, a notch at a time
      {1.0, {-120}, 1.0 / 1.12, true},
      {1.0, {60}, 1.0, false},                  // half a notch
      {1.0, {-119}, 1.0, false},
      {1.0, {120 * 40}, 10.0, true},            // 1.12^40 = 93: stops at 10
      {10.0, {120}, 10.0, false},
      {10.0, {-120}, 10.0 / 1.12, true},
      {1.0, {-120 * 40}, 0.1, true},
      {0.1, {-120}, 0.1, false},
      {9.99995, {120}, 9.99995, false},         // a change below 0.0001
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " by " << c.deltas.back());
    KOVAPresetLibraryState s = PaneState(960, 540, 0, 0);
    s.zoom = c.start;
    bool changed = false;
    // Each call overwrites the flag, so only the last message's answer is compared.
    for (int delta : c.deltas) changed = ZoomLibraryPreview(&s, delta, 538, 180, kPaneW, kPaneH);
    EXPECT_NEAR(s.zoom, c.want, 1e-12);
    EXPECT_EQ(changed, c.changed);
  }
  KOVAPresetLibraryState s = PaneState(960, 540, 0, 0);
  EXPECT_FALSE(ZoomLibraryPreview(&s, 120, 5, 5, 1, kPaneH));  // a pane of one column
  EXPECT_FALSE(ZoomLibraryPreview(&s, 0, 5, 5, kPaneW, kPaneH));
  EXPECT_FALSE(ZoomLibraryPreview(nullptr, 120, 5, 5, kPaneW, kPaneH));
}

// The image point (in image pixels) under a client point, from the state.
void PanePointAt(const KOVAPresetLibraryState& s, double cx, double cy, double* u, double* v) {
  // Undoes the placement: take off the picture's left or top edge, then divide by the scale. At
  // zoom 1 without pan, client point (538, 180) gives (538 - 218) / (2/3) = 480 and 180 / (2/3) =
  // 270, the picture's centre. Nothing is rounded to whole pixels here, which is what makes the
  // 1e-9 tolerance below possible.
  const double fit = std::min(double(kPaneW) / 960, double(kPaneH) / 540);
  const double scale = fit * s.zoom;
  *u = (cx - ((kPaneW - scale * 960) / 2 + s.panX)) / scale;
  *v = (cy - ((kPaneH - scale * 540) / 2 + s.panY)) / scale;
}

TEST(LibraryPreviewZoom, ThePointUnderTheCursorStaysAndDoubleClickResets) {
  // The cursors are at the pane's centre, at a corner left of the picture (column -327 of the
  // image), and at two places with the picture already panned. A point outside the picture must
  // stay put as well.
  const struct {
    int cursorX, cursorY, delta;
    double panX, panY;
  } cases[] = {{538, 180, 360, 0, 0}, {0, 0, 120, 0, 0}, {1000, 300, -240, 40, -25}, {250, 20, 600, -900, 700}};
  for (const auto& c : cases) {
    KOVAPresetLibraryState s = PaneState(960, 540, 0, 0);
    s.panX = c.panX;
    s.panY = c.panY;
    double u0, v0, u1, v1;
    PanePointAt(s, c.cursorX, c.cursorY, &u0, &v0);
    // Zooming has to move the pan along with the zoom; if only the zoom changed, every cursor away
    // from the picture's centre would see its point slide.
    ASSERT_TRUE(ZoomLibraryPreview(&s, c.delta, c.cursorX, c.cursorY, kPaneW, kPaneH));
    PanePointAt(s, c.cursorX, c.cursorY, &u1, &v1);
    EXPECT_NEAR(u1, u0, 1e-9) << c.cursorX;
    EXPECT_NEAR(v1, v0, 1e-9) << c.cursorY;
    ResetLibraryPreviewView(&s);
    EXPECT_EQ(s.zoom, 1.0);
    EXPECT_EQ(s.panX, 0.0);
    EXPECT_EQ(s.panY, 0.0);
  }
}

TEST(LibraryPreviewPan, UnboundedPanDrawsNothingFarAwayAndNeverOverflows) {
  // One more than the largest 32-bit int. Converting such a double to int is undefined in C++, so
  // the pane has to find out that the picture is out of view before it makes integer rectangles;
  // 1e300 takes the same rule to an extreme.
  const double far = 2147483648.0;  // 2^31
  const struct {
    double panX, panY;
    bool split;
  } cases[] = {{far, 0, true}, {-far, 0, true}, {0, far, false}, {-far, -far, true}, {1e300, 0, true}};
  for (const auto& c : cases) {
    // Without the split the source gets width 0 and stays empty, so both the single and the
    // two-bitmap paths are covered.
    KOVAPresetLibraryState s = PaneState(960, 540, c.split ? 960 : 0, 540);
    s.panX = c.panX;
    s.panY = c.panY;
    RecordingCanvas canvas;
    EXPECT_EQ(PaintLibraryPreview(canvas, &s, kPaneW, kPaneH), canvas::Status::Ok);
    EXPECT_TRUE(PaneBitmaps(canvas).empty()) << c.panX << ", " << c.panY;
    // A picture panned out of sight still accepts the wheel, unlike a pane with no picture at all.
    EXPECT_TRUE(ZoomLibraryPreview(&s, 120, 538, 180, kPaneW, kPaneH));
  }
  // Dragged out of view by a moderate amount: the part still on the pane is drawn.
  KOVAPresetLibraryState s = PaneState(960, 540, 0, 0);
  // The picture then spans columns -581 to 58, so 59 of its 640 columns are still on the pane.
  // Rounding down instead of toward zero would put its edge at -582.
  s.panX = -800;
  RecordingCanvas canvas;
  PaintLibraryPreview(canvas, &s, kPaneW, kPaneH);
  ASSERT_EQ(PaneBitmaps(canvas).size(), 1u);
  EXPECT_EQ(PaneBitmaps(canvas)[0]->pixels.x, -581);  // trunc(218 - 800 + 0.5), toward zero
}

}  // namespace
}  // namespace kova

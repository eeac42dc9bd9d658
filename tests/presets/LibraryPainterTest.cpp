// The library's drawing functions, read back from a recording canvas: the
// rounded path, the glow rings, tabs, buttons, icons, stars and cards, and the
// painter that keeps the last failed call while the paint goes on.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/canvas/RecordingCanvas.h"
#include "presets/LibraryPainter.h"
#include "presets/PresetLibraryLists.h"

namespace kova {
namespace {

using canvas::Grey;
using canvas::Path;
using canvas::RecordedCall;
using canvas::RecordingCanvas;
using canvas::RectF;
using canvas::RectI;
using canvas::White;
using Kind = RecordedCall::Kind;

// Reduces a recording to its sequence of call kinds, so a test can check number and order in one
// comparison before it indexes single calls.
std::vector<Kind> RecordedKinds(const RecordingCanvas& c) {
  std::vector<Kind> kinds;
  for (const RecordedCall& call : c.Calls()) kinds.push_back(call.kind);
  return kinds;
}

// The box of the first arc of a rounded path: its top-left corner.
RectF FirstArcBox(const RecordedCall& call) { return call.path.Elements().at(0).box; }

// Compares field by field with non-fatal checks, so one run reports each side that differs. The
// tolerance is a few float steps, enough for rounding but not for a shifted pixel.
void ExpectSameRectF(RectF got, RectF want) {
  EXPECT_FLOAT_EQ(got.x, want.x);
  EXPECT_FLOAT_EQ(got.y, want.y);
  EXPECT_FLOAT_EQ(got.width, want.width);
  EXPECT_FLOAT_EQ(got.height, want.height);
}

TEST(AddRoundedRectPath, FourCornerArcsClockwiseFromTopLeftThenClosed) {
  Path path;
  AddRoundedRectPath(path, RectF{10, 20, 100, 40}, 8);
  const auto& e = path.Elements();
  ASSERT_EQ(e.size(), 5u);
  // Each corner box is a square of twice the radius, 16. The right-hand ones start at 10 + 100 -
  // 16 = 94 and the lower ones at 20 + 40 - 16 = 44. With y pointing down, 180 degrees is the
  // leftmost point, and a sweep of 90 leads from there to the top.
  const struct {
    RectF box;
    float start;
  } arcs[] = {{{10, 20, 16, 16}, 180}, {{94, 20, 16, 16}, 270}, {{94, 44, 16, 16}, 0}, {{10, 44, 16, 16}, 90}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(e[i].kind, Path::Kind::Arc);
    ExpectSameRectF(e[i].box, arcs[i].box);
    EXPECT_FLOAT_EQ(e[i].startDegrees, arcs[i].start);
    EXPECT_FLOAT_EQ(e[i].sweepDegrees, 90);
  }
  // The path holds no line elements: the straight sides come from joining one arc to the next, and
  // the close joins the last to the first.
  EXPECT_EQ(e[4].kind, Path::Kind::Close);
  ExpectSameRectF(path.Bounds(), RectF{10, 20, 100, 40});
}

TEST(DrawGlowFrame, EightWideningRingsThenTheOutline) {
  // Ring n (8 down to 1): the rectangle grown by n, radius + n, 1.5 wide, white
  // at alpha trunc((0.02 + 0.01n) * A) in float arithmetic. For A = 255:
  // 25.5, 22.95, 20.4, 17.85, 15.3, 12.75, 10.2, 7.65. For A = 110 the float
  // product for n = 8 lies just below 11 (0.02f + 0.08f is under 0.1), so 10.
  const struct {
    int glowAlpha;
    int alphas[8];
  } cases[] = {{255, {25, 22, 20, 17, 15, 12, 10, 7}}, {110, {10, 9, 8, 7, 6, 5, 4, 3}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.glowAlpha);
    RecordingCanvas canvas;
    LibraryPainter painter(canvas);
    // The glow colour's 1, 2, 3 must not appear in the result: only its alpha is used, and the
    // rings are white.
    DrawGlowFrame(painter, RectI{100, 50, 280, 80}, 12, canvas::MakeArgb(c.glowAlpha, 1, 2, 3), White(150));
    ASSERT_EQ(canvas.Calls().size(), 9u);
    for (int i = 0; i < 8; ++i) {
      // The outermost ring is drawn first. For i = 0, n is 8, so its bounds are (92, 42, 296, 96)
      // and its corner box is 2 * (12 + 8) = 40 wide.
      const int n = 8 - i;
      const RecordedCall& ring = canvas.Calls()[i];
      EXPECT_EQ(ring.kind, Kind::StrokePath);
      EXPECT_EQ(ring.pen.colour, White(c.alphas[i])) << "ring " << n;
      EXPECT_FLOAT_EQ(ring.pen.width, 1.5f);
      ExpectSameRectF(ring.path.Bounds(), RectF{100.0f - n, 50.0f - n, 280.0f + 2 * n, 80.0f + 2 * n});
      EXPECT_FLOAT_EQ(FirstArcBox(ring).width, 2.0f * (12 + n));
    }
    // The outline comes last, on the ungrown rectangle, so it lies over the rings.
    const RecordedCall& line = canvas.Calls()[8];
    EXPECT_EQ(line.pen.colour, White(150));
    EXPECT_FLOAT_EQ(line.pen.width, 1.0f);
    ExpectSameRectF(line.path.Bounds(), RectF{100, 50, 280, 80});
  }
}

TEST(DrawGlowFrame, NothingForASideOfTwoOrLess) {
  // A side of exactly 2 is already too small, and one such side is enough. Zero and negative sizes
  // take the same way out, and the outline is left out along with the rings.
  const RectI tooSmall[] = {{0, 0, 2, 10}, {0, 0, 10, 2}, {5, 5, -4, 20}, {0, 0, 0, 0}};
  for (const RectI& r : tooSmall) {
    RecordingCanvas canvas;
    LibraryPainter painter(canvas);
    DrawGlowFrame(painter, r, 4, White(255), White(255));
    EXPECT_TRUE(canvas.Calls().empty()) << r.width << " x " << r.height;
  }
}

TEST(DrawCategoryIcon, NullAndUnknownCategoriesDrawTheRingAndDot) {
  // Null must be accepted as a category, and an unknown name gets the same drawing as "Custom".
  const char* customs[] = {nullptr, "Custom", "Something Else"};
  for (const char* category : customs) {
    SCOPED_TRACE(category ? category : "null");
    RecordingCanvas canvas;
    LibraryPainter painter(canvas);
    DrawCategoryIcon(painter, RectF{100, 40, 32, 32}, category, false);
    ASSERT_EQ(RecordedKinds(canvas), (std::vector<Kind>{Kind::StrokePath, Kind::FillPath}));
    // Centre (116, 56): a ring of diameter 12 and a dot of diameter 4, grey 160.
    const auto& ring = canvas.Calls()[0];
    EXPECT_EQ(ring.path.Elements().at(0).kind, Path::Kind::Ellipse);
    ExpectSameRectF(ring.path.Elements()[0].box, RectF{110, 50, 12, 12});
    EXPECT_EQ(ring.pen.colour, Grey(160));
    EXPECT_FLOAT_EQ(ring.pen.width, 1.5f);
    const auto& dot = canvas.Calls()[1];
    ExpectSameRectF(dot.path.Elements().at(0).box, RectF{114, 54, 4, 4});
    EXPECT_EQ(dot.brush.top, Grey(160));
  }
  // The active flag changes the colour from grey 160 to opaque white. The zigzag is one open line
  // of four points that ends 8 right of and 6 below the centre (16, 16).
  RecordingCanvas active;
  LibraryPainter painter(active);
  DrawCategoryIcon(painter, RectF{0, 0, 32, 32}, "Glitch", true);
  ASSERT_EQ(active.Calls().size(), 1u);
  EXPECT_EQ(active.Calls()[0].pen.colour, White(255));
  const auto& zigzag = active.Calls()[0].path.Elements().at(0).points;
  ASSERT_EQ(zigzag.size(), 4u);
  EXPECT_FLOAT_EQ(zigzag[3].x, 24);
  EXPECT_FLOAT_EQ(zigzag[3].y, 22);
}

TEST(DrawCategoryIcon, EachCategoryHasItsOwnShapes) {
  // Box (0, 0, 32, 32), centre (16, 16); the last call's first point or box.
  const struct {
    // The expected end point tells shapes apart that share the same kinds, such as Consumer and
    // Arcade.
    const char* category;
    std::vector<Kind> kinds;
    float lastX, lastY;
  } cases[] = {
      {"Consumer", {Kind::StrokePath, Kind::DrawLine, Kind::DrawLine}, 21, 3},     // antenna to (cx + 5, y + 3)
      {"Broadcast", {Kind::StrokePath, Kind::DrawLine}, 26, 22},                   // 4 above the bottom edge 26
      {"Arcade", {Kind::StrokePath, Kind::DrawLine, Kind::DrawLine}, 21, 23},       // base to (cx + 5, cy + 7)
      {"Vintage", {Kind::StrokePath, Kind::FillPath, Kind::FillPath}, 26, 16},      // dot at (x + w - 6, y + 16)
      {"Glitch", {Kind::StrokePath}, 24, 22},                                      // the zigzag's end
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.category);
    RecordingCanvas canvas;
    LibraryPainter painter(canvas);
    DrawCategoryIcon(painter, RectF{0, 0, 32, 32}, c.category, false);
    ASSERT_EQ(RecordedKinds(canvas), c.kinds);
    const RecordedCall& last = canvas.Calls().back();
    // Where a call ends depends on its kind. A line has its own end point, a filled dot is judged
    // by the top-left corner of its box, and a stroked path by the last of its points. Vintage is
    // therefore expected at (26, 16), the corner of its last dot and not the middle.
    canvas::PointF end = last.to;
    if (last.kind == Kind::FillPath) end = {last.path.Elements().at(0).box.x, last.path.Elements()[0].box.y};
    if (last.kind == Kind::StrokePath) end = last.path.Elements().at(0).points.back();
    EXPECT_FLOAT_EQ(end.x, c.lastX);
    EXPECT_FLOAT_EQ(end.y, c.lastY);
  }
}

TEST(DrawStar, TenPointsFromStraightUpAlternatingRadii) {
  RecordingCanvas canvas;
  LibraryPainter painter(canvas);
  // The box isn't square, so the radius comes from the shorter side: 18 / 2 = 9.
  DrawStar(painter, RectF{0, 0, 20, 18}, White(255), false);
  ASSERT_EQ(canvas.Calls().size(), 1u);
  EXPECT_EQ(canvas.Calls()[0].kind, Kind::StrokePath);
  const auto& p = canvas.Calls()[0].path.Elements().at(0).points;
  ASSERT_EQ(p.size(), 10u);
  // Centre (10, 9), outer radius 9, inner 4.5; point 1 at 36 degrees.
  EXPECT_NEAR(p[0].x, 10, 1e-5);
  EXPECT_NEAR(p[0].y, 0, 1e-5);
  // Even points lie on the outer radius and odd ones on the inner. Point 1 is about (12.65, 5.36).
  // Point 5 is at 5 * 36 = 180 degrees, straight down, and being odd it reaches only 4.5 below the
  // centre. The tolerance allows for rounding in the sines and cosines.
  EXPECT_NEAR(p[1].x, 10 + 4.5 * std::sin(M_PI / 5), 1e-5);
  EXPECT_NEAR(p[1].y, 9 - 4.5 * std::cos(M_PI / 5), 1e-5);
  EXPECT_NEAR(p[5].y, 9 + 4.5, 1e-5);
}

TEST(DrawTabPill, EmptyRectangleDrawsNothingActiveTabGlowsAndIsBold) {
  RecordingCanvas empty;
  LibraryPainter emptyPainter(empty);
  // The first rectangle has no width and the second no height; either one alone stops the drawing,
  // even for an active, hovered tab.
  DrawTabPill(emptyPainter, RECT{14, 23, 14, 47}, "Arcade", true, true, false, 96);
  DrawTabPill(emptyPainter, RECT{14, 23, 80, 23}, "Arcade", true, true, false, 96);
  EXPECT_TRUE(empty.Calls().empty());

  RecordingCanvas canvas;
  LibraryPainter painter(canvas);
  DrawTabPill(painter, RECT{14, 23, 74, 47}, "Arcade", true, false, false, 96);
  // Three glow rings, body, sheen, outline, label.
  ASSERT_EQ(RecordedKinds(canvas), (std::vector<Kind>{Kind::StrokePath, Kind::StrokePath, Kind::StrokePath, Kind::FillPath,
                                                Kind::FillPath, Kind::StrokePath, Kind::DrawText}));
  // Glow strength trunc(110 + 20) = 130: 0.21, 0.16, 0.11 of it.
  const int glow[] = {27, 20, 14};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(canvas.Calls()[i].pen.colour, White(glow[i]));
  const auto& body = canvas.Calls()[3];
  EXPECT_EQ(body.brush.top, Grey(19));
  EXPECT_EQ(body.brush.bottom, Grey(12));
  // The body is the tab drawn in by one pixel on each side, so 60 x 24 becomes 58 x 22. The label
  // below still uses the full rectangle.
  ExpectSameRectF(body.brush.bounds, RectF{15, 24, 58, 22});
  EXPECT_EQ(canvas.Calls()[4].brush.top, White(17));
  EXPECT_EQ(canvas.Calls()[5].pen.colour, White(164));
  EXPECT_FLOAT_EQ(canvas.Calls()[5].pen.width, 1.5f);
  const auto& label = canvas.Calls()[6];
  EXPECT_EQ(label.text, "Arcade");
  EXPECT_TRUE(label.font.bold);
  EXPECT_FLOAT_EQ(label.font.points, 9);
  EXPECT_EQ(label.colour, White(250));
  ExpectSameRectF(label.rect, RectF{14, 23, 60, 24});
}

TEST(DrawIconButton, SplitShowsItsToggledLookOnlyWhileOn) {
  // Split at 96 dpi, not hovered: toggled gives glow strength trunc(148) and a
  // 1.5-wide outline at alpha 170; untoggled neither glow nor thick outline.
  const RECT split{700, 24, 786, 52};
  for (bool on : {true, false}) {
    SCOPED_TRACE(on);
    RecordingCanvas canvas;
    LibraryPainter painter(canvas);
    DrawIconButton(painter, split, "Split", 3, false, on, 0.0f, false, 96);
    // Four glow rings come before the rest when the button is on. They shift each later call by
    // four, which base makes up for when the calls are indexed.
    std::vector<Kind> want;
    if (on) want.assign(4, Kind::StrokePath);
    for (Kind k : {Kind::FillPath, Kind::FillPath, Kind::StrokePath, Kind::DrawLine, Kind::DrawText}) {
      want.push_back(k);
    }
    ASSERT_EQ(RecordedKinds(canvas), want);
    const size_t base = on ? 4 : 0;
    if (on) {
      const int glow[] = {32, 26, 20, 14};
      for (int i = 0; i < 4; ++i) EXPECT_EQ(canvas.Calls()[i].pen.colour, White(glow[i]));
    }
    // The hover amount is 0 in both rounds, so the brighter body, outline and text come from the
    // toggled state alone.
    EXPECT_EQ(canvas.Calls()[base].brush.top, Grey(on ? 22 : 18));
    const auto& outline = canvas.Calls()[base + 2];
    EXPECT_EQ(outline.pen.colour, White(on ? 170 : 50));
    EXPECT_FLOAT_EQ(outline.pen.width, on ? 1.5f : 1.0f);
    // The bar glyph in the 14-px square at the content's left (body left 701 + 10),
    // and the label 22 px further right, both at text alpha 185 + 30t.
    const auto& bar = canvas.Calls()[base + 3];
    // The middle of the 14-pixel square that starts at 711.
    EXPECT_FLOAT_EQ(bar.from.x, 711 + 7);
    EXPECT_EQ(bar.pen.colour, White(on ? 215 : 185));
    const auto& label = canvas.Calls()[base + 4];
    // The label starts at 711 + 22 = 733 and ends at 775, which is 10 inside the body's right edge
    // at 785.
    EXPECT_FLOAT_EQ(label.rect.x, 733);
    EXPECT_FLOAT_EQ(label.rect.width, 775 - 733);
    EXPECT_EQ(label.colour, White(on ? 215 : 185));
  }
  RecordingCanvas tiny;
  LibraryPainter painter(tiny);
  // Two pixels of width leave no room for a body, so a hovered button at full hover amount draws
  // nothing either.
  DrawIconButton(painter, RECT{0, 0, 2, 40}, "Apply", 1, true, false, 1.0f, false, 96);
  EXPECT_TRUE(tiny.Calls().empty());
}

// Three presets, of which the filter shows two. filteredPresets and selectedPreset hold numbers
// that count from 1, while names and categories are indexed from 0. Position 0 is thus preset 2,
// names[1], and it is also the selected one.
KOVAPresetLibraryState PainterCardState() {
  KOVAPresetLibraryState s;
  s.names = {"Custom", "Trinitron Living Room", "Arcade Cab"};
  s.categories = {"Custom", "Consumer", "Arcade"};
  s.filteredPresets = {2, 3};
  s.selectedPreset = 2;
  return s;
}

TEST(DrawPresetCard, SelectedCardKeepsGlowOutlineAndWhiteBoldNameHoveredOrNot) {
  for (bool hovered : {false, true}) {
    SCOPED_TRACE(hovered);
    KOVAPresetLibraryState s = PainterCardState();
    s.hoveredCard = hovered ? 0 : -1;
    // Set in both rounds, so only hoveredCard decides whether the amount could apply. The selected
    // look has to win over it either way.
    s.hoverAnim[kHoverCard] = 0.25f;
    RecordingCanvas canvas;
    LibraryPainter painter(canvas);
    DrawPresetCard(painter, &s, 0, RectF{14, 440, 280, 80});
    const auto& calls = canvas.Calls();
    ASSERT_GE(calls.size(), 9u);
    // The strongest ring at strength 110 falls just under 11 in float and is cut to 10. Call 8 is
    // the line that closes the glow frame.
    EXPECT_EQ(calls[0].pen.colour, White(10));  // the selected glow, A = 110
    EXPECT_EQ(calls[8].pen.colour, White(150));
    const RecordedCall* outline = nullptr;
    const RecordedCall* name = nullptr;
    // The outline and the name are searched for by content, since this test doesn't fix how many
    // calls come before them.
    for (const auto& call : calls) {
      if (call.kind == Kind::StrokePath && call.pen.colour == White(200)) outline = &call;
      if (call.kind == Kind::DrawText && call.text == "Trinitron Living Room") name = &call;
    }
    ASSERT_NE(outline, nullptr);
    EXPECT_FLOAT_EQ(outline->pen.width, 1.5f);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->colour, Grey(255));
    EXPECT_TRUE(name->font.bold);
    EXPECT_FLOAT_EQ(name->font.points, 10);
    // Starts 56 right of and 12 below the card's corner at (14, 440). It ends 12 short of the
    // right edge, 70 + 212 = 294 - 12, and runs down to the bottom edge, 452 + 68 = 520.
    ExpectSameRectF(name->rect, RectF{70, 452, 212, 68});
  }
}

TEST(DrawPresetCard, HoverAmountDrivesTheGlowAndFavouritesGetAFilledStar) {
  KOVAPresetLibraryState s = PainterCardState();
  s.hoveredCard = 1;
  s.hoverAnim[kHoverCard] = 0.5f;
  // The favourites aren't part of the state object, so they outlast this test. The second toggle
  // puts the entry back once the card has been recorded.
  ToggleFavoritePreset("Arcade Cab");
  RecordingCanvas canvas;
  LibraryPainter painter(canvas);
  DrawPresetCard(painter, &s, 1, RectF{306, 440, 280, 80});
  ToggleFavoritePreset("Arcade Cab");
  const auto& calls = canvas.Calls();
  // Glow at alpha 70c = 35 (rings 3, 3, 2, 2, 2, 1, 1, 1), its line at 70 + 35.
  ASSERT_GE(calls.size(), 9u);
  // The first ring has n = 8: 0.1 * 35 = 3.5 is cut to 3. The last has n = 1: 0.03 * 35 = 1.05
  // gives 1.
  EXPECT_EQ(calls[0].pen.colour, White(3));
  EXPECT_EQ(calls[7].pen.colour, White(1));
  EXPECT_EQ(calls[8].pen.colour, White(105));
  // Body 16 to 12, sheen 3 + 7 to 4, outline 46 + 55, 1 wide.
  EXPECT_EQ(calls[9].brush.top, Grey(16));
  EXPECT_EQ(calls[9].brush.bottom, Grey(12));
  EXPECT_EQ(calls[10].brush.top, White(10));
  EXPECT_EQ(calls[10].brush.bottom, White(4));
  EXPECT_EQ(calls[11].pen.colour, White(101));
  // The star: a filled polygon in opaque white, side 18 at 12 from the right, 10 from the top.
  const RecordedCall& star = calls.back();
  EXPECT_EQ(star.kind, Kind::FillPath);
  EXPECT_EQ(star.brush.top, White(255));
  // The star's box starts at 306 + 280 - 12 - 18 = 556 and 440 + 10 = 450. Half of 18 further in
  // lies the centre, and the tip touches the top edge of the box.
  const auto& tip = star.path.Elements().at(0).points.at(0);  // straight up from the centre (565, 459)
  EXPECT_NEAR(tip.x, 565, 1e-4);
  EXPECT_NEAR(tip.y, 450, 1e-4);

  RecordingCanvas none;
  LibraryPainter nonePainter(none);
  // Positions just outside the two-item list are ignored. After that the positions are valid, but
  // the preset numbers 0 and 4 fall outside 1 to 3. A null state ends the list of cases.
  for (int position : {-1, 2}) DrawPresetCard(nonePainter, &s, position, RectF{0, 0, 280, 80});
  s.filteredPresets = {0, 4};
  for (int position : {0, 1}) DrawPresetCard(nonePainter, &s, position, RectF{0, 0, 280, 80});
  DrawPresetCard(nonePainter, nullptr, 0, RectF{0, 0, 280, 80});
  EXPECT_TRUE(none.Calls().empty());
}

TEST(LibraryPainter, KeepsTheLastFailedCallWhileThePaintGoesOn) {
  // The run without failures supplies the number of calls a complete paint makes.
  RecordingCanvas clean;
  LibraryPainter cleanPainter(clean);
  DrawTabPill(cleanPainter, RECT{14, 23, 74, 47}, "All", true, false, false, 96);
  EXPECT_EQ(cleanPainter.LastFailure(), canvas::Status::Ok);

  RecordingCanvas failing;
  // Call numbers count from 0. Two different failures are planted so that the check can tell the
  // last one, from call 4, from the first.
  failing.FailCall(1, canvas::Status::Failed);
  failing.FailCall(4, canvas::Status::InvalidParameter);
  LibraryPainter painter(failing);
  DrawTabPill(painter, RECT{14, 23, 74, 47}, "All", true, false, false, 96);
  EXPECT_EQ(painter.LastFailure(), canvas::Status::InvalidParameter);
  // Equal counts show that neither failure cut the paint short; the label, the last call, is still
  // drawn.
  ASSERT_EQ(failing.Calls().size(), clean.Calls().size());
  EXPECT_EQ(failing.Calls()[1].status, canvas::Status::Failed);
  EXPECT_EQ(failing.Calls().back().text, "All");
}

}  // namespace
}  // namespace kova

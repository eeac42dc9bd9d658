// The library window's paint, read back from a recording canvas over the
// 96-dpi layout of a 1104 x 641 client: tabs that did not fit, the scroll bar
// only with something to scroll, the Split button's toggled look, and only
// the rows that touch the grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/canvas/RecordingCanvas.h"
#include "presets/LibraryWindowPaint.h"
#include "presets/PresetLibraryLayout.h"
#include "presets/PresetLibraryModel.h"
#include "presets/PresetNameList.h"

namespace kova {
namespace {

using canvas::RecordedCall;
using canvas::RecordingCanvas;
using Kind = RecordedCall::Kind;

KOVAPresetLibraryState PaintedWindowState(int cards) {
  KOVAPresetLibraryState s;
  SplitPresetNames(PresetNameList, s.names);
  BuildLibraryModel(&s);
  for (int32_t n = 1; n <= cards; ++n) s.filteredPresets.push_back(n);
  s.selectedPreset = 1;
  ComputeLibraryLayout(&s, 96, 1104, 641);
  return s;
}

std::vector<std::string> PaintedTexts(const RecordingCanvas& c) {
  std::vector<std::string> texts;
  for (const auto& call : c.Calls()) {
    if (call.kind == Kind::DrawText) texts.push_back(call.text);
  }
  return texts;
}

bool PaintedHasText(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Fills whose gradient runs over exactly this rectangle: the scroll bar's parts.
int GradientFillsOver(const RecordingCanvas& c, const RECT& r) {
  int n = 0;
  for (const auto& call : c.Calls()) {
    if (call.kind == Kind::FillPath && call.brush.kind == canvas::Brush::Kind::VerticalGradient &&
        call.brush.bounds.x == float(r.left) && call.brush.bounds.y == float(r.top) &&
        call.brush.bounds.width == float(r.right - r.left) && call.brush.bounds.height == float(r.bottom - r.top)) {
      ++n;
    }
  }
  return n;
}

TEST(LibraryWindowPaint, BackgroundHeaderAndTabsThatFit) {
  KOVAPresetLibraryState s = PaintedWindowState(kPresetCount);
  s.tabRects[2] = RECT{};  // "Recent" did not fit
  RecordingCanvas canvas(1104, 641);
  EXPECT_EQ(PaintLibraryWindow(canvas, &s), canvas::Status::Ok);
  const auto& calls = canvas.Calls();
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls[0].colour, canvas::Grey(18));
  EXPECT_EQ(calls[1].pixels.height, 56);
  EXPECT_EQ(calls[1].colour, canvas::Grey(20));
  EXPECT_EQ(calls[2].kind, Kind::DrawLine);
  EXPECT_FLOAT_EQ(calls[2].from.y, 56);
  EXPECT_EQ(calls[2].pen.colour, canvas::Grey(40));
  const auto texts = PaintedTexts(canvas);
  EXPECT_FALSE(PaintedHasText(texts, "Recent"));
  for (const char* shown : {"All", "Favorites", "Custom", "Consumer", "Broadcast", "Arcade", "Vintage", "Glitch"}) {
    EXPECT_TRUE(PaintedHasText(texts, shown)) << shown;
  }
}

TEST(LibraryWindowPaint, ScrollBarOnlyWithSomethingToScroll) {
  // All 151 cards in 3 columns: 51 rows, far taller than the 141-pixel grid.
  KOVAPresetLibraryState all = PaintedWindowState(kPresetCount);
  ASSERT_GT(all.maxScroll, 0);
  RecordingCanvas scrolled(1104, 641);
  PaintLibraryWindow(scrolled, &all);
  EXPECT_EQ(GradientFillsOver(scrolled, all.trackRect), 1);
  EXPECT_EQ(GradientFillsOver(scrolled, all.thumbRect), 1);
  // Three cards fit: maxScroll 0, no call of the scroll bar at all.
  KOVAPresetLibraryState few = PaintedWindowState(3);
  ASSERT_EQ(few.maxScroll, 0);
  few.hoverAnim[kHoverTrack] = 1.0f;
  RecordingCanvas still(1104, 641);
  PaintLibraryWindow(still, &few);
  EXPECT_EQ(GradientFillsOver(still, few.trackRect), 0);
  EXPECT_EQ(GradientFillsOver(still, all.thumbRect), 0);
}

TEST(LibraryWindowPaint, OnlyTheRowsTouchingTheGridAreDrawn) {
  // Pitch 92, grid 141 high: rows first .. first + 1 + 1, three cards each.
  const struct {
    float scrollOffset;
    int firstCard;
  } cases[] = {{0.0f, 0}, {100.0f, 3}, {184.0f, 6}};
  for (const auto& c : cases) {
    KOVAPresetLibraryState s = PaintedWindowState(kPresetCount);
    s.scrollOffset = c.scrollOffset;
    RecordingCanvas canvas(1104, 641);
    PaintLibraryWindow(canvas, &s);
    std::vector<std::string> names;
    bool clipped = false;
    for (const auto& call : canvas.Calls()) {
      if (call.kind == Kind::SetClip) clipped = true;
      if (call.kind == Kind::ResetClip) clipped = false;
      if (call.kind == Kind::DrawText && call.font.points == 10 && call.font.bold) {
        EXPECT_TRUE(clipped) << call.text;
        names.push_back(call.text);
      }
    }
    ASSERT_EQ(names.size(), 9u) << c.scrollOffset;
    EXPECT_EQ(names.front(), s.names[size_t(c.firstCard)]);
    EXPECT_EQ(names.back(), s.names[size_t(c.firstCard) + 8]);
  }
}

TEST(LibraryWindowPaint, SplitButtonToggledLookFollowsSplitView) {
  // The Split button at (730, 24, 816, 52): body (731, 25, 84, 26); outline 1.5 wide while on.
  for (bool on : {true, false}) {
    KOVAPresetLibraryState s = PaintedWindowState(3);
    s.splitView = on;
    RecordingCanvas canvas(1104, 641);
    PaintLibraryWindow(canvas, &s);
    int glowRings = 0;
    float outline = 0;
    for (const auto& call : canvas.Calls()) {
      if (call.kind != Kind::StrokePath) continue;
      const canvas::RectF b = call.path.Bounds();
      if (b.x == 731 && b.y == 25 && b.width == 84 && b.height == 26) outline = call.pen.width;
      if (b.x < 731 && b.x > 725 && b.y < 25 && b.y > 19) ++glowRings;
    }
    EXPECT_FLOAT_EQ(outline, on ? 1.5f : 1.0f);
    EXPECT_EQ(glowRings, on ? 4 : 0);
  }
}

}  // namespace
}  // namespace kova

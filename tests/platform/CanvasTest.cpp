// The drawing layer: the cairo canvas's pixel grid, fills, clips, text and
// bitmaps, its refusals, its PNG files written whole; the recorder's failure
// switch; the layer's start-up retried after a failure.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/canvas/CairoCanvas.h"
#include "platform/canvas/DrawingStart.h"
#include "platform/canvas/RecordingCanvas.h"

namespace kova::canvas {
namespace {

namespace fs = std::filesystem;

constexpr Argb kOpaqueRed = MakeArgb(255, 255, 0, 0);
constexpr Argb kOpaqueBlue = MakeArgb(255, 0, 0, 255);

int CountInkedPixels(const CairoCanvas& c, RectI inside, bool* outsideInked) {
  int inked = 0;
  *outsideInked = false;
  for (int y = 0; y < c.Height(); ++y) {
    for (int x = 0; x < c.Width(); ++x) {
      if (AlphaOf(c.PixelAt(x, y)) == 0) continue;
      const bool in = x >= inside.x && x < inside.x + inside.width && y >= inside.y && y < inside.y + inside.height;
      if (in) {
        ++inked;
      } else {
        *outsideInked = true;
      }
    }
  }
  return inked;
}

TEST(CairoCanvasSizes, SizesCairoCannotMakeDrawNothingAndSaySo) {
  const struct {
    int width, height;
  } cases[] = {{0, 0}, {0, 10}, {10, -1}, {CairoCanvas::kMaxSide + 1, 4}, {4, INT_MAX}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    CairoCanvas canvas(c.width, c.height);
    EXPECT_FALSE(canvas.Ready());
    EXPECT_EQ(canvas.Width(), 0);
    EXPECT_EQ(canvas.FillSolid(RectI{0, 0, 1, 1}, kOpaqueRed), Status::NotReady);
    EXPECT_EQ(canvas.DrawText("x", Font{"Segoe UI", 9}, RectF{0, 0, 9, 9}, {}, kOpaqueRed), Status::NotReady);
    EXPECT_TRUE(canvas.CopyBgra().empty());
    EXPECT_FALSE(canvas.WritePng("/tmp/kova-never-written.png"));
  }
  EXPECT_TRUE(CairoCanvas(CairoCanvas::kMaxSide, 1).Ready());
}

TEST(CairoCanvasGrid, IntegerCoordinatesArePixelCentresAndSolidFillsWholePixels) {
  CairoCanvas canvas(12, 6);
  ASSERT_TRUE(canvas.Ready());
  // A 1-wide line at y = 2 fills row 2 alone; its flat ends sit on the centres
  // of columns 1 and 10, so columns 2..9 are fully covered.
  EXPECT_EQ(canvas.DrawLine(PointF{1, 2}, PointF{10, 2}, Pen{White(255), 1}), Status::Ok);
  for (int x = 2; x <= 9; ++x) EXPECT_EQ(canvas.PixelAt(x, 2), White(255)) << x;
  EXPECT_EQ(canvas.PixelAt(5, 1), 0u);
  EXPECT_EQ(canvas.PixelAt(5, 3), 0u);
  // A solid fill covers columns x .. x + width - 1 exactly.
  EXPECT_EQ(canvas.FillSolid(RectI{3, 4, 4, 2}, kOpaqueRed), Status::Ok);
  EXPECT_EQ(canvas.PixelAt(3, 4), kOpaqueRed);
  EXPECT_EQ(canvas.PixelAt(6, 5), kOpaqueRed);
  EXPECT_EQ(canvas.PixelAt(2, 4), 0u);
  EXPECT_EQ(canvas.PixelAt(7, 5), 0u);
  // A fill far beyond the canvas's edges touches only what lies on it.
  EXPECT_EQ(canvas.FillSolid(RectI{INT_MIN, 0, INT_MAX, 1}, kOpaqueBlue), Status::Ok);
  EXPECT_EQ(canvas.FillSolid(RectI{INT_MAX, 0, INT_MAX, 1}, kOpaqueBlue), Status::Ok);
  EXPECT_EQ(canvas.PixelAt(0, 0), 0u);
}

TEST(CairoCanvasGrid, ClipKeepsDrawingInsideUntilReset) {
  CairoCanvas canvas(8, 8);
  ASSERT_EQ(canvas.SetClip(RectI{2, 2, 3, 3}), Status::Ok);
  canvas.FillSolid(RectI{0, 0, 8, 8}, kOpaqueRed);
  bool outside = false;
  EXPECT_EQ(CountInkedPixels(canvas, RectI{2, 2, 3, 3}, &outside), 9);
  EXPECT_FALSE(outside);
  ASSERT_EQ(canvas.ResetClip(), Status::Ok);
  canvas.FillSolid(RectI{0, 0, 8, 8}, kOpaqueBlue);
  EXPECT_EQ(canvas.PixelAt(0, 0), kOpaqueBlue);
  EXPECT_EQ(canvas.PixelAt(3, 3), kOpaqueBlue);
}

TEST(CairoCanvasPaths, VerticalGradientRunsOverTheGivenBounds) {
  CairoCanvas canvas(4, 101);
  Path full;
  full.AddRectangle(RectF{-1, -1, 6, 103});
  // From grey 0 at y = 0 to grey 200 at y = 100: the centre of row 50 is half way.
  ASSERT_EQ(canvas.FillPath(full, Brush::Vertical(Grey(0), Grey(200), RectF{0, 0, 4, 100})), Status::Ok);
  EXPECT_NEAR(RedOf(canvas.PixelAt(1, 50)), 100, 2);
  EXPECT_NEAR(RedOf(canvas.PixelAt(1, 0)), 0, 2);
  EXPECT_NEAR(RedOf(canvas.PixelAt(1, 99)), 198, 2);
  // A gradient over a rectangle without height cannot be made.
  EXPECT_EQ(canvas.FillPath(full, Brush::Vertical(Grey(0), Grey(200), RectF{0, 0, 4, 0})),
            Status::InvalidParameter);
}

TEST(CairoCanvasPaths, CallsWithoutFiniteNumbersAreRefusedAndDrawingGoesOn) {
  const float nan = std::nanf(""), inf = INFINITY;
  CairoCanvas canvas(8, 8);
  Path badPoint, badBox;
  badPoint.AddLines({PointF{0, 0}, PointF{nan, 4}});
  badBox.AddEllipse(RectF{0, 0, inf, 4});
  EXPECT_EQ(canvas.StrokePath(badPoint, Pen{White(255), 1}), Status::InvalidParameter);
  EXPECT_EQ(canvas.FillPath(badBox, Brush::Solid(White(255))), Status::InvalidParameter);
  EXPECT_EQ(canvas.DrawLine(PointF{0, 0}, PointF{4, 4}, Pen{White(255), nan}), Status::InvalidParameter);
  EXPECT_EQ(canvas.DrawText("x", Font{"Segoe UI", nan}, RectF{0, 0, 8, 8}, {}, White(255)), Status::InvalidParameter);
  EXPECT_EQ(canvas.DrawText("x", Font{"Segoe UI", 9}, RectF{nan, 0, 8, 8}, {}, White(255)), Status::InvalidParameter);
  Path square;
  square.AddRectangle(RectF{1, 1, 4, 4});
  EXPECT_EQ(canvas.FillPath(square, Brush::Solid(kOpaqueRed)), Status::Ok);
  EXPECT_EQ(canvas.PixelAt(3, 3), kOpaqueRed);
}

TEST(CairoCanvasText, TextStaysInItsRectangleAndMissingFamiliesFallBack) {
  EXPECT_EQ(CairoCanvas::ResolveFamily("Segoe UI", false), "DejaVu Sans");
  EXPECT_EQ(CairoCanvas::ResolveFamily("Segoe UI", true), "DejaVu Sans");
  EXPECT_FALSE(CairoCanvas::ResolveFamily("No Such Family Kova", false).empty());
  const struct {
    const char* family;
    const char* text;
    RectF rect;
  } cases[] = {
      {"Segoe UI", "Consumer CRT 1984", RectF{10, 10, 200, 30}},
      {"No Such Family Kova", "Fallback font", RectF{10, 10, 200, 30}},
      // Far too long for 40 pixels: trimmed with an ellipsis and clipped.
      {"Segoe UI", "A very long preset name that cannot fit", RectF{10, 10, 40, 30}},
      // Malformed UTF-8 is mended, not an error that stops the canvas.
      {"Segoe UI", "bad \xC3 byte \xFF", RectF{10, 10, 200, 30}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    CairoCanvas canvas(240, 60);
    ASSERT_EQ(canvas.DrawText(c.text, Font{c.family, 10, true}, c.rect, {}, White(255)), Status::Ok);
    bool outside = false;
    // Integer coordinates are pixel centres: the rectangle's pixels start half a pixel in.
    EXPECT_GT(CountInkedPixels(canvas, RectI{int(c.rect.x), int(c.rect.y), int(c.rect.width) + 1, int(c.rect.height) + 1},
                         &outside),
              20);
    EXPECT_FALSE(outside);
    EXPECT_EQ(canvas.FillSolid(RectI{0, 0, 1, 1}, kOpaqueRed), Status::Ok);
  }
}

TEST(CairoCanvasBitmaps, StretchesThePartAskedForAndRefusesBadInput) {
  // Two pixels, B, G, R, A each: red then blue.
  const std::vector<uint8_t> bgra = {0, 0, 255, 255, 255, 0, 0, 255};
  CairoCanvas canvas(20, 10);
  ASSERT_EQ(canvas.DrawBitmap(bgra.data(), 2, 1, RectI{0, 0, 2, 1}, RectI{0, 0, 20, 10}), Status::Ok);
  EXPECT_EQ(canvas.PixelAt(1, 5), kOpaqueRed);
  EXPECT_EQ(canvas.PixelAt(18, 5), kOpaqueBlue);
  // The right column alone, over a part of the canvas.
  ASSERT_EQ(canvas.DrawBitmap(bgra.data(), 2, 1, RectI{1, 0, 1, 1}, RectI{0, 0, 10, 10}), Status::Ok);
  EXPECT_EQ(canvas.PixelAt(1, 5), kOpaqueBlue);
  EXPECT_EQ(canvas.PixelAt(9, 5), kOpaqueBlue);
  const struct {
    const uint8_t* pixels;
    int width, height;
    RectI source, dest;
  } refused[] = {
      {nullptr, 2, 1, RectI{0, 0, 2, 1}, RectI{0, 0, 4, 4}},
      {bgra.data(), 0, 1, RectI{0, 0, 2, 1}, RectI{0, 0, 4, 4}},
      {bgra.data(), 2, 1, RectI{1, 0, 2, 1}, RectI{0, 0, 4, 4}},
      {bgra.data(), 2, 1, RectI{0, 0, 0, 1}, RectI{0, 0, 4, 4}},
      {bgra.data(), 2, 1, RectI{0, 0, 2, 1}, RectI{0, 0, 0, 4}},
  };
  for (const auto& r : refused) {
    EXPECT_EQ(canvas.DrawBitmap(r.pixels, r.width, r.height, r.source, r.dest), Status::InvalidParameter);
  }
  // Far off the canvas: nothing drawn, nothing overflows.
  CairoCanvas blank(8, 8);
  EXPECT_EQ(blank.DrawBitmap(bgra.data(), 2, 1, RectI{0, 0, 2, 1}, RectI{INT_MAX, INT_MIN, INT_MAX, INT_MAX}),
            Status::Ok);
  bool outside = false;
  EXPECT_EQ(CountInkedPixels(blank, RectI{}, &outside), 0);
  EXPECT_FALSE(outside);
}

std::string ReadPngBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(CairoCanvasPng, WritesWholeFilesAndLeavesWhatWasThereOnFailure) {
  char pattern[] = "/tmp/kova-canvas-png-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path dir = pattern;
  CairoCanvas canvas(3, 2);
  canvas.FillSolid(RectI{0, 0, 3, 2}, kOpaqueRed);
  const fs::path good = dir / "red.png";
  ASSERT_TRUE(canvas.WritePng(good.string()));
  EXPECT_EQ(ReadPngBytes(good).substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));

  // Into a folder that does not exist: false, nothing made.
  EXPECT_FALSE(canvas.WritePng((dir / "missing" / "x.png").string()));
  EXPECT_FALSE(fs::exists(dir / "missing"));
  // Onto a folder: false, the folder and its file are kept.
  fs::create_directory(dir / "folder");
  std::ofstream(dir / "folder" / "keep.txt") << "kept";
  EXPECT_FALSE(canvas.WritePng((dir / "folder").string()));
  EXPECT_TRUE(fs::is_directory(dir / "folder"));
  EXPECT_EQ(ReadPngBytes(dir / "folder" / "keep.txt"), "kept");
  // A canvas without pixels leaves an existing file as it was.
  const std::string before = ReadPngBytes(good);
  EXPECT_FALSE(CairoCanvas(0, 0).WritePng(good.string()));
  EXPECT_EQ(ReadPngBytes(good), before);
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++entries;
  EXPECT_EQ(entries, 2);  // red.png and the folder: no temporary left behind
  fs::remove_all(dir);
}

TEST(RecordingCanvasFailures, AChosenCallFailsIsKeptAndLaterCallsGoOn) {
  RecordingCanvas canvas(100, 50);
  canvas.FailCall(1, Status::Failed);
  EXPECT_EQ(canvas.FillSolid(RectI{0, 0, 100, 50}, Grey(18)), Status::Ok);
  EXPECT_EQ(canvas.DrawLine(PointF{0, 1}, PointF{9, 1}, Pen{White(60), 1.5f, Pen::Cap::Round}), Status::Failed);
  EXPECT_EQ(canvas.DrawText("Apply", Font{"Segoe UI", 9, true}, RectF{1, 2, 3, 4}, {}, White(250)), Status::Ok);
  ASSERT_EQ(canvas.Calls().size(), 3u);
  const RecordedCall& line = canvas.Calls()[1];
  EXPECT_EQ(line.kind, RecordedCall::Kind::DrawLine);
  EXPECT_EQ(line.status, Status::Failed);
  EXPECT_EQ(line.pen.colour, White(60));
  EXPECT_FLOAT_EQ(line.pen.width, 1.5f);
  EXPECT_EQ(canvas.Calls()[2].text, "Apply");
  EXPECT_TRUE(canvas.Calls()[2].font.bold);
}

TEST(DrawingLayerStart, StartsOnceAndRetriesAfterAFailure) {
  ForgetDrawingStartForTests();
  const int before = DrawingLayerStartCount();
  FailNextDrawingStarts(1);
  EXPECT_FALSE(StartDrawingLayer());
  EXPECT_FALSE(DrawingLayerStarted());
  EXPECT_EQ(DrawingLayerStartCount(), before);
  EXPECT_TRUE(StartDrawingLayer());  // the next opening tries again
  EXPECT_TRUE(DrawingLayerStarted());
  EXPECT_TRUE(StartDrawingLayer());  // once up, it stays up without starting again
  EXPECT_EQ(DrawingLayerStartCount(), before + 1);
}

}  // namespace
}  // namespace kova::canvas

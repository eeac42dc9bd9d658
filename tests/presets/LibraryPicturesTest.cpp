// Pictures of the library's pieces on the cairo canvas, for a person to look
// at: cards (plain, hovered, selected, favourite), tabs and buttons at 96 and
// 144 dpi, and the preview pane split, zoomed and without a signal. (The whole
// window, as the stand-in's screen shows it with a rendered preview, is among
// the host's tests.) They are written into library-pictures/ in the
// build tree's tests folder.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "platform/canvas/CairoCanvas.h"
#include "presets/LibraryPainter.h"
#include "presets/LibraryPreview.h"
#include "presets/PresetLibraryLists.h"

namespace kova {
namespace {

namespace fs = std::filesystem;
using canvas::CairoCanvas;
using canvas::RectF;

// The folder hangs under the build's compile-time output path. create_directories accepts a folder
// that already exists, so both tests may call this for each picture, and this overload throws when
// the folder can't be made, which fails the test.
std::string LibraryPictureFolder() {
  const fs::path dir = fs::path(KOVA_TEST_OUTPUT_DIR) / "library-pictures";
  fs::create_directories(dir);
  return dir.string();
}

// A picture with something to recognise: a diagonal colour ramp, a white
// circle and black bars every 60 columns.
KOVALibraryImage RampPicture(int w, int h, bool graded) {
  KOVALibraryImage image;
  image.width = w;
  image.height = h;
  // The cast comes first so that the whole product is computed in size_t rather than int.
  image.pixels.resize(size_t(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &image.pixels[(size_t(y) * w + x) * 4];
      const double dx = x - w / 2.0, dy = y - h / 2.0;
      // A pixel belongs to the circle when it lies less than 3 from radius h / 4. At 540 rows that
      // is a ring between radii 132 and 138 about the centre.
      const bool circle = std::fabs(std::sqrt(dx * dx + dy * dy) - h / 4.0) < 3;
      const bool bar = x % 60 < 4;
      const int r = 255 * x / w, g = 255 * y / h, b = 200;
      const int k = graded ? 1 : 0;
      // Bytes are in B, G, R, A order, and a bar wins over the circle where they cross. Grading
      // cuts blue from 200 to 66, doubles the green ramp and turns the red one round: across 960
      // columns red falls from 255 to 128 instead of rising from 0 to 127.
      p[0] = uint8_t(bar ? 0 : circle ? 255 : k ? b / 3 : b);
      p[1] = uint8_t(bar ? 0 : circle ? 255 : k ? g : g / 2);
      p[2] = uint8_t(bar ? 0 : circle ? 255 : k ? 255 - r / 2 : r / 2);
      p[3] = 255;
    }
  }
  return image;
}

TEST(LibraryPictures, CardsTabsAndButtonsAt96And144Dpi) {
  for (int dpi : {96, 144}) {
    KOVAPresetLibraryState s;
    s.dpi = dpi;
    s.names = {"Custom", "Trinitron Living Room", "Arcade Cab & Friends", "Broadcast Monitor BVM 20",
               "Vintage 1950s Console With A Name Far Too Long", "Glitch Tape"};
    s.categories = {"Custom", "Consumer", "Arcade", "Broadcast", "Vintage", "Glitch"};
    s.filteredPresets = {1, 2, 3, 4, 5, 6};
    s.selectedPreset = 2;
    s.hoveredCard = 2;
    s.hoverAnim[kHoverCard] = 1.0f;
    // Favourites are kept outside the state object, so this toggle lasts beyond the current pass
    // and is taken back after drawing.
    ToggleFavoritePreset("Broadcast Monitor BVM 20");
    const int cardW = LibraryScaled(280, dpi), cardH = LibraryScaled(80, dpi), gap = LibraryScaled(12, dpi);
    // Before scaling this is 3 x 280 + 4 x 12 = 888 wide and 2 x 80 + 3 x 12 + 100 = 296 high; the
    // last 100 rows hold the tabs and buttons.
    CairoCanvas canvas(3 * cardW + 4 * gap, 2 * cardH + 3 * gap + LibraryScaled(100, dpi));
    ASSERT_TRUE(canvas.Ready());
    LibraryPainter painter(canvas, dpi);
    painter.FillSolid(canvas::RectI{0, 0, canvas.Width(), canvas.Height()}, canvas::Grey(18));
    for (int i = 0; i < 6; ++i) {
      // Three cards to a row: card 4 falls in column 1 of row 1, at (304, 104) before scaling.
      const float x = float(gap + (i % 3) * (cardW + gap)), y = float(gap + (i / 3) * (cardH + gap));
      DrawPresetCard(painter, &s, i, RectF{x, y, float(cardW), float(cardH)});
    }
    const int row = 2 * cardH + 3 * gap;
    const int tabH = LibraryScaled(24, dpi);
    DrawTabPill(painter, RECT{gap, row, gap + LibraryScaled(60, dpi), row + tabH}, "All", true, false, false, dpi);
    DrawTabPill(painter, RECT{gap + LibraryScaled(68, dpi), row, gap + LibraryScaled(140, dpi), row + tabH},
                "Arcade", false, true, false, dpi);
    const int buttonTop = row + LibraryScaled(40, dpi), buttonH = LibraryScaled(28, dpi);
    int left = gap;
    const struct {
      const char* label;
      int glyph;
      bool primary, toggled;
      float hover;
    } buttons[] = {{"Split", 3, false, true, 0.0f}, {"Apply", 1, true, false, 1.0f}, {"Cancel", 2, false, false, 0.0f}};
    for (const auto& b : buttons) {
      const int w = LibraryScaled(b.glyph == 3 ? 86 : 96, dpi);
      DrawIconButton(painter, RECT{left, buttonTop, left + w, buttonTop + buttonH}, b.label, b.glyph, b.primary,
                     b.toggled, b.hover, false, dpi);
      left += w + LibraryScaled(14, dpi);
    }
    // The second toggle restores the favourite. Without it the 144 dpi pass would start with the
    // preset marked, and its first toggle would clear the mark.
    ToggleFavoritePreset("Broadcast Monitor BVM 20");
    EXPECT_EQ(painter.LastFailure(), canvas::Status::Ok);
    EXPECT_TRUE(canvas.WritePng(LibraryPictureFolder() + "/cards-" + std::to_string(dpi) + "dpi.png"));
  }
}

TEST(LibraryPictures, PreviewPaneSplitZoomedAndWithoutSignal) {
  const struct {
    const char* name;
    bool image, split;
    double zoom, panX, panY;
  } panes[] = {{"pane-split", true, true, 1.0, 0, 0},
               {"pane-split-off", true, false, 1.0, 0, 0},
               {"pane-zoomed", true, true, 2.5, -200, 60},
               {"pane-no-signal", false, true, 1.0, 0, 0}};
  for (const auto& p : panes) {
    KOVAPresetLibraryState s;
    if (p.image) {
      // Both pictures have the same size because the pane splits only when they match, and they
      // are graded differently so that the seam can be seen.
      s.processedImage = RampPicture(960, 540, true);
      s.sourceImage = RampPicture(960, 540, false);
    }
    s.splitView = p.split;
    s.zoom = p.zoom;
    s.panX = p.panX;
    s.panY = p.panY;
    CairoCanvas canvas(1076, 360);
    EXPECT_EQ(PaintLibraryPreview(canvas, &s, 1076, 360), canvas::Status::Ok) << p.name;
    EXPECT_TRUE(canvas.WritePng(LibraryPictureFolder() + "/" + p.name + ".png"));
  }
}

}  // namespace
}  // namespace kova

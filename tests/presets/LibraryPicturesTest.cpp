// Pictures of the library's pieces on the cairo canvas, for a person to look
// at: cards (plain, hovered, selected, favourite), tabs and buttons at 96 and
// 144 dpi, the preview pane split, zoomed and without a signal, and the whole
// window as the stand-in's screen shows it in several states. They are written into library-pictures/ in the
// build tree's tests folder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "WinUIToyWindow.h"
#include "platform/canvas/CairoCanvas.h"
#include "presets/LibraryPainter.h"
#include "presets/LibraryPreview.h"
#include "presets/LibraryPreviewWindow.h"
#include "presets/LibraryWindowPaint.h"
#include "presets/PresetLibraryLayout.h"
#include "presets/PresetLibraryLists.h"
#include "presets/PresetLibraryModel.h"
#include "presets/PresetNameList.h"

namespace kova {
namespace {

namespace fs = std::filesystem;
using canvas::CairoCanvas;
using canvas::RectF;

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
  image.pixels.resize(size_t(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &image.pixels[(size_t(y) * w + x) * 4];
      const double dx = x - w / 2.0, dy = y - h / 2.0;
      const bool circle = std::fabs(std::sqrt(dx * dx + dy * dy) - h / 4.0) < 3;
      const bool bar = x % 60 < 4;
      const int r = 255 * x / w, g = 255 * y / h, b = 200;
      const int k = graded ? 1 : 0;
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
    ToggleFavoritePreset("Broadcast Monitor BVM 20");
    const int cardW = LibraryScaled(280, dpi), cardH = LibraryScaled(80, dpi), gap = LibraryScaled(12, dpi);
    CairoCanvas canvas(3 * cardW + 4 * gap, 2 * cardH + 3 * gap + LibraryScaled(100, dpi));
    ASSERT_TRUE(canvas.Ready());
    LibraryPainter painter(canvas, dpi);
    painter.FillSolid(canvas::RectI{0, 0, canvas.Width(), canvas.Height()}, canvas::Grey(18));
    for (int i = 0; i < 6; ++i) {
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

// The preview picture: a rendered frame and its source when
// KOVA_LIBRARY_PREVIEW and KOVA_LIBRARY_PREVIEW_SOURCE name PNG files of one
// size (the render of a photograph by kova-host, say), else the ramp.
void LoadLibraryPreview(KOVAPresetLibraryState& s) {
  const char* rendered = std::getenv("KOVA_LIBRARY_PREVIEW");
  const char* source = std::getenv("KOVA_LIBRARY_PREVIEW_SOURCE");
  auto read = [](const char* path, KOVALibraryImage& image) {
    return path != nullptr && CairoCanvas::ReadPng(path, &image.pixels, &image.width, &image.height);
  };
  if (read(rendered, s.processedImage) && read(source, s.sourceImage)) return;
  s.processedImage = RampPicture(960, 540, true);
  s.sourceImage = RampPicture(960, 540, false);
}

// The main window of these pictures: its paint, the search box's colours and
// the search box's change notification, as the library window answers them.
LRESULT PictureLibraryProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* s = reinterpret_cast<KOVAPresetLibraryState*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  switch (message) {
    case WM_NCCREATE:
      SetWindowLongPtrW(window, GWLP_USERDATA,
                        reinterpret_cast<LONG_PTR>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams));
      break;
    case WM_PAINT:
      EXPECT_EQ(PaintLibraryWindowMessage(window, s), canvas::Status::Ok);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_CTLCOLOREDIT:
      return reinterpret_cast<LRESULT>(LibrarySearchBoxColours(reinterpret_cast<HDC>(wParam)));
    case WM_COMMAND:
      if (LOWORD(wParam) == 1001 && HIWORD(wParam) == EN_CHANGE) FilterLibraryPresets(s);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// The library window on the stand-in's screen: the main window (1120 x 680,
// a client of 1104 x 641) with its preview pane and search box, laid out at
// the monitor's dpi, the search box focused as the window leaves it.
struct PictureLibraryWindow {
  KOVAPresetLibraryState s;
  HFONT font = nullptr;

  explicit PictureLibraryWindow(int dpi) {
    winui::ResetWindowSystem();
    winui::SetMonitorDpi(dpi);
    toywin::RegisterToyClass(u"KOVAPresetLibraryWindow", CS_DBLCLKS, PictureLibraryProc);
    toywin::RegisterToyClass(u"KOVAPresetLibraryPreview", CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, LibraryPreviewProc);
    SplitPresetNames(PresetNameList, s.names);
    BuildLibraryModel(&s);
    s.selectedPreset = 2;
    LoadLibraryPreview(s);
    s.window = CreateWindowExW(WS_EX_DLGMODALFRAME, u"KOVAPresetLibraryWindow", u"KOVA Library",
                               WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 1120, 680, nullptr, nullptr, nullptr, &s);
    s.dpi = GetWindowDpi(s.window);
    s.previewWindow = CreateWindowExW(0, u"KOVAPresetLibraryPreview", u"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, s.window,
                                      reinterpret_cast<HMENU>(uintptr_t(1007)), nullptr, &s);
    s.searchBox = CreateWindowExW(0, u"EDIT", u"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, 0, 0, s.window,
                                  reinterpret_cast<HMENU>(uintptr_t(1001)), nullptr, nullptr);
    font = CreateFontW(-LibraryScaled(14, s.dpi), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_DONTCARE, u"Segoe UI");
    SendMessageW(s.searchBox, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    SendMessageW(s.searchBox, EM_SETCUEBANNER, FALSE, reinterpret_cast<LPARAM>(u"Search presets"));
    FilterLibraryPresets(&s);
    LayoutLibraryWindow(&s);
    ShowWindow(s.window, SW_SHOW);
    SetFocus(s.searchBox);
  }
  ~PictureLibraryWindow() {
    winui::ResetWindowSystem();
    DeleteObject(font);
  }
  // Repaints everything and writes the client area.
  void Shoot(const std::string& name) {
    InvalidateRect(s.window, nullptr, FALSE);
    InvalidateRect(s.previewWindow, nullptr, FALSE);
    InvalidateRect(s.searchBox, nullptr, FALSE);
    toywin::Pump();
    EXPECT_TRUE(winui::WriteClientPng(s.window, LibraryPictureFolder() + "/" + name + ".png")) << name;
  }
};

TEST(LibraryPictures, WholeWindowOnTheScreenAt96And144DpiAndItsStates) {
  const struct {
    const char* name;
    int dpi;
    int activeTab;
    bool split;
    int wheelNotches;  // over the pane's centre
    const char16_t* typed;
  } windows[] = {{"window-96dpi", 96, 0, true, 0, u""},
                 {"window-144dpi", 144, 0, true, 0, u""},
                 {"window-favorites-empty", 96, 1, true, 0, u""},
                 {"window-split-off", 96, 0, false, 0, u""},
                 {"window-zoomed", 144, 0, true, 6, u""},
                 {"window-search", 96, 0, true, 0, u"arc"}};
  for (const auto& w : windows) {
    SCOPED_TRACE(w.name);
    PictureLibraryWindow window(w.dpi);
    KOVAPresetLibraryState& s = window.s;
    s.activeTab = w.activeTab;
    s.splitView = w.split;
    FilterLibraryPresets(&s);
    if (*w.typed != 0) {
      winui::TypeText(w.typed);
      toywin::Pump();
    }
    // A hovered card beside the selected one, and Apply hovered.
    s.hoveredCard = 3;
    s.hoverAnim[kHoverCard] = 1.0f;
    s.hoverAnim[kHoverApply] = 1.0f;
    s.applyHover = true;
    if (w.wheelNotches != 0) {
      POINT centre{(s.paneRect.left + s.paneRect.right) / 2, (s.paneRect.top + s.paneRect.bottom) / 2};
      ClientToScreen(s.window, &centre);
      winui::SupplyInput({winui::InputEvent::WheelAt(centre.x, centre.y, 120 * w.wheelNotches)});
      toywin::Pump();
    }
    window.Shoot(w.name);
    // The screen shows the main paint's header band, the pane's background
    // and the search box in the colours the window answers.
    EXPECT_EQ(winui::ScreenPixel(s.window, 2, 2), RGB(20, 20, 20));
    EXPECT_EQ(winui::ScreenPixel(s.previewWindow, 0, 0), RGB(18, 18, 18));
    EXPECT_EQ(winui::ScreenPixel(s.searchBox, 0, 0), RGB(30, 30, 30));
  }
}

}  // namespace
}  // namespace kova

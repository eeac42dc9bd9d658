// The library window's paints on the cairo canvas: the whole window's own
// paint of a 1104 x 641 client on the All tab at 96 and 144 dpi, the preview
// pane of a 960 x 540 render in the 96-dpi layout's 1076 x 360 pane (split and
// whole), one preset card (plain and selected), and a grid of twelve cards at
// 96 and 144 dpi, each into a fresh canvas as the window's paint makes one;
// and the answers to a paint message on the Windows-UI stand-in: the main
// window's (the paint off-screen and its one copy onto the window's screen
// surface) and the preview pane's (a fill and the halftone stretch).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "platform/canvas/CairoCanvas.h"
#include "platform/winui/WinUIStandIn.h"
#include "presets/LibraryPainter.h"
#include "presets/LibraryPreview.h"
#include "presets/LibraryPreviewWindow.h"
#include "presets/LibraryWindowPaint.h"
#include "presets/PresetLibraryLayout.h"
#include "presets/PresetLibraryModel.h"
#include "presets/PresetNameList.h"

namespace {

KOVALibraryImage BenchImage(int w, int h, uint8_t shade) {
  KOVALibraryImage image;
  image.width = w;
  image.height = h;
  image.pixels.resize(size_t(w) * h * 4);
  for (size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = uint8_t(i * 7 + shade);
  return image;
}

// Every look shown as a card on the All tab, the second selected and the
// first half hovered, laid out in a 1104 x 641 client at `dpi`.
void FillWholeLibraryBenchState(KOVAPresetLibraryState& s, int dpi) {
  kova::SplitPresetNames(kova::PresetNameList, s.names);
  kova::BuildLibraryModel(&s);
  for (int32_t n = 1; n <= kova::kPresetCount; ++n) s.filteredPresets.push_back(n);
  s.selectedPreset = 2;
  s.hoveredCard = 1;
  s.hoverAnim[kHoverCard] = 0.5f;
  kova::ComputeLibraryLayout(&s, dpi, 1104, 641);
}

void BM_LibraryWindowPaint(benchmark::State& st) {
  KOVAPresetLibraryState s;
  FillWholeLibraryBenchState(s, int(st.range(0)));
  for (auto _ : st) {
    kova::canvas::CairoCanvas canvas(1104, 641);
    benchmark::DoNotOptimize(kova::PaintLibraryWindow(canvas, &s));
  }
}
BENCHMARK(BM_LibraryWindowPaint)->ArgName("dpi")->Arg(96)->Arg(144)->Unit(benchmark::kMillisecond);

LRESULT BenchLibraryWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    kova::PaintLibraryWindowMessage(
        window, reinterpret_cast<const KOVAPresetLibraryState*>(GetWindowLongPtrW(window, GWLP_USERDATA)));
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// A fresh window system with one visible window of `proc`, frameless at
// width x height, whose user data is `state`; each iteration repaints it whole.
void RepaintBenchWindow(benchmark::State& st, WNDPROC proc, int width, int height, KOVAPresetLibraryState* state) {
  kova::winui::ResetWindowSystem();
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = proc;
  wc.lpszClassName = u"BenchLibraryWindow";
  RegisterClassExW(&wc);
  HWND window = CreateWindowExW(0, u"BenchLibraryWindow", u"", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr,
                                nullptr, nullptr, nullptr);
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
  for (auto _ : st) {
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
  }
  kova::winui::ResetWindowSystem();
}

void BM_LibraryWindowPaintMessage(benchmark::State& st) {
  KOVAPresetLibraryState s;
  FillWholeLibraryBenchState(s, 96);
  RepaintBenchWindow(st, BenchLibraryWindowProc, 1104, 641, &s);
}
BENCHMARK(BM_LibraryWindowPaintMessage)->Unit(benchmark::kMillisecond);

// The pane's own window: a 960 x 540 render, split, in a 1076 x 360 pane.
void BM_LibraryPreviewPaneMessage(benchmark::State& st) {
  KOVAPresetLibraryState s;
  s.processedImage = BenchImage(960, 540, 3);
  s.sourceImage = BenchImage(960, 540, 11);
  RepaintBenchWindow(st, kova::LibraryPreviewProc, 1076, 360, &s);
}
BENCHMARK(BM_LibraryPreviewPaneMessage)->Unit(benchmark::kMillisecond);

void BM_LibraryPreviewPane(benchmark::State& st) {
  KOVAPresetLibraryState s;
  s.processedImage = BenchImage(960, 540, 3);
  s.sourceImage = BenchImage(960, 540, 11);
  s.splitView = st.range(0) != 0;
  for (auto _ : st) {
    kova::canvas::CairoCanvas canvas(1076, 360);
    benchmark::DoNotOptimize(kova::PaintLibraryPreview(canvas, &s, 1076, 360));
  }
}
BENCHMARK(BM_LibraryPreviewPane)->ArgName("split")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

KOVAPresetLibraryState CardBenchState(int dpi) {
  KOVAPresetLibraryState s;
  s.dpi = dpi;
  for (int i = 1; i <= 12; ++i) {
    s.names.push_back("Benchmark Look Number " + std::to_string(i));
    s.categories.push_back(i % 2 ? "Consumer" : "Broadcast");
    s.filteredPresets.push_back(i);
  }
  s.selectedPreset = 1;
  s.hoveredCard = 2;
  s.hoverAnim[kHoverCard] = 0.6f;
  return s;
}

void BM_LibraryCard(benchmark::State& st) {
  const KOVAPresetLibraryState s = CardBenchState(96);
  const int position = int(st.range(0));  // 0 selected, 1 plain
  kova::canvas::CairoCanvas canvas(304, 104);
  kova::LibraryPainter painter(canvas);
  for (auto _ : st) kova::DrawPresetCard(painter, &s, position, kova::canvas::RectF{12, 12, 280, 80});
}
BENCHMARK(BM_LibraryCard)->ArgName("plain")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_LibraryCardGrid(benchmark::State& st) {
  const int dpi = int(st.range(0));
  const KOVAPresetLibraryState s = CardBenchState(dpi);
  const int w = kova::LibraryScaled(280, dpi), h = kova::LibraryScaled(80, dpi), gap = kova::LibraryScaled(12, dpi);
  for (auto _ : st) {
    kova::canvas::CairoCanvas canvas(3 * (w + gap) + gap, 4 * (h + gap) + gap);
    kova::LibraryPainter painter(canvas, dpi);
    painter.FillSolid(kova::canvas::RectI{0, 0, canvas.Width(), canvas.Height()}, kova::canvas::Grey(18));
    for (int i = 0; i < 12; ++i) {
      const float x = float(gap + (i % 3) * (w + gap)), y = float(gap + (i / 3) * (h + gap));
      kova::DrawPresetCard(painter, &s, i, kova::canvas::RectF{x, y, float(w), float(h)});
    }
  }
}
BENCHMARK(BM_LibraryCardGrid)->ArgName("dpi")->Arg(96)->Arg(144)->Unit(benchmark::kMillisecond);

}  // namespace

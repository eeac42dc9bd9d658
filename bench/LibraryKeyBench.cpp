// From a key that moves the library's selection to the window painted again:
// the key through the search box to the window procedure (selection, preview
// road, scroll into view, layout), the paints it asks for, and the window's
// paint of its 1104 x 641 client on the cairo canvas, at 96 and 144 dpi.
// Right and Left take turns, so every key changes the selection.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/canvas/CairoCanvas.h"
#include "platform/winui/WinUIStandIn.h"
#include "presets/LibraryWindow.h"
#include "presets/LibraryWindowPaint.h"
#include "presets/PresetNameList.h"

namespace {

void PumpLibraryBench() {
  MSG msg{};
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

void BM_LibraryKeyToPaintedWindow(benchmark::State& st) {
  kova::winui::ResetWindowSystem();
  kova::winui::SetMonitorDpi(int(st.range(0)));
  kova::PrepareLibraryWindowClasses();
  KOVAPresetLibraryState s;
  kova::SplitPresetNames(kova::PresetNameList, s.names);
  s.selectedPreset = 1;
  HWND window = CreateWindowExW(WS_EX_DLGMODALFRAME, kova::kLibraryWindowClass, u"KOVA Library",
                                WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 400, 200, kova::kLibraryWindowWidth,
                                kova::kLibraryWindowHeight, nullptr, nullptr, nullptr, &s);
  ShowWindow(window, SW_SHOW);
  SetForegroundWindow(window);
  PumpLibraryBench();
  RECT client{};
  GetClientRect(window, &client);
  bool right = true;
  using Input = kova::winui::InputEvent;
  for (auto _ : st) {
    const UINT key = right ? VK_RIGHT : VK_LEFT;
    right = !right;
    kova::winui::SupplyInput({Input::Key(Input::Kind::KeyDown, key), Input::Key(Input::Kind::KeyUp, key)});
    PumpLibraryBench();
    kova::canvas::CairoCanvas canvas(client.right, client.bottom);
    benchmark::DoNotOptimize(kova::PaintLibraryWindow(canvas, &s));
  }
  DestroyWindow(window);
  kova::winui::ResetWindowSystem();
}
BENCHMARK(BM_LibraryKeyToPaintedWindow)->ArgName("dpi")->Arg(96)->Arg(144)->Unit(benchmark::kMillisecond);

}  // namespace

// From a key that moves the library's selection to its painted window: the key
// through the search box to the window procedure, the preview render of the
// newly selected look (a 1920 x 1080 layer shrunk to 960 x 540) on the CPU
// road or the CUDA runtime stand-in's, the scroll and layout, and the window's
// and preview pane's paint messages (off-screen, copied to the stand-in's
// screen). Arguments: dpi (96, 144) and road (0 CPU, 1 CUDA). Right and Left
// take turns, so every key changes the selection and renders anew.
#include <benchmark/benchmark.h>

#include "PreviewBenchHost.h"
#include "platform/winui/WinUIStandIn.h"
#include "presets/LibraryWindow.h"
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
  const bool cuda = st.range(1) != 0;
  kova::host::PreviewBenchHost host(cuda, 1);
  if (!host.started) {
    st.SkipWithError("the effect did not set up");
    return;
  }
  kova::winui::ResetWindowSystem();
  kova::winui::SetMonitorDpi(int(st.range(0)));
  kova::PrepareLibraryWindowClasses();
  KOVAPresetLibraryState s;
  kova::SplitPresetNames(kova::PresetNameList, s.names);
  s.selectedPreset = 16;
  s.inData = &host.in;
  s.params = host.pointers.data();
  HWND window = CreateWindowExW(WS_EX_DLGMODALFRAME, kova::kLibraryWindowClass, u"KOVA Library",
                                WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 400, 200, kova::kLibraryWindowWidth,
                                kova::kLibraryWindowHeight, nullptr, nullptr, nullptr, &s);
  ShowWindow(window, SW_SHOW);
  SetForegroundWindow(window);
  PumpLibraryBench();
  bool right = true;
  using Input = kova::winui::InputEvent;
  for (auto _ : st) {
    const UINT key = right ? VK_RIGHT : VK_LEFT;
    right = !right;
    kova::winui::SupplyInput({Input::Key(Input::Kind::KeyDown, key), Input::Key(Input::Kind::KeyUp, key)});
    PumpLibraryBench();
    if (s.previewedPreset != s.selectedPreset) {
      st.SkipWithError("the preview did not render");
      break;
    }
  }
  DestroyWindow(window);
  kova::winui::ResetWindowSystem();
}
BENCHMARK(BM_LibraryKeyToPaintedWindow)
    ->ArgNames({"dpi", "cuda"})
    ->Args({96, 0})
    ->Args({96, 1})
    ->Args({144, 0})
    ->Args({144, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

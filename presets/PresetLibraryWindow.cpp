// The preset library as a modal window: the classes and the drawing layer
// start once per process, the first preview renders, the window opens centred
// on its owner (or the work area) with the owner disabled, and the loop runs
// until the user applies, cancels or closes it.
#include <memory>

#include "presets/LibraryPreviewHook.h"
#include "presets/LibraryPreviewWindow.h"
#include "presets/LibraryWindow.h"
#include "presets/PresetLibrary.h"
#include "platform/canvas/DrawingStart.h"

namespace kova {
namespace {

bool RegisterLibraryClass(const char16_t* name, WNDPROC proc, UINT style) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW known{};
  known.cbSize = sizeof known;
  if (GetClassInfoExW(instance, name, &known)) return true;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = style;
  wc.lpfnWndProc = proc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  wc.lpszClassName = name;
  return RegisterClassExW(&wc) != 0;
}

// Where the window goes: centred on the reference rectangle, kept inside it
// where it fits.
POINT LibraryWindowOrigin(HWND owner) {
  RECT area{};
  if (owner == nullptr || !GetWindowRect(owner, &area)) SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  auto place = [](LONG low, LONG high, int size) {
    LONG at = low + (high - low - size) / 2;
    if (at > high - size) at = high - size;
    if (at < low) at = low;
    return at;
  };
  return POINT{place(area.left, area.right, kLibraryWindowWidth), place(area.top, area.bottom, kLibraryWindowHeight)};
}

// On every way out of the loop: the owner is enabled and active again, the
// window destroyed, and a quit message the loop took is posted again.
struct LibraryLoopExit {
  HWND owner = nullptr;
  HWND window = nullptr;
  bool quit = false;
  int quitCode = 0;
  ~LibraryLoopExit() {
    if (owner != nullptr) {
      EnableWindow(owner, TRUE);
      SetActiveWindow(owner);
    }
    if (window != nullptr && IsWindow(window)) DestroyWindow(window);
    if (quit) PostQuitMessage(quitCode);
  }
};

}  // namespace

bool PrepareLibraryWindowClasses() {
  canvas::StartDrawingLayer();
  return RegisterLibraryClass(kLibraryWindowClass, &LibraryWindowProc, CS_DBLCLKS) &&
         RegisterLibraryClass(kLibraryPreviewClass, &LibraryPreviewProc, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS);
}

int OpenPresetLibrary(PF_InData* in_data, void* owner_window, const std::vector<std::string>& names,
                      int start_preset, PF_ParamDef* params[]) {
  PrepareLibraryWindowClasses();
  auto state = std::make_unique<KOVAPresetLibraryState>();
  state->names = names;
  state->inData = in_data;
  state->params = params;
  HWND owner = IsPremiere(in_data) ? nullptr : static_cast<HWND>(owner_window);
  state->selectedPreset = start_preset > 0 ? start_preset : 1;
  RenderLibraryPreview(in_data, params, state.get(), state->selectedPreset);

  const POINT at = LibraryWindowOrigin(owner);
  HWND window = CreateWindowExW(WS_EX_DLGMODALFRAME, kLibraryWindowClass, u"KOVA Library",
                                WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, at.x, at.y, kLibraryWindowWidth,
                                kLibraryWindowHeight, owner, nullptr, GetModuleHandleW(nullptr), state.get());
  if (window == nullptr) return 0;

  LibraryLoopExit exit;
  exit.owner = owner;
  exit.window = window;
  if (owner != nullptr) EnableWindow(owner, FALSE);
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  SetForegroundWindow(window);
  if (IsPremiere(in_data)) {
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  }

  MSG msg{};
  while (!state->done) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0) {
      exit.quit = true;
      exit.quitCode = int(msg.wParam);
    }
    if (got <= 0) break;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  const bool applied = state->applied;
  const int selected = state->selectedPreset;
  return applied ? selected : 0;
}

}  // namespace kova

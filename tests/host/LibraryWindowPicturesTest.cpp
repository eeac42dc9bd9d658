// Pictures of the whole library window as the Windows-UI stand-in's screen
// shows it, for a person to look at: the main window's paint, the preview pane
// and the search box painting themselves, with a preview rendered by the
// library's own render of a photograph (KOVA_LIBRARY_PHOTO, else the test data's
// coffee cup) as the layer. At 96 and 144 dpi: a selected and a hovered card,
// an empty Favorites tab, Split off, the pane zoomed with the wheel, a typed
// search. Written into library-pictures/ in the build tree's tests folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "HostTestSupport.h"
#include "WinUIToyWindow.h"
#include "host/ImageConvert.h"
#include "host/Png.h"
#include "host/Session.h"
#include "platform/ae/FourCC.h"
#include "presets/LibraryPainter.h"
#include "presets/LibraryPreviewWindow.h"
#include "presets/LibraryWindowPaint.h"
#include "presets/PresetLibraryLayout.h"
#include "presets/PresetLibraryModel.h"
#include "presets/PresetNameList.h"
#include "shell/ParamIndex.h"

namespace kova::host {
namespace {

namespace fs = std::filesystem;

std::string WindowPictureFolder() {
  const fs::path dir = fs::path(KOVA_TEST_OUTPUT_DIR) / "library-pictures";
  fs::create_directories(dir);
  return dir.string();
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

// The library window on the stand-in's screen over a started effect-host
// session whose layer is the photograph: the main window (1120 x 680, a
// client of 1104 x 641) with its preview pane and search box, laid out at the
// monitor's dpi, the search box focused as the window leaves it. Selecting
// and filtering render the preview as the window does.
struct PictureLibraryWindow {
  Session session;
  std::unique_ptr<HostWorld> layer;
  std::vector<PF_ParamDef> records;
  std::vector<PF_ParamDef*> pointers;
  PF_InData in{};
  KOVAPresetLibraryState s;
  HFONT font = nullptr;

  PictureLibraryWindow(int dpi, const RgbaImage& photo)
      : session(test::BuiltModule(), HostOptions{Personality::EffectHost, 2, GpuChoice::Off}) {
    EXPECT_EQ(session.Start({}), PF_Err_NONE);
    layer = std::make_unique<HostWorld>(photo.width, photo.height, kFmtARGB8);
    ImageToWorld(photo, *layer);
    session.SetLayer(kParamInput, layer->world());
    in = session.MakeInData({});
    records = session.params().Snapshot();
    for (PF_ParamDef& r : records) pointers.push_back(&r);

    winui::ResetWindowSystem();
    winui::SetMonitorDpi(dpi);
    toywin::RegisterToyClass(u"KOVAPresetLibraryWindow", CS_DBLCLKS, PictureLibraryProc);
    toywin::RegisterToyClass(u"KOVAPresetLibraryPreview", CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, LibraryPreviewProc);
    SplitPresetNames(PresetNameList, s.names);
    BuildLibraryModel(&s);
    s.inData = &in;
    s.params = pointers.data();
    s.selectedPreset = 2;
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
    ShowWindow(s.window, SW_SHOW);
    SetFocus(s.searchBox);
  }
  ~PictureLibraryWindow() {
    winui::ResetWindowSystem();
    DeleteObject(font);
    EXPECT_EQ(session.Finish(), PF_Err_NONE);
  }
  // Repaints everything and writes the client area.
  void Shoot(const std::string& name) {
    InvalidateRect(s.window, nullptr, FALSE);
    InvalidateRect(s.previewWindow, nullptr, FALSE);
    InvalidateRect(s.searchBox, nullptr, FALSE);
    toywin::Pump();
    EXPECT_TRUE(winui::WriteClientPng(s.window, WindowPictureFolder() + "/" + name + ".png")) << name;
  }
};

TEST(LibraryWindowPictures, TheWholeWindowOnTheScreenAt96And144DpiAndItsStates) {
  const char* chosen = std::getenv("KOVA_LIBRARY_PHOTO");
  const RgbaImage photo =
      ReadPng(chosen != nullptr ? std::string(chosen) : std::string(KOVA_TEST_DATA_DIR) + "/photos/coffee.png");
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
    PictureLibraryWindow window(w.dpi, photo);
    KOVAPresetLibraryState& s = window.s;
    s.activeTab = w.activeTab;
    s.splitView = w.split;
    FilterLibraryPresets(&s);
    if (*w.typed != 0) {
      winui::TypeText(w.typed);
      toywin::Pump();
    }
    // The preview shows the selected look, unless no card is shown.
    EXPECT_EQ(s.previewedPreset, s.filteredPresets.empty() ? 0 : s.selectedPreset);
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
}  // namespace kova::host

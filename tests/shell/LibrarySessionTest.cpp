// A person's sessions on the preset library through the "KOVA Library"
// button's command, played on the Windows-UI stand-in: what the command
// returns and changes, the owner window's state on the way out, and the ends
// of the modal loop (applied, cancelled, closed, quit, destroyed, thrown).
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>

#include "DeclaredParams.h"
#include "FakeBroker.h"
#include "LibraryWindowRig.h"
#include "WinUIToyWindow.h"
#include "presets/LibraryPreviewHook.h"
#include "presets/PresetLibraryState.h"
#include "presets/PresetLibraryLists.h"
#include "shell/ParamIndex.h"
#include "shell/UserChangedParam.h"

namespace kova {
namespace {

int SessionSprintf(char* buffer, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = std::vsprintf(buffer, format, args);
  va_end(args);
  return n;
}
const PF_ANSISuite1 kSessionAnsi{SessionSprintf, nullptr};

bool NoAddress(const char*) { return false; }
bool NoDialog(SPBasicSuite*, const KOVA_FileDialogRequest&, FileDialogPath&) { return false; }

// What the preview road does when a preset is shown (a test's fault or probe).
std::function<void(KOVAPresetLibraryState*, int)> gSessionPreview;
void SessionPreview(PF_InData*, PF_ParamDef**, KOVAPresetLibraryState* state, int preset) {
  if (gSessionPreview) gSessionPreview(state, preset);
}

constexpr A_long kSessionRerender = PF_OutFlag_FORCE_RERENDER | PF_OutFlag_SEND_UPDATE_PARAMS_UI;

class LibrarySession : public ::testing::Test {
 protected:
  void SetUp() override {
    toywin::StartToyWorld();
    ResetLibraryListsForTest();
    SetLibraryPreviewRenderer(SessionPreview);
    gSessionPreview = nullptr;
    ASSERT_TRUE(params.ok());
    params.ClearChangeFlags();
    broker.Offer(kPFANSISuite, kPFANSISuiteVersion1, &kSessionAnsi);
    in.pica_basicP = broker.basic();
    // The host's own window, foreground, on a 1920 x 1080 desktop: the library
    // opens centred on it at (400, 200).
    host = toywin::MakeTopLevel(u"Toy", 0, 0, 1920, 1080);
    SetForegroundWindow(host);
    toywin::Pump();
    toywin::Log().clear();
  }
  void TearDown() override {
    SetLibraryPreviewRenderer(nullptr);
    gSessionPreview = nullptr;
    ResetLibraryListsForTest();
    winui::ResetWindowSystem();
  }
  test::LibraryScript Script() const { return test::LibraryScript(test::LibraryClientOrigin(400, 200)); }
  // The button pressed with `script` as what the person then does.
  void Press(const test::LibraryScript& script) {
    script.Supply();
    PF_UserChangedParamExtra extra{kParamKOVALibrary};
    ASSERT_EQ(UserChangedParamWith(&in, &out, params.params(), &extra, services), PF_Err_NONE);
  }
  std::string Message() const { return std::string(out.return_msg); }
  // Nothing applied: no message, no flags, no record marked changed.
  void ExpectNothingChanged() {
    EXPECT_EQ(Message(), "");
    EXPECT_EQ(out.out_flags, 0);
    for (int i = 0; i < kParamCount; ++i) {
      if (params.params()[i] != nullptr) {
        EXPECT_EQ(params[i].uu.change_flags, 0) << "index " << i;
      }
    }
    EXPECT_TRUE(RecentPresets.empty());
  }
  // The way out: the host enabled and active again, the library gone.
  void ExpectHostBack() {
    EXPECT_TRUE(IsWindowEnabled(host));
    EXPECT_EQ(GetActiveWindow(), host);
    EXPECT_EQ(winui::LiveWindowCount(), 1u);
  }

  test::FakeBroker broker;
  test::DeclaredParams params;
  PF_InData in{};
  PF_OutData out{};
  UserChangedServices services{NoAddress, NoDialog, OpenPresetLibrary};
  HWND host = nullptr;
};

TEST_F(LibrarySession, SearchRightAndEnterApplyTheLook) {
  bool disabledWhileOpen = false;
  gSessionPreview = [&](KOVAPresetLibraryState*, int) { disabledWhileOpen = !IsWindowEnabled(host); };
  Press(Script().Type(u"bvm").Key(VK_RIGHT).Key(VK_RETURN));
  // "bvm" shows 16, 17, 79, 102, 105; the kept selection 1 is not among them,
  // so the first is selected and Right moves to 17.
  EXPECT_EQ(Message(), "Preset: Broadcast BVM Soft Bloom");
  EXPECT_EQ(out.out_flags, kSessionRerender);
  EXPECT_EQ(params[kParamPreset].u.pd.value, 1);
  EXPECT_EQ(params[kParamPreset].uu.change_flags, PF_ChangeFlag_CHANGED_VALUE);
  ASSERT_FALSE(RecentPresets.empty());
  EXPECT_EQ(RecentPresets.front(), "Broadcast BVM Soft Bloom");
  EXPECT_TRUE(disabledWhileOpen);
  ExpectHostBack();
}

TEST_F(LibrarySession, EndsWithoutApplyingChangeNothing) {
  struct EndCase {
    const char* name;
    std::function<void(test::LibraryScript&)> play;
  };
  const EndCase cases[] = {
      {"Escape", [](test::LibraryScript& s) { s.Key(VK_RIGHT).Key(VK_ESCAPE).Key(VK_RETURN); }},
      {"Cancel", [](test::LibraryScript& s) { s.Key(VK_RIGHT).Click(1040, 600).Key(VK_RETURN); }},
      {"closed", [](test::LibraryScript& s) { s.Key(VK_RIGHT).Close().Key(VK_RETURN); }},
      {"script used up", [](test::LibraryScript& s) { s.Key(VK_RIGHT).Key(VK_DOWN); }},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    auto script = Script();
    c.play(script);
    Press(script);
    ExpectNothingChanged();
    ExpectHostBack();
  }
}

TEST_F(LibrarySession, EnterWithNoMatchAppliesTheKeptSelection) {
  // No name holds a "q": from the first letter on nothing is shown.
  params[kParamPreset].u.pd.value = 12;
  Press(Script().Type(u"qz").Key(VK_RETURN));
  EXPECT_EQ(Message(), "Preset: PAL Tuning Wobble");
}

TEST_F(LibrarySession, DoubleClickOnACardApplies) {
  // Position 4 (preset 5) spans 306..586 x 522..602.
  Press(Script().Move(400, 560).Click(400, 560).Click(400, 560));
  EXPECT_EQ(Message(), "Preset: Broadcast PVM (Neutral 6500K)");
  ExpectHostBack();
}

TEST_F(LibrarySession, TheEditingHostGivesNoOwnerAndAStartOfZeroReadsAsOne) {
  in.appl_id = A_long(kApplIdPremiere);
  params[kParamPreset].u.pd.value = 0;
  Press(Script().Key(VK_RETURN));
  EXPECT_EQ(Message(), "Preset: Custom");
  EXPECT_TRUE(toywin::Got(host, WM_ENABLE).empty());  // never disabled
  const auto topmost = winui::TopmostCalls();
  ASSERT_EQ(topmost.size(), 2u);
  EXPECT_EQ(topmost[0].insertAfter, HWND_TOPMOST);
  EXPECT_EQ(topmost[1].insertAfter, HWND_NOTOPMOST);
  EXPECT_EQ(winui::LiveWindowCount(), 1u);
}

// The window (1120 x 680) centred on the owner's rectangle, then kept inside
// it: right edge first, left edge last.
TEST_F(LibrarySession, TheWindowIsPlacedOnItsOwnerOrTheWorkArea) {
  struct PlaceCase {
    const char* name;
    RECT owner;  // empty: the editing host, no owner
    POINT at;
  };
  const PlaceCase cases[] = {
      {"1920 x 1080 owner", {0, 0, 1920, 1080}, {400, 200}},
      {"owner smaller than the window", {100, 100, 600, 400}, {100, 100}},
      {"owner off to the right", {1500, 60, 2900, 960}, {1640, 170}},
      {"work area 0, 0, 1920, 1040", {0, 0, 0, 0}, {400, 180}},
  };
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    if (c.owner.right > 0) MoveWindow(host, c.owner.left, c.owner.top, c.owner.right - c.owner.left,
                                      c.owner.bottom - c.owner.top, TRUE);
    else in.appl_id = A_long(kApplIdPremiere);
    RECT placed{};
    gSessionPreview = [&](KOVAPresetLibraryState* state, int) {
      if (state->window != nullptr) GetWindowRect(state->window, &placed);
    };
    Press(test::LibraryScript(POINT{0, 0}).Key(VK_RIGHT));
    EXPECT_EQ(placed.left, c.at.x);
    EXPECT_EQ(placed.top, c.at.y);
    EXPECT_EQ(placed.right - placed.left, 1120);
    EXPECT_EQ(placed.bottom - placed.top, 680);
  }
}

TEST_F(LibrarySession, DestroyedFromOutsideEndsTheLoop) {
  gSessionPreview = [](KOVAPresetLibraryState* state, int preset) {
    if (preset == 3 && state->window != nullptr) DestroyWindow(state->window);
  };
  Press(Script().Key(VK_RIGHT).Key(VK_RIGHT).Key(VK_RETURN));
  ExpectNothingChanged();
  ExpectHostBack();
  EXPECT_GT(winui::PendingInputCount(), 0u);  // Enter was never read
}

TEST_F(LibrarySession, AQuitMessageEndsTheLoopAndIsPostedAgain) {
  gSessionPreview = [](KOVAPresetLibraryState*, int preset) {
    if (preset == 2) PostQuitMessage(9);
  };
  Press(Script().Key(VK_RIGHT).Key(VK_RETURN));
  ExpectNothingChanged();
  ExpectHostBack();
  MSG msg{};
  EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), FALSE);
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 9u);
}

TEST_F(LibrarySession, WithoutAPresetRecordTheLookStillApplies) {
  params.params()[kParamPreset] = nullptr;
  Press(Script().Type(u"bvm").Key(VK_RIGHT).Key(VK_RETURN));
  EXPECT_EQ(Message(), "Preset: Broadcast BVM Soft Bloom");
  ExpectHostBack();
}

TEST_F(LibrarySession, AnExceptionInAHandlerStillRestoresTheHost) {
  gSessionPreview = [](KOVAPresetLibraryState*, int preset) {
    if (preset == 3) throw std::runtime_error("preview failed");
  };
  test::LibraryScript script = Script().Key(VK_RIGHT).Key(VK_RIGHT).Key(VK_RETURN);
  script.Supply();
  PF_UserChangedParamExtra extra{kParamKOVALibrary};
  EXPECT_THROW(UserChangedParamWith(&in, &out, params.params(), &extra, services), std::runtime_error);
  ExpectHostBack();
  EXPECT_EQ(Message(), "");
}

}  // namespace
}  // namespace kova

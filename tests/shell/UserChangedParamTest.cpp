// The user-changed-parameter command, case by index, with the opener, the file
// dialogs and the library window replaced by fakes: its message, out flags, the
// parameters it changes (value and change flag) and the services it calls.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "DeclaredParams.h"
#include "FakeBroker.h"
#include "presets/ApplyBuiltinPreset.h"
#include "shell/ParamIndex.h"
#include "shell/UserChangedParam.h"

// Runs the user-changed-parameter command on a set of declared parameters and compares the result
// with a second set, `expected`, that holds what should be there afterwards. Bench builds both
// sets, points the global `g` at its World and fills in the host callbacks. The fakes have no
// context argument, so they record their calls and read their answers through `g`, which means one
// Bench may live at a time. Answers and starting values must be set before Run. The table test
// goes through Run with injected services, while the missing-suite test enters through EffectMain.
extern "C" PF_Err EffectMain(PF_Cmd cmd, PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                             PF_LayerDef* output, void* extra);

namespace kova {
namespace {

namespace fs = std::filesystem;

// What the fakes saw, and what they answer.
struct World {
  std::vector<std::string> calls;   // services called, in order
  std::vector<std::string> formats;  // formats given to the ANSI suite's sprintf
  bool opener_starts = true;
  // The fake dialog returns false for an empty answer, so a case that sets nothing here is a
  // cancelled dialog.
  std::string dialog_answer;  // empty: the user cancels
  int library_answer = 0;
  int checkouts = 0, checkins = 0;
  int failing_checkout = 0;  // index whose checkout fails (0: none)
  PF_ParamDef** live = nullptr;  // what checkouts copy from
};
// Set by Bench's constructor and cleared at the end of its destructor; the fakes dereference it
// unchecked, so they may run only while a Bench lives.
World* g = nullptr;

// Records the format before expanding it, so Bench's destructor can require a plain "%s". A
// message used as the format itself would have any percent sign in it read as a conversion.
int FakeSprintf(char* buffer, const char* format, ...) {
  g->formats.push_back(format);
  va_list args;
  va_start(args, format);
  const int n = std::vsprintf(buffer, format, args);
  va_end(args);
  return n;
}
// Only the sprintf entry is filled in; the second is null, so code that begins to call it needs a
// fake here first.
const PF_ANSISuite1 kAnsi{FakeSprintf, nullptr};

bool FakeOpen(const char* address) {
  g->calls.push_back(std::string("open ") + address);
  return g->opener_starts;
}
bool FakeDialog(SPBasicSuite*, const KOVA_FileDialogRequest& request, FileDialogPath& path) {
  char seen[96];
  // Kind, flags in hex and default extension become one string that the table compares whole, for
  // example "dialog save 0x80A kova"; a null extension shows as "-".
  std::snprintf(seen, sizeof seen, "dialog %s 0x%X %s", request.kind == KOVA_FileDialog_SAVE ? "save" : "open",
                unsigned(request.flags), request.default_extension ? request.default_extension : "-");
  g->calls.push_back(seen);
  // `path` is a reference to an array, so sizeof gives its full capacity; through a plain pointer
  // it would give the pointer's size. A cancel still writes an empty string.
  std::snprintf(path, sizeof path, "%s", g->dialog_answer.c_str());
  return !g->dialog_answer.empty();
}
int FakeLibrary(PF_InData*, void* owner, const std::vector<std::string>& names, int start, PF_ParamDef**) {
  // A non-null owner adds " owned". The table's strings lack that suffix, so they also require
  // that the command passes no owner window.
  g->calls.push_back("library start " + std::to_string(start) + " of " + std::to_string(names.size()) +
                     (owner ? " owned" : ""));
  return g->library_answer;
}
PF_Err FakeCheckout(PF_ProgPtr, PF_ParamIndex index, A_long time, A_long step, A_u_long scale, PF_ParamDef* def) {
  // Counted before the failure test, so a refused checkout adds to `checkouts` but gets no
  // matching checkin.
  ++g->checkouts;
  // Time, step and scale must be the values Bench's constructor puts into `in`; change both places
  // together.
  EXPECT_EQ(time, 90);
  EXPECT_EQ(step, 3);
  EXPECT_EQ(scale, 30u);
  if (index == g->failing_checkout) return PF_Err_INTERNAL_STRUCT_DAMAGED;
  *def = *g->live[index];
  return PF_Err_NONE;
}
PF_Err FakeCheckin(PF_ProgPtr, PF_ParamDef*) {
  ++g->checkins;
  return PF_Err_NONE;
}

constexpr A_long kRerenderUpdate = PF_OutFlag_FORCE_RERENDER | PF_OutFlag_SEND_UPDATE_PARAMS_UI;
constexpr A_long kShowError = PF_OutFlag_DISPLAY_ERROR_MESSAGE;

// One applied instance with the fakes in place; its checks run when it goes.
struct Bench {
  Bench() {
    g = &world;
    EXPECT_TRUE(params.ok());
    // Flags are cleared in both sets, so one found after Run was set by the command.
    params.ClearChangeFlags();
    expected.ClearChangeFlags();
    // Checkouts read the very records the command works on, so a value a test writes into `params`
    // before Run is the value exported.
    world.live = params.params();
    broker.Offer(kPFANSISuite, kPFANSISuiteVersion1, &kAnsi);
    in.pica_basicP = broker.basic();
    in.current_time = 90;
    in.time_step = 3;
    in.time_scale = 30;
    in.inter.checkout_param = FakeCheckout;
    in.inter.checkin_param = FakeCheckin;
    // mkdtemp replaces the X's in place, so this must be a writable array, and `dir` is taken from
    // it only after the call.
    char pattern[] = "/tmp/kova-user-changed-XXXXXX";
    EXPECT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  ~Bench() {
    // Every suite acquired during the test must have been released, on failing paths too.
    EXPECT_EQ(broker.Balance(), 0);
    for (const std::string& f : world.formats) EXPECT_EQ(f, "%s") << "texts go in as arguments";
    fs::remove_all(dir);
    g = nullptr;
  }
  // A negative index hands the command a null extra record instead of one holding that index.
  PF_Err Run(int index) {
    PF_UserChangedParamExtra extra{index};
    return UserChangedParamWith(&in, &out, params.params(), index < 0 ? nullptr : &extra, services);
  }
  // Every record as `expected` holds it (changes and their flags included).
  void ExpectParamsAsExpected() {
    // Compares whole records byte for byte, so a write to any parameter that is not mirrored in
    // `expected` fails, even for cases that expect no change.
    for (int i = 0; i < kParamCount; ++i)
      EXPECT_EQ(std::memcmp(&params[i], &expected[i], sizeof(PF_ParamDef)), 0) << "index " << i;
  }
  // A look applied and the Preset popup back to Custom, in the expected records.
  void ExpectLook(int preset) {
    // The look comes from the same function for any preset number, so this checks which look was
    // applied, not its values. The popup is written afterwards so that it ends at 1 with its flag
    // set, even if it already stood at 1.
    ApplyBuiltinPreset(expected.params(), preset);
    expected[kParamPreset].u.pd.value = 1;
    expected[kParamPreset].uu.change_flags = PF_ChangeFlag_CHANGED_VALUE;
  }
  // Writes both sets and leaves the flags alone: this is a starting value, not a change made by
  // the command.
  void SetPreset(int v) {
    params[kParamPreset].u.pd.value = v;
    expected[kParamPreset].u.pd.value = v;
  }
  std::string File(const char* name) const { return (dir / name).string(); }

  World world;
  test::FakeBroker broker;
  test::DeclaredParams params, expected;
  PF_InData in{};
  PF_OutData out{};
  UserChangedServices services{FakeOpen, FakeDialog, FakeLibrary};
  fs::path dir;
};

struct Case {
  const char* name;
  int index;                                     // -1: no extra record
  std::function<void(Bench&)> setup;  // answers of the fakes, values before
  std::string message;
  A_long flags;
  std::vector<std::string> calls;
  std::function<void(Bench&)> changes;  // applied to the expected records
};

TEST(UserChangedParam, CasesByIndex) {
  // return_msg holds 256 characters with the terminator, so the 277-character warning arrives as
  // its first 255.
  const std::string warning255 = std::string(kAudioSafetyWarning).substr(0, 255);
  auto failing = [](Bench& t) { t.world.opener_starts = false; };
  auto none = [](Bench&) {};
  const Case cases[] = {
      {"2 opened", 2, none, "", 0, {"open https://ombrel.studio/kova"}, none},
      {"3 opened", 3, none, "", 0, {"open https://ombrel.studio"}, none},
      {"4 opened", 4, none, "", 0, {"open https://ombrel.studio/support"}, none},
      {"2 failing", 2, failing, "Failed to open Product Page", kShowError, {"open https://ombrel.studio/kova"}, none},
      {"3 failing", 3, failing, "Failed to open Site", kShowError, {"open https://ombrel.studio"}, none},
      {"4 failing", 4, failing, "Failed to open Get Support", kShowError, {"open https://ombrel.studio/support"},
       none},
      {"7 library closed", 7, none, "", 0, {"library start 1 of 151"}, none},
      {"7 library applies Custom", 7, [](Bench& t) { t.world.library_answer = 1; }, "Preset: Custom",
       kRerenderUpdate, {"library start 1 of 151"}, [](Bench& t) { t.ExpectLook(1); }},
      {"7 library applies 12 from 5", 7,
       [](Bench& t) {
         // The window opens on the stored look 5 and answers 12; look 12 is applied, yet the popup
         // ends at 1, not 12.
         t.world.library_answer = 12;
         t.SetPreset(5);
       },
       "Preset: PAL Tuning Wobble", kRerenderUpdate, {"library start 5 of 151"},
       [](Bench& t) { t.ExpectLook(12); }},
      {"7 library number beyond the names", 7, [](Bench& t) { t.world.library_answer = 152; }, "", 0,
       {"library start 1 of 151"}, none},
      {"9 export cancelled", 9, none, "", 0, {"dialog save 0x80A kova"}, none},
      {"9 export", 9, [](Bench& t) { t.world.dialog_answer = t.File("a.kova"); }, "Exported .kova preset", 0,
       {"dialog save 0x80A kova"}, none},
      {"9 export to a missing folder", 9, [](Bench& t) { t.world.dialog_answer = t.File("no/a.kova"); },
       "Failed to export .kova preset", kShowError, {"dialog save 0x80A kova"}, none},
      {"10 load cancelled", 10, none, "", 0, {"dialog open 0x1808 -"}, none},
      {"10 load", 10,
       [](Bench& t) {
         // The temporary stream closes at the end of the statement, so the file is complete before
         // Run. Its line for 11 asks for popup value 9, but the popup must still end at 1.
         std::ofstream(t.File("b.kova")) << "KOVA_PRESET_V1\r\nPARAM_COUNT 226\r\nP 14 10 33\r\nP 11 7 9\r\n";
         t.world.dialog_answer = t.File("b.kova");
         t.SetPreset(5);
       },
       "Loaded .kova preset", kRerenderUpdate, {"dialog open 0x1808 -"},
       [](Bench& t) {
         t.expected[kParamCRTCurvature].u.fs_d.value = 33;
         t.expected[kParamCRTCurvature].uu.change_flags = PF_ChangeFlag_CHANGED_VALUE;
         t.expected[kParamPreset].u.pd.value = 1;
         t.expected[kParamPreset].uu.change_flags = PF_ChangeFlag_CHANGED_VALUE;
       }},
      {"10 load of a file that is not a preset", 10,
       [](Bench& t) {
         // The wrong header refuses the whole file: the well-formed line for 14 is not applied and
         // the popup stays at 5.
         std::ofstream(t.File("c.kova")) << "KOVA_PRESET_V2\r\nP 14 10 33\r\n";
         t.world.dialog_answer = t.File("c.kova");
         t.SetPreset(5);
       },
       "Failed to load .kova preset", kShowError, {"dialog open 0x1808 -"}, none},
      {"11 Custom", 11, none, "", kRerenderUpdate, {}, none},
      {"11 look 5", 11, [](Bench& t) { t.SetPreset(5); }, "Preset: Broadcast PVM (Neutral 6500K)",
       kRerenderUpdate, {}, [](Bench& t) { t.ExpectLook(5); }},
      {"11 stored 200", 11, [](Bench& t) { t.SetPreset(200); }, "", kRerenderUpdate, {},
       [](Bench& t) { t.ExpectLook(200); }},
      {"197 warning", 197, none, warning255, kShowError, {}, none},
      {"5 Detected GPU", 5, none, "", 0, {}, none},
      {"14 a slider", 14, none, "", 0, {}, none},
      {"no extra record", -1, none, "", 0, {}, none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new Bench for each case keeps messages, flags, recorded calls and files from carrying
    // over.
    Bench b;
    c.setup(b);
    // Must follow setup, since both may write the expected popup. With look 5 applied, setup
    // stores 5 and this replaces it with 1; the other way round, 5 would remain and the comparison
    // would fail.
    c.changes(b);
    ASSERT_EQ(b.Run(c.index), PF_Err_NONE);
    EXPECT_EQ(std::string(b.out.return_msg), c.message);
    EXPECT_EQ(b.out.out_flags, c.flags);
    EXPECT_EQ(b.world.calls, c.calls);
    b.ExpectParamsAsExpected();
  }
}

// Export checks out every parameter but the library, export and load buttons at
// the command's time, checks each back in, and writes what it got; a failed
// checkout only loses its line. The Preset popup keeps its value.
TEST(UserChangedParam, ExportChecksOutAndBackInEveryValue) {
  Bench b;
  auto& world = b.world;
  auto& params = b.params;
  auto& expected = b.expected;
  auto& out = b.out;
  world.dialog_answer = b.File("out.kova");
  world.failing_checkout = kParamCRTCurvature;
  b.SetPreset(7);
  params[kParamMaskPitch].u.fs_d.value = 5.5;
  expected[kParamMaskPitch].u.fs_d.value = 5.5;
  ASSERT_EQ(b.Run(kParamExportKOVA), PF_Err_NONE);
  EXPECT_EQ(world.checkouts, 222);
  // One fewer than the checkouts, because the refused one handed out nothing to give back.
  EXPECT_EQ(world.checkins, 221);
  EXPECT_STREQ(out.return_msg, "Exported .kova preset");
  EXPECT_EQ(out.out_flags, 0);
  b.ExpectParamsAsExpected();
  // Binary mode keeps the line ends as written, so the CR LF pairs can be checked.
  std::ifstream in_file(b.File("out.kova"), std::ios::binary);
  std::stringstream text;
  text << in_file.rdbuf();
  // rfind with position 0 matches only at the start of the text. The count stays at 226 although
  // lines are left out.
  EXPECT_EQ(text.str().rfind("KOVA_PRESET_V1\r\nPARAM_COUNT 226\r\nP 15 7 2\r\n", 0), 0u) << "14 left out";
  EXPECT_NE(text.str().find("\r\nP 18 10 5.5\r\n"), std::string::npos);
  // The popup stands at 7 but gets no line in the file.
  EXPECT_EQ(text.str().find("P 11 "), std::string::npos);
}

TEST(UserChangedParam, WithoutTheAnsiSuiteEveryIndexFails) {
  Bench b;
  b.broker.Withhold(kPFANSISuite, kPFANSISuiteVersion1);
  // Even 14, which needs no service, and the null extra record (-1) must fail, so the suite has to
  // be acquired before the index is looked at.
  for (int index : {-1, 2, 11, 14, 197}) {
    SCOPED_TRACE(index);
    PF_UserChangedParamExtra extra{index};
    EXPECT_EQ(EffectMain(PF_Cmd_USER_CHANGED_PARAM, &b.in, &b.out, b.params.params(), nullptr,
                         index < 0 ? nullptr : &extra),
              PF_Err_BAD_CALLBACK_PARAM);
  }
  EXPECT_TRUE(b.world.calls.empty());
  EXPECT_EQ(b.out.out_flags, 0);
  b.ExpectParamsAsExpected();
}

TEST(AudioSafetyWarning, IsTheFullTextOf277Characters) {
  EXPECT_EQ(std::strlen(kAudioSafetyWarning), 277u);
  // The table sees only the first 255 characters, so the last 22 are checked here alone.
  EXPECT_EQ(std::string(kAudioSafetyWarning).substr(277 - 60),
            "If you experience discomfort, disable the 'Whine' parameter.");  // the last 60
}

}  // namespace
}  // namespace kova

// Preset files: the text the writer makes, the reader's acceptance rules, a
// round trip, and a write that fails part-way.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "presets/PresetFile.h"
#include "shell/DeclaredParams.h"

namespace kova {
namespace {

namespace fs = std::filesystem;

// A fresh folder under /tmp, removed afterwards.
class ScratchFolder {
 public:
  ScratchFolder() {
    // mkdtemp writes the chosen name over the six X characters, so this must be a writable array
    // and not a pointer to a literal.
    char pattern[] = "/tmp/kova-preset-file-XXXXXX";
    path_ = mkdtemp(pattern);
  }
  // Removes the folder with everything in it, so tests need not delete their files.
  ~ScratchFolder() { fs::remove_all(path_); }
  // Only joins the path and creates nothing. An empty name gives the folder itself, which the
  // reader test uses as a path that is no file.
  std::string File(const char* name) const { return (path_ / name).string(); }
  // The iteration order is unspecified; a test that expects more than one name would have to sort
  // the result first.
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(path_)) out.push_back(e.path().filename().string());
    return out;
  }

 private:
  fs::path path_;
};

std::string ReadAll(const std::string& path) {
  // Binary mode keeps CR LF as stored. A file that cannot be opened reads as an empty string,
  // without an error.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteAll(const std::string& path, const std::string& bytes) {
  // The temporary stream is closed at the end of the statement, so the bytes are in the file
  // before the caller goes on. Earlier content is replaced.
  std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> SplitCRLF(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0, end = 0;
  while ((end = text.find("\r\n", start)) != std::string::npos) {
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  // start stands just past the last CR LF. For "A\r\nB\r\n" it goes 0, 3, 6 and 6 is the size; a
  // tail without a line end would leave it short.
  EXPECT_EQ(start, text.size()) << "every line ends in CR LF";
  return lines;
}

TEST(PresetFileWriter, DefaultsStartWithTheHeaderAndOneLinePerValue) {
  test::DeclaredParams decl;
  ASSERT_TRUE(decl.ok());
  const std::vector<std::string> lines = SplitCRLF(FormatPresetFile(decl.params()));
  // The long number on the line for 19 is the float 0.2 widened to double and written with enough
  // digits to read back the same.
  const std::vector<std::string> start = {
      "KOVA_PRESET_V1", "PARAM_COUNT 226", "P 14 10 40", "P 15 7 2",  "P 16 7 2",
      "P 17 4 1",       "P 18 10 4",       "P 19 10 0.20000000298023224", "P 20 10 60",
      "P 23 10 15",     "P 24 5 128 255 255 255",
  };
  // Has to stop the test: the range built below would run past the end of a shorter list.
  ASSERT_GE(lines.size(), start.size());
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + start.size()), start);
  // 179 parameters are checkboxes, colours, popups or float sliders; the Preset
  // popup is one of them and gets no line.
  EXPECT_EQ(lines.size(), 2u + 178u);
  EXPECT_EQ(lines.back(), "P 225 4 1");  // "GPU Rendering" is declared on
}

TEST(PresetFileWriter, SkipsMissingEntriesOtherKindsAndTheExcludedIndices) {
  test::DeclaredParams decl;
  ASSERT_TRUE(decl.ok());
  // Copies the pointers, not the records. Clearing a slot here leaves decl's own table whole,
  // while the edits made through decl below still reach the text.
  std::vector<PF_ParamDef*> table(decl.params(), decl.params() + kParamCount);
  table[kParamCRTCurvature] = nullptr;
  decl[kParamMaskType].param_type = PF_Param_BUTTON;  // not a kind a file holds
  decl[kParamAutoMaskPitch].u.bd.value = 7;            // any non-zero is written as 1
  decl[kParamPreset].u.pd.value = 5;                   // the popup is never written
  const std::string text = FormatPresetFile(table.data());
  // The space after the number matters: without it the search would also match lines such as "P
  // 140".
  EXPECT_EQ(text.find("P 14 "), std::string::npos);
  EXPECT_EQ(text.find("P 15 "), std::string::npos);
  EXPECT_NE(text.find("\r\nP 17 4 1\r\n"), std::string::npos);
  for (const char* absent : {"P 7 ", "P 9 ", "P 10 ", "P 11 ", "P 50 "})
    EXPECT_EQ(text.find(absent), std::string::npos) << absent;
}

TEST(PresetFileWriter, MissingPathOrTableIsRefused) {
  test::DeclaredParams decl;
  ScratchFolder dir;
  EXPECT_FALSE(SavePresetFile(nullptr, decl.params()));
  EXPECT_FALSE(SavePresetFile("", decl.params()));
  EXPECT_FALSE(SavePresetFile(dir.File("a.kova").c_str(), nullptr));
  EXPECT_FALSE(SavePresetFile(dir.File("no-such-folder/a.kova").c_str(), decl.params()));
  // Holds for all four refusals: no file, not even an unfinished one, may be left in the folder.
  EXPECT_TRUE(dir.Names().empty());
}

// Every written value comes back bit for bit; LF-only text reads like CR LF.
TEST(PresetFile, RoundTripRestoresEveryWrittenValueExactly) {
  test::DeclaredParams written;
  ASSERT_TRUE(written.ok());
  // This value and those after it are ones that fewer than 17 digits, a flush of tiny numbers to
  // zero or a lost sign would alter.
  written[kParamCRTCurvature].u.fs_d.value = 0.1 + 0.2;          // 0.30000000000000004
  written[kParamMaskPitch].u.fs_d.value = 4.9406564584124654e-324;  // the smallest subnormal
  written[kParamGain].u.fs_d.value = -1.0 / 3.0;
  written[kParamPeaking].u.fs_d.value = -0.0;
  written[kParamVignette].u.fs_d.value = 1.7976931348623157e308;
  written[kParamMaskType].u.pd.value = 200;  // outside its items, kept as it is
  written[kParamAutoMaskPitch].u.bd.value = 0;
  written[kParamGPURendering].u.bd.value = 1;
  written[kParamColor].u.cd.value = PF_Pixel{7, 1, 2, 254};  // alpha, red, green, blue
  ScratchFolder dir;
  const std::string path = dir.File("round.kova");
  ASSERT_TRUE(SavePresetFile(path.c_str(), written.params()));
  const std::string crlf = ReadAll(path);
  EXPECT_NE(crlf.find("P 14 10 0.30000000000000004\r\n"), std::string::npos);
  const std::string lf = [&] {
    std::string t;
    for (char c : crlf)
      if (c != '\r') t += c;
    return t;
  }();

  // The same content is read twice, once from the file with CR LF and once as LF text handed
  // straight to the parser.
  for (const std::string* text : {&crlf, &lf}) {
    test::DeclaredParams read;
    // With all flags cleared first, any flag found after the read was set by the reader.
    read.ClearChangeFlags();
    for (int i = 1; i <= kParamLastDeclared; ++i) {  // start far from every written value
      PF_ParamDef& d = read[i];
      if (d.param_type == PF_Param_FLOAT_SLIDER) d.u.fs_d.value = 12345.5;
      if (d.param_type == PF_Param_POPUP) d.u.pd.value = 99;
      if (d.param_type == PF_Param_CHECKBOX) d.u.bd.value = 5;
      if (d.param_type == PF_Param_COLOR) d.u.cd.value = PF_Pixel{9, 9, 9, 9};
    }
    PF_OutData out{};
    if (text == &crlf) {
      ASSERT_TRUE(LoadPresetFile(path.c_str(), read.params(), &out));
    } else {
      ASSERT_TRUE(ReadPresetText(*text, read.params(), &out));
    }
    EXPECT_EQ(out.out_flags, PF_OutFlag_SEND_UPDATE_PARAMS_UI);
    int restored = 0;
    for (int i = 1; i <= kParamLastDeclared; ++i) {
      const PF_ParamDef& w = written[i];
      const PF_ParamDef& r = read[i];
      if (!IsPresetFileIndex(i) || !IsPresetFileKind(w.param_type)) {
        // Preset, buttons and other entries the file does not hold must not be marked as changed.
        EXPECT_EQ(r.uu.change_flags, 0) << i;
        continue;
      }
      ++restored;
      EXPECT_EQ(r.uu.change_flags, PF_ChangeFlag_CHANGED_VALUE) << i;
      // Compares bytes because == would take -0.0 for 0.0. It covers the whole union, so fields
      // stored beside the value must be untouched too.
      EXPECT_EQ(std::memcmp(&r.u, &w.u, sizeof r.u), 0) << "index " << i;
    }
    // The same 178 as the writer's value lines; without this count the loop would also pass if it
    // skipped everything.
    EXPECT_EQ(restored, 178);
    EXPECT_TRUE(std::signbit(read[kParamPeaking].u.fs_d.value));
    // Still the 99 set before the read, so loading leaves the popup alone.
    EXPECT_EQ(read[kParamPreset].u.pd.value, 99);
  }
}

// One expected change: a float, popup or checkbox value, or a colour.
struct Change {
  int index;
  // A double holds every 32-bit integer exactly, so one field serves sliders, popups and
  // checkboxes; the test casts it back.
  double value;
  PF_Pixel color{};
};

struct ReadCase {
  const char* name;
  std::string text;
  bool result;
  // Lists every expected change. An empty list with result true means the text is accepted and yet
  // alters no value.
  std::vector<Change> changes;
};

const std::string kMagic = "KOVA_PRESET_V1\n";
// PF_Pixel puts alpha first while a file line puts it last, so this colour is written as "128 255
// 255 255".
const PF_Pixel kDefaultColor{255, 128, 255, 255};

std::vector<ReadCase> ReaderCases() {
  // Takes the numbers in the file's order and moves alpha to the front.
  auto rgba = [](int r, int g, int b, int a) {
    return Change{kParamColor, 0, PF_Pixel{A_u_char(a), A_u_char(r), A_u_char(g), A_u_char(b)}};
  };
  // Many numbers are chosen so that a careless read would show. 4294967310 is 2^32 + 14 and would
  // wrap to index 14; 4294967520 is 2^32 + 224 and would wrap to the older count. In the 224
  // layout indices above 2 move up by two, so 13 means 15, and 2147483647 tests that shift at the
  // top of the range. Colour numbers keep their low eight bits: 300 gives 44 and -1 gives 255.
  return {
      // The first line.
      {"empty file", "", false, {}},
      {"magic and a blank", "KOVA_PRESET_V1 \nP 14 10 33\n", false, {}},
      {"magic in lower case", "kova_preset_v1\nP 14 10 33\n", false, {}},
      {"magic after an empty line", "\nKOVA_PRESET_V1\nP 14 10 33\n", false, {}},
      {"magic alone", kMagic, true, {}},
      {"magic without a line break", "KOVA_PRESET_V1", true, {}},
      {"magic with CR LF", "KOVA_PRESET_V1\r\nP 14 10 33\r\n", true, {{14, 33}}},
      // Indices and kinds.
      {"never read: 7, 9, 10, 11", kMagic + "P 11 7 5\nP 7 15 1\nP 9 15 1\nP 10 15 1\n", true, {}},
      {"kind differs from the parameter's", kMagic + "P 14 7 3\n", true, {}},
      {"kinds other than 4 5 7 10", kMagic + "P 2 15 1\nP 50 0 1\nP 13 13 1\n", true, {}},
      {"index outside 1..225", kMagic + "P 0 0 1\nP -1 10 5\nP 226 10 5\nP 2147483647 10 5\n", true, {}},
      {"unreadable index or kind", kMagic + "P x 10 5\nP 14 y 5\nP 14.0 10 5\nP 14 10.0 5\nP\n", true, {}},
      {"index beyond 32 bits", kMagic + "P 4294967310 10 5\n", true, {}},
      {"first word other than P", kMagic + "p 14 10 5\nX 14 10 5\nPP 14 10 5\n", true, {}},
      {"tabs and extra words", kMagic + "P\t14\t10\t33 more words\n", true, {{14, 33}}},
      {"empty and blank lines skipped", kMagic + "\n   \n\r\nP 14 10 33\n\n", true, {{14, 33}}},
      {"bad lines do not stop the rest", kMagic + "P 18 10 5\nP 14 10 zz\nP 26 10 7\n", true, {{18, 5}, {26, 7}}},
      // The older 224-entry layout.
      {"224 layout moves 12 to 14 and 223 to 225", "KOVA_PRESET_V1\nPARAM_COUNT 224\nP 12 10 40\nP 223 4 1\n", true,
       {{14, 40}, {225, 1}}},
      {"224 layout leaves 1 and 2 where they are", "KOVA_PRESET_V1\nPARAM_COUNT 224\nP 2 15 1\nP 1 13 1\n", true, {}},
      {"224 layout: 224 and 225 fall outside", "KOVA_PRESET_V1\nPARAM_COUNT 224\nP 224 4 1\nP 225 4 1\n", true, {}},
      {"224 layout: the shift never overflows",
       "KOVA_PRESET_V1\nPARAM_COUNT 224\nP 2147483646 10 1\nP 2147483647 10 1\n", true, {}},
      {"count applies to the lines after it", kMagic + "P 16 7 3\nPARAM_COUNT 224\nP 16 7 1\nP 13 7 1\n", true,
       {{16, 3}, {15, 1}}},
      {"unreadable count becomes 0", kMagic + "PARAM_COUNT 224\nPARAM_COUNT x\nP 14 10 40\n", true, {{14, 40}}},
      {"count beyond 32 bits becomes 0", kMagic + "PARAM_COUNT 224\nPARAM_COUNT 4294967520\nP 14 10 40\n", true,
       {{14, 40}}},
      {"count word alone keeps the count", kMagic + "PARAM_COUNT 224\nPARAM_COUNT\nP 12 10 40\n", true, {{14, 40}}},
      // Values: checkbox, popup, float.
      {"checkbox any non-zero is 1", kMagic + "P 90 4 -7\nP 17 4 0\n", true, {{90, 1}, {17, 0}}},  // 90 is off, 17 on
      {"checkbox unreadable", kMagic + "P 225 4 on\nP 225 4\nP 225 4 4294967296\n", true, {}},
      {"popup outside its items kept", kMagic + "P 15 7 200\nP 16 7 -2147483648\n", true,
       {{15, 200}, {16, -2147483648.0}}},
      {"popup beyond 32 bits", kMagic + "P 15 7 2147483648\nP 16 7 1.5\n", true, {}},
      {"float not range-checked", kMagic + "P 14 10 1000\nP 18 10 -1e300\n", true, {{14, 1000}, {18, -1e300}}},
      {"float forms", kMagic + "P 14 10 +2.5\nP 18 10 1E2\nP 20 10 .5\n", true, {{14, 2.5}, {18, 100}, {20, 0.5}}},
      {"float NaN, infinite or unreadable",
       kMagic + "P 14 10 nan\nP 14 10 inf\nP 14 10 -inf\nP 14 10 1e999\nP 14 10 0x10\nP 14 10 40abc\nP 14 10\n"
                "P 14 10 4,5\n",
       true, {}},
      // Values: colour (red green blue alpha).
      {"colour four numbers", kMagic + "P 24 5 10 20 30 40\n", true, {rgba(10, 20, 30, 40)}},
      {"colour ending after blue has alpha 255", kMagic + "P 24 5 10 20 30\n", true, {rgba(10, 20, 30, 255)}},
      {"colour ending after red", kMagic + "P 24 5 10\n", true, {rgba(10, 0, 0, 255)}},
      {"colour numbers modulo 256", kMagic + "P 24 5 256 -1 511 300\n", true, {rgba(0, 255, 255, 44)}},
      {"colour unreadable green is 0, the rest defaults", kMagic + "P 24 5 10 x 30 40\n", true, {rgba(10, 0, 0, 255)}},
      {"colour unreadable alpha is 0", kMagic + "P 24 5 10 20 30 x\n", true, {rgba(10, 20, 30, 0)}},
      {"colour beyond 32 bits after red counts as unreadable", kMagic + "P 24 5 1 2 4294967296 4\n", true,
       {rgba(1, 2, 0, 255)}},
      {"colour unreadable red skips the line", kMagic + "P 24 5 x 20 30 40\nP 24 5 4294967296 1 2 3\nP 24 5\n", true,
       {}},
  };
}

TEST(PresetFileReader, AcceptanceRulesCaseByCase) {
  for (const ReadCase& c : ReaderCases()) {
    SCOPED_TRACE(c.name);
    // Two separate tables: after receives the read, before is edited by hand into the expected
    // result.
    test::DeclaredParams before, after;
    ASSERT_TRUE(after.ok());
    before.ClearChangeFlags();
    after.ClearChangeFlags();
    PF_OutData out{};
    EXPECT_EQ(ReadPresetText(c.text, after.params(), &out), c.result);
    // Refused text must leave the flag unset, so the host is not asked to refresh for nothing.
    EXPECT_EQ(out.out_flags, c.result ? PF_OutFlag_SEND_UPDATE_PARAMS_UI : 0);
    // Expected: the declared definitions with only the listed values and their change flags.
    for (const Change& ch : c.changes) {
      PF_ParamDef& d = before[ch.index];
      d.uu.change_flags = PF_ChangeFlag_CHANGED_VALUE;
      switch (d.param_type) {
        case PF_Param_FLOAT_SLIDER: d.u.fs_d.value = ch.value; break;
        case PF_Param_POPUP: d.u.pd.value = A_long(ch.value); break;
        case PF_Param_CHECKBOX: d.u.bd.value = A_long(ch.value); break;
        case PF_Param_COLOR: d.u.cd.value = ch.color; break;
        // Makes a case that lists a parameter of another kind fail instead of being passed over.
        default: ADD_FAILURE() << "index " << ch.index;
      }
    }
    // Compares whole records, index 0 included, so a stray write to an unlisted parameter or to
    // its flags is caught. This relies on both tables being declared byte for byte alike.
    for (int i = 0; i < kParamCount; ++i)
      EXPECT_EQ(std::memcmp(&before[i], &after[i], sizeof(PF_ParamDef)), 0) << "index " << i;
  }
}

TEST(PresetFileReader, MissingArgumentsAndFilesChangeNothing) {
  test::DeclaredParams decl;
  decl.ClearChangeFlags();
  PF_OutData out{};
  ScratchFolder dir;
  const std::string path = dir.File("x.kova");
  // The content is valid, so each refusal below comes from the argument and not from the text.
  WriteAll(path, "KOVA_PRESET_V1\r\nP 14 10 33\r\n");
  EXPECT_FALSE(LoadPresetFile(nullptr, decl.params(), &out));
  EXPECT_FALSE(LoadPresetFile(path.c_str(), nullptr, &out));
  EXPECT_FALSE(LoadPresetFile(path.c_str(), decl.params(), nullptr));
  EXPECT_FALSE(LoadPresetFile(dir.File("missing.kova").c_str(), decl.params(), &out));
  EXPECT_FALSE(LoadPresetFile(dir.File("").c_str(), decl.params(), &out));  // a folder
  // At most 1 MiB: a file one byte longer is not read (blank lines fill it).
  const std::string lines = "KOVA_PRESET_V1\nP 14 10 33\n";
  // The two lines take 26 bytes and the filler 1048551, which makes 1048577, one more than 1 MiB.
  WriteAll(path, lines + std::string((1 << 20) - lines.size() + 1, '\n'));
  EXPECT_FALSE(LoadPresetFile(path.c_str(), decl.params(), &out));
  EXPECT_EQ(out.out_flags, 0);
  EXPECT_EQ(decl[kParamCRTCurvature].u.fs_d.value, 40.0);
  EXPECT_EQ(decl[kParamCRTCurvature].uu.change_flags, 0);
  // Exactly 1048576 bytes, the largest size still accepted.
  WriteAll(path, lines + std::string((1 << 20) - lines.size(), '\n'));
  EXPECT_TRUE(LoadPresetFile(path.c_str(), decl.params(), &out));
  EXPECT_EQ(decl[kParamCRTCurvature].u.fs_d.value, 33.0);
  // Back to the declared value, so the 33 expected below must come from the next read and not from
  // this one.
  decl[kParamCRTCurvature].u.fs_d.value = 40.0;
  // The missing colour record is skipped like any absent parameter.
  decl.params()[kParamColor] = nullptr;
  EXPECT_TRUE(ReadPresetText(kMagic + "P 24 5 1 2 3 4\nP 14 10 33\n", decl.params(), &out));
  // The value stands on the line after the skipped colour, so this also shows that reading went
  // on.
  EXPECT_EQ(decl[kParamCRTCurvature].u.fs_d.value, 33.0);
  EXPECT_EQ(decl[kParamColor].u.cd.value.red, kDefaultColor.red);
}

// A write that runs into the file-size limit (in a child process) reports the
// failure, leaves the earlier file as it was and leaves no partial file behind.
TEST(PresetFileWriter, FailedWriteKeepsTheEarlierFile) {
  test::DeclaredParams decl;
  ASSERT_TRUE(decl.ok());
  ScratchFolder dir;
  const std::string path = dir.File("look.kova");
  const std::string earlier = "KOVA_PRESET_V1\r\nPARAM_COUNT 226\r\nP 14 10 1\r\n";
  // Shorter than the 512-byte limit set below, and with a value other than the default 40, so a
  // file partly or wholly overwritten would differ.
  WriteAll(path, earlier);
  // The size limit and the ignored signal last as long as the process, so they are set in a child
  // and leave the other tests alone.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Must come before the save: by default this signal ends the process, and the save could then
    // report nothing.
    signal(SIGXFSZ, SIG_IGN);  // the write then fails with EFBIG instead of a signal
    const rlimit limit{512, 512};  // the full text is some 3 KB
    setrlimit(RLIMIT_FSIZE, &limit);
    // The exit code is 0 when the save reports failure, as it should here. _exit runs no
    // destructors, so the child does not remove the folder the parent still has to inspect.
    _exit(SavePresetFile(path.c_str(), decl.params()) ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Rules out a child ended by a signal; only after a normal exit does WEXITSTATUS mean anything.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the save reported success";
  EXPECT_EQ(ReadAll(path), earlier);
  // The earlier file must be the only name left, so a leftover under any other name in this folder
  // fails the test.
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"look.kova"});
  // Without the limit the same save replaces the file whole.
  ASSERT_TRUE(SavePresetFile(path.c_str(), decl.params()));
  // The limit applied to the child only, so this save in the parent can write the full text.
  EXPECT_EQ(ReadAll(path), FormatPresetFile(decl.params()));
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"look.kova"});
}

}  // namespace
}  // namespace kova

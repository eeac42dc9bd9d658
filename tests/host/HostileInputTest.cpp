// kova-host against hostile input: damaged, oversized, endless and special
// files, values beyond a slider's range, lengths that make nothing, and outputs
// that cannot be written (write faults come from a file-size limit on the child).
// Every case checks the exit status, the reason in the message, and that every
// file in the folder before the run is still there unchanged, whole, and alone
// (no temporary file left behind).
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "HostTestSupport.h"

namespace kova::host {
namespace {

namespace fs = std::filesystem;

constexpr const char* kProjectHead = "KOVA_HOST_PROJECT 2\nsequence_data -\n";
constexpr const char* kMasterPitchDiskId = "176";

void Put(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// What a file was: its bytes, or for large ones its size and change time (the
// sparse gigabyte is not read), or its kind.
std::string Fingerprint(const fs::directory_entry& e) {
  if (e.is_symlink()) return "link to " + fs::read_symlink(e.path()).string();
  if (e.is_directory()) return "folder";
  if (!e.is_regular_file()) return "special";
  struct stat st;
  stat(e.path().c_str(), &st);
  if (st.st_size > (1 << 20))
    return "large " + std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
           std::to_string(st.st_mtim.tv_nsec);
  return test::ReadFile(e.path().string());
}

std::map<std::string, std::string> Folder(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& e : fs::directory_iterator(dir)) files[e.path().filename().string()] = Fingerprint(e);
  return files;
}

// A shared library that loads but is no effect module: the PNG library the host uses.
std::string LibraryWithoutEffectMain() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&png_access_version_number), &info) || !info.dli_fname) return "";
  return info.dli_fname;
}

// The CRC-32 of PNG chunks (reflected polynomial 0xEDB88320), bit by bit.
uint32_t Crc32(const std::string& bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char b : bytes) {
    crc ^= b;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

std::string BigEndian32(uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }

std::string PngChunk(const std::string& type, const std::string& data) {
  const std::string body = type + data;
  return BigEndian32(uint32_t(data.size())) + body + BigEndian32(Crc32(body));
}

// A whole 16x16 8-bit RGBA PNG whose image data is one stored (uncompressed)
// deflate block: 16 rows of a filter byte and 64 bytes, then the Adler-32.
std::string StoredPng() {
  std::string rows;
  for (int y = 0; y < 16; ++y) rows += '\0' + std::string(64, char(y * 16));
  uint32_t a = 1, b = 0;
  for (unsigned char c : rows) a = (a + c) % 65521u, b = (b + a) % 65521u;
  const uint16_t len = uint16_t(rows.size());
  const std::string zlib = std::string("\x78\x01\x01", 3) + char(len & 0xFF) + char(len >> 8) + char(~len & 0xFF) +
                           char((~len >> 8) & 0xFF) + rows + BigEndian32((b << 16) | a);
  const std::string ihdr = BigEndian32(16) + BigEndian32(16) + std::string{8, 6, 0, 0, 0};
  return std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", ihdr) + PngChunk("IDAT", zlib) + PngChunk("IEND", "");
}

// A PNG of 69 bytes whose header declares 16384x16384 16-bit RGBA (2 GiB of
// pixels) over an image stream of four zero bytes.
std::string OversizedHeaderPng() {
  const std::string ihdr = BigEndian32(16384) + BigEndian32(16384) + std::string{16, 6, 0, 0, 0};
  const std::string idat("\x78\xda\x63\x60\x60\x60\x00\x00\x00\x04\x00\x01", 12);  // zlib of four zero bytes
  return std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", ihdr) + PngChunk("IDAT", idat) + PngChunk("IEND", "");
}

struct Case {
  const char* name;
  std::function<void(const test::TempDir&)> earlier;  // the files there before the run
  std::vector<std::string> args;                      // "@NAME" is NAME in the case's folder
  int status;
  const char* reason;  // in the message
  long file_size_limit = -1;
  std::vector<std::string> written = {};  // files the run writes (new or replaced)
};

// Every run ends within this many seconds or is stopped: endless inputs are
// refused at once, so this only keeps a fault from hanging the tests.
constexpr unsigned kGuardSeconds = 60;

void Earlier(const test::TempDir& d, const char* name, size_t bytes) { Put(d.File(name), std::string(bytes, 'e')); }
void EarlierProject(const test::TempDir& d, const std::string& body) { Put(d.File("p.kproj"), kProjectHead + body); }

const Case kCases[] = {
    // A slider value from the command line is held to the declared range; a
    // value that is no finite number is refused wherever it comes from.
    {"set_beyond_the_range", nullptr, {"audio", "--out", "@o.wav", "--set", "199=70000"}, 2,
     "--set 199 wants a number from -100 to 100, not '70000'"},
    {"set_far_beyond_the_range", nullptr, {"render", "--size", "8x8", "--out", "@o.png", "--set", "198=1e308"}, 2,
     "--set 198 wants a number from 0 to 100"},
    {"set_infinite", nullptr, {"audio", "--out", "@o.wav", "--set", "199=inf"}, 2, "--set 199 wants a number"},
    {"project_value_not_a_number", [](auto& d) { EarlierProject(d, "value 176 nan\nend\n"); },
     {"audio", "--out", "@o.wav", "--seconds", "0.05", "--project", "@p.kproj"}, 2,
     "the stored value of parameter 199 wants a number, not 'nan'"},

    // Write faults: the earlier file stays whole, nothing half-written is left.
    {"png_cut_short", [](auto& d) { Earlier(d, "o.png", 3000); },
     {"render", "--size", "64x64", "--out", "@o.png"}, 2, "cannot write PNG", 2048},
    {"wav_cut_short", [](auto& d) { Earlier(d, "o.wav", 3000); },
     {"audio", "--seconds", "0.1", "--out", "@o.wav"}, 2, "cannot write WAV", 2048},
    {"frame_cut_short", [](auto& d) { Earlier(d, "f-0000.png", 3000); },
     {"render", "--size", "64x64", "--frames", "2", "--out", "@f-%04d.png"}, 2, "File too large", 2048},
    {"project_save_cut_short", [](auto& d) { EarlierProject(d, "end\n"); },
     {"render", "--size", "8x8", "--out", "@o.png", "--project", "@p.kproj"}, 2,
     "cannot write the project", 1024, {"o.png"}},

    // A project that does not parse completely is refused before anything runs.
    {"project_without_its_end", [](auto& d) { EarlierProject(d, "value 176 5\n"); },
     {"render", "--size", "8x8", "--out", "@o.png", "--project", "@p.kproj"}, 2, "ends early"},
    {"project_cut_in_a_line", [](auto& d) { EarlierProject(d, "value 176 5\nvalue 17"); },
     {"render", "--size", "8x8", "--out", "@o.png", "--project", "@p.kproj"}, 2, "in the middle of a line"},
    {"project_line_with_more", [](auto& d) { EarlierProject(d, "value 176 5 6\nend\n"); },
     {"render", "--size", "8x8", "--out", "@o.png", "--project", "@p.kproj"}, 2, "bad line"},
    {"project_line_too_long", [](auto& d) { EarlierProject(d, "value 176 " + std::string(70000, '1') + "\nend\n"); },
     {"render", "--size", "8x8", "--out", "@o.png", "--project", "@p.kproj"}, 2, "a line longer than 65536 bytes"},

    // A project that exists but cannot be read is never started afresh and saved over.
    {"project_is_a_folder", [](auto& d) { fs::create_directory(d.File("p.kproj")); },
     {"render", "--size", "8x8", "--out", "@o.png", "--project", "@p.kproj"}, 2, "Is a directory"},
    {"project_in_a_loop_of_links",
     [](auto& d) {
       fs::create_symlink(d.File("b.kproj"), d.File("p.kproj"));
       fs::create_symlink(d.File("p.kproj"), d.File("b.kproj"));
     },
     {"render", "--size", "8x8", "--out", "@o.png", "--project", "@p.kproj"}, 2, "Too many levels of symbolic links"},
    {"project_under_a_file", [](auto& d) { Earlier(d, "plain", 10); },
     {"render", "--size", "8x8", "--out", "@o.png", "--project", "@plain/p.kproj"}, 2, "Not a directory"},
    {"project_endless", nullptr, {"render", "--size", "8x8", "--out", "@o.png", "--project", "/dev/full"}, 2,
     "not a regular file"},

    // Tiny or endless inputs are refused by their headers or their kind.
    {"png_declaring_two_gigabytes", [](auto& d) { Put(d.File("big.png"), OversizedHeaderPng()); },
     {"render", "--in", "@big.png", "--out", "@o.png"}, 2, "a file of 69 bytes cannot hold the 16384x16384 picture"},
    {"png_from_a_pipe", [](auto& d) { mkfifo(d.File("pipe.png").c_str(), 0600); },
     {"render", "--in", "@pipe.png", "--out", "@o.png"}, 2, "not a regular file"},
    {"wav_gigabyte_of_zeros", [](auto& d) { fs::resize_file((Put(d.File("zero.wav"), ""), d.File("zero.wav")), 1 << 30); },
     {"audio", "--in", "@zero.wav", "--out", "@o.wav"}, 2, "not a WAV file"},
    {"wav_endless", nullptr, {"audio", "--in", "/dev/zero", "--out", "@o.wav"}, 2, "not a regular file"},

    // A length that rounds to no sample is refused like no length.
    {"seconds_of_no_sample", nullptr, {"audio", "--out", "@o.wav", "--seconds", "1e-9"}, 2, "makes no samples"},
    {"seconds_below_half_a_sample", nullptr, {"audio", "--out", "@o.wav", "--seconds", "0.4", "--rate", "1"}, 2,
     "makes no samples"},

    // Checked before the first frame: nothing is written.
    {"frames_past_the_time_range", nullptr,
     {"render", "--size", "8x8", "--frames", "200000", "--time", "66000", "--out", "@f-%d.png"}, 2,
     "--frames runs past the host's time range"},
    {"frames_into_a_missing_folder", nullptr, {"render", "--size", "8x8", "--frames", "3", "--out", "@no/f-%d.png"}, 2,
     "No such file or directory"},
    {"later_frame_is_a_folder", [](auto& d) { fs::create_directory(d.File("f-1.png")); },
     {"render", "--size", "8x8", "--frames", "2", "--out", "@f-%d.png"}, 2, "cannot write PNG"},
    {"png_over_a_folder", [](auto& d) { fs::create_directory(d.File("o.png")); },
     {"render", "--size", "8x8", "--out", "@o.png"}, 2, "Is a directory"},

    // One rule: bad input and unwritable outputs are status 2 with the reason.
    {"wav_input_is_a_folder", [](auto& d) { fs::create_directory(d.File("in")); },
     {"audio", "--in", "@in", "--out", "@o.wav"}, 2, "cannot read WAV"},
    {"wav_into_a_missing_folder", nullptr, {"audio", "--out", "@no/o.wav"}, 2,
     "cannot write WAV '@no/o.wav': No such file or directory"},
    {"module_without_entry", nullptr, {"describe", "--module", LibraryWithoutEffectMain()}, 2,
     "does not export EffectMain"},
    {"module_from_a_pipe", [](auto& d) { mkfifo(d.File("kova.so").c_str(), 0600); },
     {"describe", "--module", "@kova.so"}, 2, "not a regular file"},

    // Preset files: only a regular file of at most 1 MiB loads; a pipe is not
    // waited on and an endless device is not read.
    {"preset_from_a_pipe", [](auto& d) { mkfifo(d.File("p.kova").c_str(), 0600); },
     {"change", "--param", "Load KOVA", "--file", "@p.kova"}, 2, "the effect reports: Failed to load .kova preset"},
    {"preset_endless", nullptr, {"change", "--param", "Load KOVA", "--file", "/dev/zero"}, 2,
     "the effect reports: Failed to load .kova preset"},
    {"preset_of_300_megabytes",
     [](auto& d) {
       Put(d.File("big.kova"), "KOVA_PRESET_V1\n");
       fs::resize_file(d.File("big.kova"), 300u << 20);
     },
     {"change", "--param", "Load KOVA", "--file", "@big.kova"}, 2, "the effect reports: Failed to load .kova preset"},
    {"preset_a_byte_over_the_cap",
     [](auto& d) { Put(d.File("big.kova"), "KOVA_PRESET_V1\n" + std::string((1 << 20) - 14, '\n')); },
     {"change", "--param", "Load KOVA", "--file", "@big.kova"}, 2, "the effect reports: Failed to load .kova preset"},

    // Preset export replaces a regular file only; a link is followed.
    {"export_onto_a_pipe", [](auto& d) { mkfifo(d.File("p.kova").c_str(), 0600); },
     {"change", "--param", "Export KOVA", "--file", "@p.kova"}, 2, "the effect reports: Failed to export .kova preset"},
    {"export_through_a_link_onto_a_device", [](auto& d) { fs::create_symlink("/dev/null", d.File("n.kova")); },
     {"change", "--param", "Export KOVA", "--file", "@n.kova"}, 2, "the effect reports: Failed to export .kova preset"},
    {"export_through_a_link",
     [](auto& d) {
       Earlier(d, "look.kova", 10);
       fs::create_symlink("look.kova", d.File("l.kova"));
     },
     {"change", "--param", "Export KOVA", "--file", "@l.kova"}, 0, "", -1, {"look.kova"}},

    // Outputs: a dangling link's target is made; two outputs may not be one file.
    {"out_through_a_dangling_link", [](auto& d) { fs::create_symlink("made.png", d.File("o.png")); },
     {"render", "--size", "8x8", "--out", "@o.png"}, 0, "", -1, {"made.png"}},
    {"out_through_a_link_into_a_missing_folder", [](auto& d) { fs::create_symlink("no/made.png", d.File("o.png")); },
     {"render", "--size", "8x8", "--out", "@o.png"}, 2, "No such file or directory"},
    {"out_is_the_project", [](auto& d) { EarlierProject(d, "end\n"); },
     {"render", "--size", "8x8", "--out", "@p.kproj", "--project", "@p.kproj"}, 2,
     "--out and --project name the same file"},
    {"out_is_a_hard_link_to_the_project",
     [](auto& d) {
       EarlierProject(d, "end\n");
       fs::create_hard_link(d.File("p.kproj"), d.File("o.png"));
     },
     {"render", "--size", "8x8", "--out", "@o.png", "--project", "@p.kproj"}, 2,
     "--out and --project name the same file"},
    {"wav_is_the_project_through_a_link",
     [](auto& d) { fs::create_symlink("p.kproj", d.File("o.wav")); },
     {"audio", "--seconds", "0.05", "--out", "@o.wav", "--project", "@p.kproj"}, 2,
     "--out and --project name the same file"},
    {"frame_is_the_project", nullptr,
     {"render", "--size", "8x8", "--frames", "2", "--out", "@f-%d.kproj", "--project", "@f-1.kproj"}, 2,
     "--out and --project name the same file"},

    // Messages that name the option, the file and the fault.
    {"change_value_beyond_the_items", nullptr, {"change", "--param", "11", "--value", "152"}, 2,
     "--value wants"},
    {"png_cut_short_in_its_data",
     [](auto& d) {
       const std::string whole = StoredPng();
       Put(d.File("cut.png"), whole.substr(0, whole.size() / 2));  // cut inside its image data
     },
     {"render", "--in", "@cut.png", "--out", "@o.png"}, 2, "cannot read PNG '@cut.png': the file is damaged or cut short"},
    {"project_with_cr_lf", [](auto& d) { Put(d.File("p.kproj"), "KOVA_HOST_PROJECT 2\r\nsequence_data -\r\nend\r\n"); },
     {"render", "--size", "8x8", "--out", "@o.png", "--project", "@p.kproj"}, 0, "", -1, {"o.png", "p.kproj"}},

    // A sheet too large is refused before the first look renders.
    {"looks_sheet_too_large", nullptr, {"looks", "--out", "@s.png", "--tile", "1700x100"}, 2,
     "larger than 16384 pixels a side"},
    {"looks_sheet_far_too_large", nullptr, {"looks", "--out", "@s.png", "--tile", "4096x2048", "--columns", "4"}, 2,
     "larger than 16384 pixels a side"},
    {"looks_index_is_the_sheet", [](auto& d) { fs::create_symlink("s.png", d.File("s.txt")); },
     {"looks", "--out", "@s.png"}, 2, "name the same file"},
};

class HostileInput : public ::testing::TestWithParam<Case> {};

TEST_P(HostileInput, RefusedWithTheReasonAndNothingEarlierLost) {
  const Case& c = GetParam();
  test::TempDir dir;
  auto in_folder = [&](std::string text) {
    for (size_t at; (at = text.find('@')) != std::string::npos;) text.replace(at, 1, dir.path() + "/");
    return text;
  };
  if (c.earlier) c.earlier(dir);
  const std::map<std::string, std::string> before = Folder(dir.path());
  std::vector<std::string> args;
  for (const std::string& a : c.args) args.push_back(in_folder(a));

  const test::ExeResult r = test::RunHostExe(args, {}, c.file_size_limit, kGuardSeconds);
  EXPECT_EQ(r.status, c.status) << r.err;
  EXPECT_NE(r.err.find(in_folder(c.reason)), std::string::npos) << r.err;
  if (c.status != 0) {
    EXPECT_NE(r.err.find("kova-host " + c.args[0] + ": "), std::string::npos) << r.err;
  }

  std::map<std::string, std::string> after = Folder(dir.path());
  for (const std::string& name : c.written) after.erase(name);
  for (auto& [name, was] : before)
    if (std::find(c.written.begin(), c.written.end(), name) == c.written.end()) {
      EXPECT_EQ(after[name], was) << name << " changed";
    }
  for (const auto& [name, now] : after) EXPECT_TRUE(before.count(name)) << name << " appeared";
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileInput, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A project is the host's own saved state: a value the effect may have set
// beyond its slider's range is kept as stored, and comes back in the next save.
TEST(HostileInputProject, KeepsAStoredValueBeyondTheSliderRange) {
  test::TempDir dir;
  EarlierProject(dir, std::string("value ") + kMasterPitchDiskId + " 70000\nend\n");
  const test::ExeResult r =
      test::RunHostExe({"audio", "--out", dir.File("o.wav"), "--seconds", "0.05", "--project", dir.File("p.kproj")});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string saved = test::ReadFile(dir.File("p.kproj"));
  EXPECT_NE(saved.find("\nvalue 176 70000\n"), std::string::npos) << saved;
  EXPECT_EQ(saved.substr(saved.size() - 5), "\nend\n");
}

// A project saved before the end line (form 1) still opens with its values, and
// is saved again in the current form.
TEST(HostileInputProject, OlderFormWithoutEndLineStillOpens) {
  test::TempDir dir;
  Put(dir.File("p.kproj"), std::string("KOVA_HOST_PROJECT 1\nsequence_data -\nvalue ") + kMasterPitchDiskId + " 12.5\n");
  const test::ExeResult r =
      test::RunHostExe({"audio", "--out", dir.File("o.wav"), "--seconds", "0.05", "--project", dir.File("p.kproj")});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string saved = test::ReadFile(dir.File("p.kproj"));
  EXPECT_EQ(saved.rfind("KOVA_HOST_PROJECT 2\n", 0), 0u) << saved;
  EXPECT_NE(saved.find("\nvalue 176 12.5\n"), std::string::npos) << saved;
  EXPECT_EQ(saved.substr(saved.size() - 5), "\nend\n");
}

}  // namespace
}  // namespace kova::host

// kova-host library: a person's session in the preset library window played
// from a script, as the effect host carries out the "KOVA Library" button.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "HostTestSupport.h"
#include "host/Json.h"
#include "host/Png.h"

namespace kova::host {
namespace {

struct LibraryRun {
  test::ExeResult run;
  Json doc;
};

LibraryRun RunLibraryScript(test::TempDir& dir, const std::string& script, std::vector<std::string> args = {}) {
  const std::string path = dir.File("session.txt");
  std::ofstream(path) << script;
  std::vector<std::string> all = {"library", "--script", path};
  all.insert(all.end(), args.begin(), args.end());
  LibraryRun r{test::RunHostExe(all, {}, -1, 120), Json()};
  if (!r.run.out.empty()) r.doc = Json::Parse(r.run.out);
  return r;
}

std::vector<std::string> LibraryKeys(const Json& object) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : object.items()) keys.push_back(key);
  return keys;
}

TEST(LibraryCommand, ASearchAndEnterApplyTheLookOverTheHostsWindow) {
  test::TempDir dir;
  const LibraryRun r = RunLibraryScript(dir, "# pick the second BVM look\ntype bvm\nkey Right\nwait 40\nkey Enter\n");
  ASSERT_EQ(r.run.status, 0) << r.run.err;
  EXPECT_EQ(LibraryKeys(r.doc),
            (std::vector<std::string>{"param", "result", "out_flags", "return_msg", "changed", "dialog", "preset",
                                      "shots", "debug", "owner", "host_disabled", "unplayed"}));
  EXPECT_EQ(r.doc["param"].AsInt(), 7);
  EXPECT_EQ(r.doc["return_msg"].AsString(), "Preset: Broadcast BVM Soft Bloom");
  EXPECT_EQ(r.doc["preset"].AsInt(), 17);
  EXPECT_EQ(r.doc["out_flags"].AsInt(), 0x400000 | 0x4000000);
  EXPECT_TRUE(r.doc["owner"].AsBool());
  EXPECT_TRUE(r.doc["host_disabled"].AsBool());
  EXPECT_EQ(r.doc["unplayed"].AsInt(), 0);
  EXPECT_EQ(r.doc["changed"][0].AsInt(), 11);  // the popup, back to Custom
}

// Ways out without applying, each leaving the lines after it unplayed.
TEST(LibraryCommand, EndsWithoutApplyingChangeNothing) {
  struct EndCase {
    const char* script;
    std::vector<std::string> args;
    bool owner;
    int unplayed;
  };
  const EndCase cases[] = {
      {"key Escape\nkey Enter\n", {}, true, 1},
      {"key Right\nclose\nkey Enter\nkey Enter\n", {}, true, 2},
      {"quit\nkey Enter\n", {}, true, 1},
      {"key Right\n", {}, true, 0},                              // the script used up
      {"key Escape\nkey Enter\n", {"--host", "premiere"}, false, 1},  // no owner: the host stays enabled
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.script);
    test::TempDir dir;
    const LibraryRun r = RunLibraryScript(dir, c.script, c.args);
    ASSERT_EQ(r.run.status, 0) << r.run.err;
    EXPECT_EQ(r.doc["preset"].AsInt(), 0);
    EXPECT_EQ(r.doc["return_msg"].AsString(), "");
    EXPECT_EQ(r.doc["changed"].size(), 0u);
    EXPECT_EQ(r.doc["owner"].AsBool(), c.owner);
    EXPECT_EQ(r.doc["host_disabled"].AsBool(), c.owner);
    EXPECT_EQ(r.doc["unplayed"].AsInt(), c.unplayed);
  }
}

// At 144 dpi Apply spans about x 766..918, y 538..599 whatever the frame:
// a click there applies the start preset, Custom.
TEST(LibraryCommand, ClicksLandInTheScaledLayout) {
  test::TempDir dir;
  const LibraryRun r = RunLibraryScript(dir, "click 840 575\n", {"--dpi", "144"});
  ASSERT_EQ(r.run.status, 0) << r.run.err;
  EXPECT_EQ(r.doc["preset"].AsInt(), 1);
  EXPECT_EQ(r.doc["return_msg"].AsString(), "Preset: Custom");
}

// A client 800 wide holds (800 - 28 + 12) / 292 = 2 columns: Down from the
// first card selects the third.
TEST(LibraryCommand, AResizedWindowLaysOutAgain) {
  test::TempDir dir;
  const LibraryRun r = RunLibraryScript(dir, "resize 800 500\nkey Down\nkey Enter\n");
  ASSERT_EQ(r.run.status, 0) << r.run.err;
  EXPECT_EQ(r.doc["preset"].AsInt(), 3);
}

bool HasDebugLine(const Json& debug, const std::string& line) {
  for (size_t i = 0; i < debug.size(); ++i)
    if (debug[i].AsString() == line) return true;
  return false;
}

// Each road of the preview and the fallback it takes when a step fails: the
// session still applies, and kova-host finds nothing left behind.
TEST(LibraryCommand, ThePreviewFallsBackOnEveryRoad) {
  struct RoadCase {
    std::vector<std::string> args;
    std::vector<std::string> lines;  // among the debugger lines
  };
  const RoadCase cases[] = {
      {{}, {"KOVA CUDA: cudaSetDevice(0)=100\n", "KOVA LibPreview: falling back to CPU RenderInternal\n"}},
      {{"--gpu", "cuda"}, {"KOVA CUDA: local CUDA OK, returning success\n"}},
      {{"--gpu", "cuda", "--inject", "cuda:cudaMalloc"}, {"KOVA CUDA: local CUDA failed, trying GPU suite\n"}},
      {{"--gpu", "opencl", "--inject", "gpu-world"},
       {"KOVA: GPU suite device is not CUDA (framework=1)\n", "KOVA LibPreview: falling back to CPU RenderInternal\n"}},
      // The editing host has seen no frame: the test card.
      {{"--host", "premiere"}, {"KOVA LibPreview: useGPU=0 isPr=1 placeholder=1 gpuReq=1\n"}},
      // It has shown the picture through its GPU filter: the last frame.
      {{"--host", "premiere", "--gpu", "cuda", "--in", KOVA_TEST_DATA_DIR "/photos/coffee.png"},
       {"KOVA LibPreview: useGPU=1 isPr=1 placeholder=0 gpuReq=1\n"}},
  };
  for (const RoadCase& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "no device" : c.args[1] + (c.args.size() > 3 ? " " + c.args[3] : ""));
    test::TempDir dir;
    const LibraryRun r = RunLibraryScript(dir, "key Right\nkey Enter\n", c.args);
    ASSERT_EQ(r.run.status, 0) << r.run.err;
    EXPECT_EQ(r.doc["preset"].AsInt(), 2);
    EXPECT_EQ(r.run.err, "");  // no leak or imbalance reported
    for (const std::string& line : c.lines) EXPECT_TRUE(HasDebugLine(r.doc["debug"], line)) << line;
  }
}

// Screenshots of the client area, 1104 x 641 at 96 dpi, each once the paints
// before it are done: the search box shows what was typed before the first.
TEST(LibraryCommand, ShotsWriteTheClientAreaAsTheScreenShowsIt) {
  test::TempDir dir;
  const std::string first = dir.File("first.png");
  const std::string second = dir.File("second.png");
  const LibraryRun r =
      RunLibraryScript(dir, "shot " + first + "\ntype zzz\nkey Down\nshot " + second + "\nkey Escape\nshot " +
                                dir.File("never.png") + "\n");
  ASSERT_EQ(r.run.status, 0) << r.run.err;
  ASSERT_EQ(r.doc["shots"].size(), 2u);
  EXPECT_EQ(r.doc["shots"][0].AsString(), first);
  EXPECT_EQ(r.doc["unplayed"].AsInt(), 1);
  EXPECT_FALSE(std::filesystem::exists(dir.File("never.png")));
  const RgbaImage a = ReadPng(first);
  const RgbaImage b = ReadPng(second);
  EXPECT_EQ(a.width, 1104);
  EXPECT_EQ(a.height, 641);
  EXPECT_EQ(b.width, 1104);
  EXPECT_NE(a.samples, b.samples);  // the typed text and the filtered grid show
}

TEST(LibraryCommand, BadInputStopsBeforeAnythingRuns) {
  struct BadCase {
    const char* script;
    std::vector<std::string> args;
    const char* says;
  };
  const BadCase cases[] = {
      {"key Right\njump 3 4\n", {}, "--script line 2: 'jump' is no script event"},
      {"key Tab\n", {}, "--script line 1: no key 'Tab'"},
      {"# note\n\nclick 10\n", {}, "--script line 3: 'click' takes 2 values, not 1"},
      {"down 1 2 left\n", {}, "--script line 1: 'down' ends with 'right' or nothing"},
      {"wait -5\n", {}, "--script line 1: 'wait' wants a whole number from 0 to 3600000"},
      {"wait 3600001\n", {}, "--script line 1: 'wait' wants a whole number"},
      {"resize 0 400\n", {}, "--script line 1: 'resize' wants a whole number from 1 to 16384"},
      {"move 40000 3\n", {}, "--script line 1: a coordinate wants a whole number from -32768 to 32767"},
      {"key Enter\nshot /nonexistent-folder/a.png\n", {}, "--script line 2: cannot write screenshot"},
      {"key Enter\n", {"--dpi", "20"}, "--dpi"},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.script);
    test::TempDir dir;
    const LibraryRun r = RunLibraryScript(dir, c.script, c.args);
    EXPECT_EQ(r.run.status, 2);
    EXPECT_EQ(r.run.out, "");  // nothing ran
    EXPECT_NE(r.run.err.find(c.says), std::string::npos) << r.run.err;
  }
  EXPECT_FALSE(std::filesystem::exists("/nonexistent-folder/a.png"));
}

}  // namespace
}  // namespace kova::host

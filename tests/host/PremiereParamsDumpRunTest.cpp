// kova-host render --host premiere: the filter reads the run's parameter values
// through the Video Segment suite and dumps its first three blocks into TEMP;
// without the Video Segment or Time suite the frames still render, and the
// blocks take their defaults.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "HostTestSupport.h"

namespace kova::host {
namespace {

// Line `n` (1-based) of dump `file` in `dir`.
std::string PrParamsDumpLine(const std::string& dir, int file, int n) {
  const std::string text = test::ReadFile(dir + "/KOVA_PrGPU_params_" + std::to_string(file) + ".txt");
  size_t start = 0;
  for (int i = 1; i < n; ++i) {
    start = text.find('\n', start);
    if (start == std::string::npos) return "";
    ++start;
  }
  // On a last line without a newline, find gives npos and substr clips the huge count to the end
  // of the text.
  return text.substr(start, text.find('\n', start) - start);
}

bool PrParamsDumpHas(const std::string& line, const std::string& part) { return line.find(part) != std::string::npos; }

// The colour's last three numbers arrive as red, green and blue over 255, so 128 reads 128 / 255 =
// 0.502. The tick rate is expected as a 32-bit float holds it: floats of that size lie 16384
// apart, and 254016000000 / 16384 = 15503906.25 rounds down to 15503906 steps, or 254015995904.
TEST(PremiereParamsDumpRun, TheFirstThreeBlocksOfTheRunsValues) {
  test::TempDir dir;
  const std::vector<std::string> args = {"render", "--host", "premiere", "--gpu", "cuda", "--size", "96x54",
                                         "--frames", "5", "--out", dir.path() + "/f%d.png",
                                         "--set", "14=50", "--set", "15=3", "--set", "24=255,255,0,128"};
  const test::ExeResult r = test::RunHostExe(args, {"TEMP=" + dir.path()});
  ASSERT_EQ(r.status, 0) << r.err;
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(PrParamsDumpLine(dir.path(), n, 1), "KOVA Premiere GPU Params Dump #" + std::to_string(n));
    const std::string frame = PrParamsDumpLine(dir.path(), n, 8);
    // "apl=0.2500" is 10 characters; on a shorter line the unsigned subtraction below would wrap
    // and substr would throw.
    ASSERT_GE(frame.size(), 10u);
    EXPECT_EQ(frame.substr(frame.size() - 10), "apl=0.2500");
    EXPECT_TRUE(PrParamsDumpHas(PrParamsDumpLine(dir.path(), n, 2), "Frame: 96x54  time="));
    EXPECT_TRUE(PrParamsDumpHas(PrParamsDumpLine(dir.path(), n, 3), "curvature=50.00")) << PrParamsDumpLine(dir.path(), n, 3);
    EXPECT_TRUE(PrParamsDumpHas(PrParamsDumpLine(dir.path(), n, 6), "maskType=3")) << PrParamsDumpLine(dir.path(), n, 6);
    EXPECT_TRUE(PrParamsDumpHas(PrParamsDumpLine(dir.path(), n, 10), "tintR=1.000  tintG=0.000  tintB=0.502"))
        << PrParamsDumpLine(dir.path(), n, 10);
  }
  // The run renders five frames, so a dump for the fourth would have had its chance to appear.
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/KOVA_PrGPU_params_4.txt"));
  // The host's tick rate: 30 frames a second at 254016000000 ticks.
  EXPECT_TRUE(PrParamsDumpHas(PrParamsDumpLine(dir.path(), 1, 2), "timeScale=254015995904.0  frameMs=33.333")) << PrParamsDumpLine(dir.path(), 1, 2);
}

TEST(PremiereParamsDumpRun, WithoutTheParameterOrTimeSuiteTheDefaults) {
  struct Case {
    const char* suite;
    std::vector<std::pair<int, std::string>> lines;  // line number, part
  };
  // Curvature tells the two cases apart: without the parameter suite it is the block's own 0.00,
  // while without the time suite the parameters are still read and give 40.00. The frame time then
  // falls back to 1000 / 60 = 16.667 ms.
  const Case cases[] = {
      {"MediaCore Video Segment Suite",
       {{3, "curvature=0.00"}, {6, "maskType=1  maskModel=1"}, {7, "refreshRate=1  quality=1"},
        {10, "tintR=1.000  tintG=1.000  tintB=1.000"}, {9, "preset=1"}}},
      {"Premiere Time Suite", {{2, "time=0.000000  timeValue=0.0  timeScale=0.0  frameMs=16.667"},
                               {3, "curvature=40.00"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.suite);
    // Made inside the loop, so that one case's dump and picture cannot satisfy the next case's
    // checks.
    test::TempDir dir;
    const test::ExeResult r =
        test::RunHostExe({"render", "--host", "premiere", "--gpu", "cuda", "--size", "96x54", "--out",
                          dir.path() + "/f.png", "--without", c.suite},
                         {"TEMP=" + dir.path()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(std::filesystem::exists(dir.path() + "/f.png"));
    for (const auto& [n, part] : c.lines) EXPECT_TRUE(PrParamsDumpHas(PrParamsDumpLine(dir.path(), 1, n), part)) << PrParamsDumpLine(dir.path(), 1, n);
  }
}

}  // namespace
}  // namespace kova::host

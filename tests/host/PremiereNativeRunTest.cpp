// kova-host render --host premiere --gpu ...: the editing host's native GPU
// renders. The ladder by injection on each framework (a refusal before GPU work
// takes the CPU fallback on OpenCL and Direct3D 12 and fails the render on CUDA;
// a failure once work was queued hands back the source; nothing is left on the
// device), the filter's passes in --gpu-trace with the block each received, and
// the per-frame lines of the first 60 renders.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "HostTestSupport.h"
#include "host/Json.h"
#include "host/Png.h"

namespace kova::host {
namespace {

using NativeRun = test::PremiereFilterRun;

// The run with the 48 x 27 test picture unless the arguments give a picture.
NativeRun RunPremiereNative(const test::TempDir& dir, const std::vector<std::string>& extra) {
  std::vector<std::string> args = extra;
  if (std::find(args.begin(), args.end(), "--in") == args.end() &&
      std::find(args.begin(), args.end(), "--size") == args.end()) {
    args.push_back("--size");
    args.push_back("48x27");
  }
  return test::RunPremiereFilter(dir.path(), args);
}

std::vector<std::string> NativeLogLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// CPUUnmeasured: the CPU fallback without the device's picture-level shader.
enum class Delivered { Native, CPU, CPUUnmeasured, Source, Nothing };

TEST(PremiereNativeRun, TheLadderByInjection) {
  test::TempDir dir;
  const struct {
    const char* gpu;
    const char* layout;  // "float" or "half"
    const char* fault;
    int status;
    Delivered picture;
    const char* detail;  // of the native rung's line
  } cases[] = {
      {"opencl", "float", "gpu-alloc@1", 0, Delivered::CPU, "status=-2147483648 detail=native_error"},
      {"opencl", "float", "cl:clCreateKernel", 0, Delivered::CPU, "status=0 detail=native_unavailable"},
      {"opencl", "float", "cl:clEnqueueNDRangeKernel", 0, Delivered::Source,
       "status=0 detail=native_error_passthrough"},
      {"opencl", "float", "cl:clSetKernelArg", 0, Delivered::Source, "status=0 detail=native_error_passthrough"},
      {"cuda", "float", "gpu-alloc@1", 1, Delivered::Nothing, "status=-2147483648 detail=native_error"},
      {"cuda", "half", "gpu-alloc@2", 1, Delivered::Nothing, "status=-2147483648 detail=native_error"},
      {"cuda", "half", "gpu-alloc@3", 1, Delivered::Nothing, "status=-2147483648 detail=native_error"},
      {"cuda", "float", "cuda-launch:KOVARenderKernel", 0, Delivered::Source,
       "status=0 detail=native_error_passthrough"},
      {"d3d12", "float", "gpu-alloc@1", 0, Delivered::CPU, "status=-2147483648 detail=native_error"},
      {"d3d12", "half", "gpu-alloc@2", 0, Delivered::CPU, "status=-2147483648 detail=native_32f_staging_error"},
      {"d3d12", "float", "dx:context", 0, Delivered::CPUUnmeasured, "status=-2147483648 detail=native_error"},
      {"d3d12", "half", "dx:dispatch:KOVABloomCompositeKernel", 0, Delivered::Source,
       "status=0 detail=native_error_passthrough"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.gpu) + " " + c.layout + " " + c.fault);
    const std::vector<std::string> base = {"--gpu", c.gpu, "--gpu-out", c.layout};
    auto with = [&](std::vector<std::string> more) {
      more.insert(more.begin(), base.begin(), base.end());
      return more;
    };
    const NativeRun native = RunPremiereNative(dir, base);
    ASSERT_EQ(native.status, 0) << native.err;
    EXPECT_NE(native.backendLog.find(" path=native "), std::string::npos) << native.backendLog;
    const NativeRun cpu = RunPremiereNative(dir, with({"--set", "225=0"}));
    // The source: the native rung's launch refused, on any framework.
    const char* refusal = std::string(c.gpu) == "opencl" ? "cl:clEnqueueNDRangeKernel"
                          : std::string(c.gpu) == "cuda" ? "cuda-launch:KOVARenderKernel"
                                                         : "dx:dispatch:KOVARenderKernel";
    const NativeRun source = RunPremiereNative(dir, with({"--inject", refusal}));
    ASSERT_NE(native.picture, cpu.picture);
    ASSERT_NE(native.picture, source.picture);

    const NativeRun r = RunPremiereNative(dir, with({"--inject", c.fault}));
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.err.find("leak"), std::string::npos) << r.err;
    switch (c.picture) {
      case Delivered::Native: EXPECT_EQ(r.picture, native.picture); break;
      case Delivered::CPU: EXPECT_EQ(r.picture, cpu.picture); break;
      case Delivered::CPUUnmeasured:
        EXPECT_NE(r.picture, native.picture);
        EXPECT_NE(r.picture, source.picture);
        EXPECT_NE(r.backendLog.find("detail=cpu_fallback_success"), std::string::npos);
        break;
      case Delivered::Source: EXPECT_EQ(r.picture, source.picture); break;
      case Delivered::Nothing: EXPECT_TRUE(r.picture.empty()); break;
    }
    const std::vector<std::string> lines = NativeLogLines(r.backendLog);
    ASSERT_GE(lines.size(), 2u) << r.backendLog;
    EXPECT_NE(lines[1].find(c.detail), std::string::npos) << lines[1];
    EXPECT_EQ(lines[1].find(" path=native "), std::string::npos) << lines[1];
  }
}

std::vector<Json> NativeTrace(const std::string& file) {
  std::vector<Json> lines;
  for (const std::string& l : NativeLogLines(test::ReadFile(file))) lines.push_back(Json::Parse(l));
  return lines;
}

// OpenCL at 1000 x 500: the picture level on one group, both passes over
// 1008 x 512 in 16 x 16 groups with the block they received.
TEST(PremiereNativeRun, TheTraceShowsEachPassWithItsBlock) {
  test::TempDir dir;
  const NativeRun r = RunPremiereNative(
      dir, {"--gpu", "opencl", "--size", "1000x500", "--gpu-trace", dir.File("trace.jsonl")});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<Json> t = NativeTrace(dir.File("trace.jsonl"));
  ASSERT_EQ(t.size(), 3u);
  const struct {
    const char* kernel;
    int globalX, globalY;
  } expected[] = {{"KOVAAPLCollectKernel", 16, 16}, {"KOVARenderKernel", 1008, 512},
                  {"KOVABloomCompositeKernel", 1008, 512}};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(expected[i].kernel);
    EXPECT_EQ(t[i]["api"].AsString(), "opencl");
    EXPECT_EQ(t[i]["kernel"].AsString(), expected[i].kernel);
    EXPECT_EQ(t[i]["global"][0].AsInt(), expected[i].globalX);
    EXPECT_EQ(t[i]["global"][1].AsInt(), expected[i].globalY);
    EXPECT_EQ(t[i]["local"][0].AsInt(), 16);
    EXPECT_EQ(t[i]["local"][1].AsInt(), 16);
  }
  EXPECT_EQ(t[2]["ref"][0].AsInt(), 0);  // no reflection on this host
  EXPECT_EQ(t[2]["ref"][1].AsInt(), 0);
  EXPECT_EQ(t[1]["params"].Dump(-1), t[2]["params"].Dump(-1));
}

// A uniform grey's picture level is its luma, 102 / 255 = 0.4; black's is 0. The
// feedback scales beamGain by 1 - 0.35 apl: the grey's is 0.86 of black's. CUDA
// leaves a half frame unmeasured (0.25).
TEST(PremiereNativeRun, TheBlockCarriesTheMeasuredLevelAndItsFeedback) {
  test::TempDir dir;
  const auto uniform = [&](const std::string& name, uint16_t level) {
    RgbaImage image(40, 30, 8);
    for (size_t i = 0; i < image.samples.size(); ++i) image.samples[i] = (i % 4 == 3) ? 255 : level;
    WritePng(dir.File(name), image);
    return dir.File(name);
  };
  const std::string grey = uniform("grey.png", 102), black = uniform("black.png", 0);
  const auto renderPass = [&](const std::string& in, std::vector<std::string> extra) {
    std::vector<std::string> args = {"--in", in, "--gpu-trace", dir.File("t.jsonl")};
    args.insert(args.end(), extra.begin(), extra.end());
    const NativeRun r = RunPremiereNative(dir, args);
    EXPECT_EQ(r.status, 0) << r.err;
    for (const Json& line : NativeTrace(dir.File("t.jsonl")))
      if (line["kernel"].AsString() == "KOVARenderKernel") return line["params"];
    ADD_FAILURE() << "no render pass";
    return Json();
  };
  for (const char* gpu : {"opencl", "cuda", "d3d12"}) {
    SCOPED_TRACE(gpu);
    const Json g = renderPass(grey, {"--gpu", gpu});
    const Json b = renderPass(black, {"--gpu", gpu});
    EXPECT_NEAR(g["apl"].AsNumber(), 0.4, 1e-5);
    EXPECT_NEAR(b["apl"].AsNumber(), 0.0, 1e-6);
    EXPECT_NEAR(g["beamGain"].AsNumber() / b["beamGain"].AsNumber(), 0.86, 1e-5);
  }
  EXPECT_EQ(renderPass(grey, {"--gpu", "cuda", "--gpu-out", "half"})["apl"].AsNumber(), 0.25);
  // A refused measurement keeps 0.25.
  EXPECT_EQ(renderPass(grey, {"--gpu", "cuda", "--inject", "cuda-launch:KOVAAPLCollectKernel"})["apl"].AsNumber(),
            0.25);
}

}  // namespace
}  // namespace kova::host

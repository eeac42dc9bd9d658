// The effect host's GPU smart render through kova-host render --gpu: the
// backend lines of each road, "GPU Rendering" off and the CPU fallback with its
// timing line, the fallback's frame, and the bad input of the GPU options.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <regex>

#include "HostTestSupport.h"
#include "host/Json.h"
#include "engine/formats/StagingRows.h"
#include "host/Png.h"
#include "host/TestPicture.h"

namespace kova::host {
namespace {

std::vector<std::string> Lines(const std::string& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// kova-host render with TEMP in `dir`, a 64 x 48 test picture into out.png.
test::ExeResult RenderGpu(const test::TempDir& dir, std::vector<std::string> args) {
  std::vector<std::string> all = {"render", "--size", "64x48", "--out", dir.File("out.png")};
  all.insert(all.end(), args.begin(), args.end());
  return test::RunHostExe(all, {"TEMP=" + dir.path()});
}

// The host reports a leak or a breach of the GPU command as "kova-host: ..." on stderr.
bool ReportsAProblem(const std::string& err) { return err.find("kova-host: ") != std::string::npos; }

std::string Line(const char* framework, int gpu, bool native, const char* surface, int status, const char* detail) {
  return std::string("host=AE phase=render framework=") + framework + " gpu=" + std::to_string(gpu) +
         " path=" + (native ? "native" : "cpu-fallback") + " surface=" + surface + " size=64x48 status=" +
         std::to_string(status) + " detail=" + detail;
}

TEST(GPUSmartRender, EachRoadWritesItsSuccessLinesAndLeavesNothingBehind) {
  const struct {
    std::vector<std::string> args;
    std::vector<std::string> lines;
  } cases[] = {
      // OpenCL writes nothing after "dispatch" when it succeeds.
      {{"--gpu", "opencl"}, {Line("OpenCL", 1, false, "32f", 0, "dispatch")}},
      {{"--gpu", "cuda"},
       {Line("CUDA", 1, false, "32f", 0, "dispatch"), Line("CUDA", 1, true, "32f", 0, "cuda_native_success")}},
      {{"--gpu", "d3d12"},
       {Line("DirectX", 1, false, "32f", 0, "dispatch"), Line("DirectX", 1, true, "32f", 0, "native_success")}},
      // A padded 8-bit output on Direct3D 12: the bloom pass into floats, converted to bytes.
      {{"--gpu", "d3d12", "--gpu-out", "bgra@1024"},
       {Line("DirectX", 1, false, "32f", 0, "dispatch"), Line("DirectX", 1, true, "32f_to_8u", 0, "native_success")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    test::TempDir dir;
    const test::ExeResult r = RenderGpu(dir, c.args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(ReportsAProblem(r.err)) << r.err;
    EXPECT_EQ(Lines(dir.File("KOVA_GPUBackend.log")), c.lines);
    EXPECT_TRUE(Lines(dir.File("KOVA_GPUFallbackPerf.log")).empty());
    const RgbaImage frame = ReadPng(dir.File("out.png"));
    EXPECT_EQ(frame.width, 64);
    EXPECT_EQ(frame.bits, 16);
  }
}

// The 8-bit picture the fallback unpacks from the float source the host uploaded
// (v x (1 / full scale) in double, stored as single precision, truncated back to a byte).
RgbaImage UnpackedSource(const RgbaImage& picture) {
  RgbaImage out(picture.width, picture.height, 8);
  const double scale = 1.0 / picture.full_scale();
  for (size_t i = 0; i < picture.samples.size(); ++i)
    out.samples[i] = StagingByte(float(double(picture.samples[i]) * scale));
  return out;
}

TEST(GPUSmartRender, GpuRenderingOffRendersTheUnpackedSourceOnTheCpu) {
  const struct {
    const char* gpu;
    const char* name;
  } cases[] = {{"opencl", "OpenCL"}, {"cuda", "CUDA"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gpu);
    test::TempDir dir;
    const test::ExeResult r = RenderGpu(dir, {"--gpu", c.gpu, "--set", "225=0"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(ReportsAProblem(r.err)) << r.err;
    EXPECT_EQ(Lines(dir.File("KOVA_GPUBackend.log")),
              (std::vector<std::string>{Line(c.name, 0, false, "32f", 0, "dispatch"),
                                        Line(c.name, 0, false, "32f", 0, "cpu_fallback"),
                                        Line(c.name, 0, false, "32f", 0, "cpu_fallback_success")}));
    const std::vector<std::string> perf = Lines(dir.File("KOVA_GPUFallbackPerf.log"));
    ASSERT_EQ(perf.size(), 1u);
    EXPECT_TRUE(std::regex_match(perf[0], std::regex(std::string("AEFallbackPerf\\[") + c.name +
                                                     "\\] 64x48 in=float out=float total=[0-9.]+ms read=[0-9.]+ms "
                                                     "unpack=[0-9.]+ms cpu=[0-9.]+ms repack=[0-9.]+ms "
                                                     "upload=[0-9.]+ms")))
        << perf[0];

    // The same frame from the CPU smart render of the unpacked 8-bit source.
    WritePng(dir.File("unpacked.png"), UnpackedSource(MakeTestPicture(64, 48)));
    const test::ExeResult cpu = test::RunHostExe(
        {"render", "--in", dir.File("unpacked.png"), "--out", dir.File("cpu.png"), "--set", "225=0"},
        {"TEMP=" + dir.path()});
    ASSERT_EQ(cpu.status, 0) << cpu.err;
    const RgbaImage gpu_frame = ReadPng(dir.File("out.png"));
    const RgbaImage cpu_frame = ReadPng(dir.File("cpu.png"));
    ASSERT_EQ(gpu_frame.samples.size(), cpu_frame.samples.size());
    int worst = 0;
    for (size_t i = 0; i < gpu_frame.samples.size(); ++i)
      worst = std::max(worst, std::abs(int(gpu_frame.samples[i]) - int(cpu_frame.samples[i]) * 257));
    EXPECT_LE(worst, 1);  // byte b comes back as float(b * 0.003921569), 16-bit b * 257 give or take 1
  }
}

TEST(GPUSmartRender, FramesTheGpuCannotTakeGoToTheFallbackWithTheirReason) {
  const struct {
    std::vector<std::string> args;
    std::vector<std::string> lines;
  } cases[] = {
      // An unpadded 8-bit source is no safe layout.
      {{"--gpu", "opencl", "--gpu-in", "bgra"},
       {Line("OpenCL", 0, false, "8u", 0, "layout_unsafe"), Line("OpenCL", 0, false, "8u", 0, "layout_unsafe"),
        Line("OpenCL", 0, false, "8u", 0, "cpu_fallback_success")}},
      // Padded to 16 bytes a pixel it is safe, but OpenCL takes float frames only.
      {{"--gpu", "opencl", "--gpu-in", "bgra@1024"},
       {Line("OpenCL", 1, false, "8u", 0, "dispatch"), Line("OpenCL", 1, false, "8u", 0, "cpu_fallback"),
        Line("OpenCL", 1, false, "8u", 0, "cpu_fallback_success")}},
      {{"--gpu", "cuda", "--gpu-out", "bgra@1024"},
       {Line("CUDA", 1, false, "32f", 0, "dispatch"), Line("CUDA", 1, false, "32f", 0, "cuda_requires_float_io"),
        Line("CUDA", 1, false, "32f", 0, "cpu_fallback_success")}},
      // A failing GPU step: the fallback gets 512, and the frame the upload's result.
      {{"--gpu", "opencl", "--inject", "cl:clEnqueueNDRangeKernel@2"},
       {Line("OpenCL", 1, false, "32f", 0, "dispatch"), Line("OpenCL", 1, false, "32f", 512, "cpu_fallback"),
        Line("OpenCL", 1, false, "32f", 0, "cpu_fallback_success")}},
      {{"--gpu", "cuda", "--inject", "cuda-launch:KOVARenderKernel"},
       {Line("CUDA", 1, false, "32f", 0, "dispatch"), Line("CUDA", 1, false, "32f", 512, "cuda_kernel_error"),
        Line("CUDA", 1, false, "32f", 0, "cpu_fallback_success")}},
      // Without a parameter array the fallback checks every parameter out and in.
      {{"--gpu", "opencl", "--gpu-in", "BGra@1088", "--no-params", "--set", "225=0"},
       {Line("OpenCL", 0, false, "32f", 0, "dispatch"), Line("OpenCL", 0, false, "32f", 0, "cpu_fallback"),
        Line("OpenCL", 0, false, "32f", 0, "cpu_fallback_success")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[1] + " " + c.args[2] + " " + c.args[3]);
    test::TempDir dir;
    const test::ExeResult r = RenderGpu(dir, c.args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(ReportsAProblem(r.err)) << r.err;
    EXPECT_EQ(Lines(dir.File("KOVA_GPUBackend.log")), c.lines);
    EXPECT_EQ(Lines(dir.File("KOVA_GPUFallbackPerf.log")).size(), 1u);
  }
}

std::vector<Json> TraceLines(const std::string& file) {
  std::vector<Json> lines;
  for (const std::string& l : Lines(file)) lines.push_back(Json::Parse(l));
  return lines;
}

// The failure ladder by injection, one case per row: the command's result (exit 1
// when it is an error, so no frame), the backend lines, and nothing left checked
// out, undisposed or changed (no "kova-host:" report).
TEST(GPUSmartRender, TheFallbackLadderByInjection) {
  const struct {
    std::vector<std::string> args;
    int status;
    std::vector<std::string> lines;
  } cases[] = {
      // Set-up: a refused check-out or device-memory query is the command's result.
      {{"--gpu", "opencl", "--inject", "pixels-checkout:0"}, 1, {}},
      {{"--gpu", "opencl", "--inject", "output-checkout"}, 1, {}},
      {{"--gpu", "cuda", "--inject", "gpu-world-data"}, 1, {}},
      // The temporary world (the effect's third query of device memory is the temporary's).
      {{"--gpu", "cuda", "--inject", "gpu-world"},
       0,
       {Line("CUDA", 1, false, "32f", 0, "dispatch"), Line("CUDA", 1, false, "32f", 513, "cuda_temp_world_create_error"),
        Line("CUDA", 1, false, "32f", 0, "cpu_fallback_success")}},
      {{"--gpu", "cuda", "--inject", "gpu-world-null"},
       0,
       {Line("CUDA", 1, false, "32f", 0, "dispatch"), Line("CUDA", 1, false, "32f", 4, "cuda_temp_world_create_error"),
        Line("CUDA", 1, false, "32f", 0, "cpu_fallback_success")}},
      {{"--gpu", "cuda", "--inject", "gpu-world-data@3"},
       0,
       {Line("CUDA", 1, false, "32f", 0, "dispatch"), Line("CUDA", 1, false, "32f", 513, "cuda_temp_world_data_error"),
        Line("CUDA", 1, false, "32f", 0, "cpu_fallback_success")}},
      {{"--gpu", "cuda", "--inject", "gpu-world-nomem@3"},
       0,
       {Line("CUDA", 1, false, "32f", 0, "dispatch"), Line("CUDA", 1, false, "32f", 512, "cuda_temp_world_null"),
        Line("CUDA", 1, false, "32f", 0, "cpu_fallback_success")}},
      {{"--gpu", "opencl", "--inject", "gpu-world-nomem@3"},
       0,
       {Line("OpenCL", 1, false, "32f", 0, "dispatch"), Line("OpenCL", 1, false, "32f", 512, "cpu_fallback"),
        Line("OpenCL", 1, false, "32f", 0, "cpu_fallback_success")}},
      {{"--gpu", "d3d12", "--inject", "gpu-world-nomem@3"},
       0,
       {Line("DirectX", 1, false, "32f", 0, "dispatch"), Line("DirectX", 1, false, "32f", 512, "cpu_fallback"),
        Line("DirectX", 1, false, "32f", 0, "cpu_fallback_success")}},
      // The fallback's host image: an error and no frame, after its first line.
      {{"--gpu", "opencl", "--inject", "world-new", "--set", "225=0"},
       1,
       {Line("OpenCL", 0, false, "32f", 0, "dispatch"), Line("OpenCL", 0, false, "32f", 0, "cpu_fallback")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[1] + " " + c.args[3]);
    test::TempDir dir;
    const test::ExeResult r = RenderGpu(dir, c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_FALSE(ReportsAProblem(r.err)) << r.err;
    EXPECT_EQ(Lines(dir.File("KOVA_GPUBackend.log")), c.lines);
  }
}

TEST(GPUSmartRender, FramesShareOneDeviceSetUp) {
  test::TempDir dir;
  const test::ExeResult r = test::RunHostExe(
      {"render", "--size", "64x48", "--frames", "3", "--out", dir.File("f%d.png"), "--gpu", "opencl"},
      {"TEMP=" + dir.path()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(ReportsAProblem(r.err)) << r.err;
  size_t setups = 0;
  for (const std::string& l : Lines(dir.File("KOVA_PrCmd_log.txt"))) setups += l.rfind("GPUDeviceSetup: ", 0) == 0;
  EXPECT_EQ(setups, 1u);
  EXPECT_EQ(Lines(dir.File("KOVA_GPUBackend.log")).size(), 3u);  // one "dispatch" a frame
}

TEST(GPUSmartRender, OpenCLGlobalSizesRoundUpToSixteenAndTheAPLRunsAsOneGroup) {
  test::TempDir dir;
  const test::ExeResult r = test::RunHostExe({"render", "--size", "1000x500", "--out", dir.File("out.png"), "--gpu",
                                              "opencl", "--gpu-trace", dir.File("trace.jsonl")},
                                             {"TEMP=" + dir.path()});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<Json> t = TraceLines(dir.File("trace.jsonl"));
  ASSERT_EQ(t.size(), 3u);
  const struct {
    const char* kernel;
    int global_x, global_y;
  } expected[] = {{"KOVAAPLCollectKernel", 16, 16}, {"KOVARenderKernel", 1008, 512}, {"KOVABloomCompositeKernel", 1008, 512}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(t[i]["api"].AsString(), "opencl");
    EXPECT_EQ(t[i]["kernel"].AsString(), expected[i].kernel);
    EXPECT_EQ(t[i]["global"][0].AsInt(), expected[i].global_x);
    EXPECT_EQ(t[i]["global"][1].AsInt(), expected[i].global_y);
    EXPECT_EQ(t[i]["local"][0].AsInt(), 16);
    EXPECT_EQ(t[i]["local"][1].AsInt(), 16);
  }
}

TEST(GPUSmartRender, Direct3D12BindsItsConstantsAndViewsAndDispatchesSixteenSquareGroups) {
  test::TempDir dir;
  const test::ExeResult r = test::RunHostExe({"render", "--size", "100x50", "--out", dir.File("out.png"), "--gpu",
                                              "d3d12", "--gpu-trace", dir.File("trace.jsonl")},
                                             {"TEMP=" + dir.path()});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<Json> t = TraceLines(dir.File("trace.jsonl"));
  ASSERT_EQ(t.size(), 3u);
  const struct {
    const char* kernel;
    int constants, views, groups_x, groups_y;
  } expected[] = {{"KOVAAPLCollectKernel", 20, 3, 1, 1},
                  {"KOVARenderKernel", 888, 3, 7, 4},  // ceil(100 / 16) x ceil(50 / 16)
                  {"KOVABloomCompositeKernel", 904, 4, 7, 4}};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(expected[i].kernel);
    EXPECT_EQ(t[i]["api"].AsString(), "d3d12");
    EXPECT_EQ(t[i]["kernel"].AsString(), expected[i].kernel);
    EXPECT_EQ(t[i]["constants"].AsInt(), expected[i].constants);
    EXPECT_EQ(t[i]["views"].AsInt(), expected[i].views);
    EXPECT_EQ(t[i]["groups"][0].AsInt(), expected[i].groups_x);
    EXPECT_EQ(t[i]["groups"][1].AsInt(), expected[i].groups_y);
  }
  // Both passes read the same block: at byte 16 of the render constants, at byte 32 of the bloom's.
  EXPECT_EQ(t[1]["params"].Dump(-1), t[2]["params"].Dump(-1));
  EXPECT_EQ(t[2]["ref"].Dump(-1), "[0, 0, 0]");  // no reflection layer
}

// A uniform grey picture: every APL sample is its luma, the grey itself.
TEST(GPUSmartRender, TheRenderPassGetsTheMeasuredAPLAndItsFeedbackWhileTheHostsBlockStays) {
  test::TempDir dir;
  RgbaImage grey(40, 30, 8);
  for (size_t i = 0; i < grey.samples.size(); ++i) grey.samples[i] = (i % 4 == 3) ? 255 : 102;  // 0.4
  WritePng(dir.File("grey.png"), grey);
  const test::ExeResult pre = test::RunHostExe({"prerender", "--in", dir.File("grey.png"), "--depth", "32"});
  ASSERT_EQ(pre.status, 0) << pre.err;
  const double host_beam_gain = Json::Parse(pre.out)["block"]["beamGain"].AsNumber();
  const double host_apl = Json::Parse(pre.out)["block"]["apl"].AsNumber();
  for (const char* gpu : {"opencl", "cuda"}) {
    SCOPED_TRACE(gpu);
    const test::ExeResult r =
        test::RunHostExe({"render", "--in", dir.File("grey.png"), "--out", dir.File("out.png"), "--gpu", gpu,
                          "--gpu-trace", dir.File("trace.jsonl")},
                         {"TEMP=" + dir.path()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(ReportsAProblem(r.err)) << r.err;  // the host's block came back unchanged
    const std::vector<Json> t = TraceLines(dir.File("trace.jsonl"));
    ASSERT_EQ(t.size(), 3u);
    for (size_t pass = 1; pass < 3; ++pass) {
      const Json& p = t[pass]["params"];
      EXPECT_NEAR(p["apl"].AsNumber(), 0.4, 1e-5);
      EXPECT_NEAR(p["beamGain"].AsNumber(), host_beam_gain * (1.0 - 0.35 * 0.4), 1e-5);
    }
  }
  EXPECT_NE(host_apl, 0.4);  // the measurement, not the host's value, reached the passes
}

// A failed measurement: Direct3D 12 still applies the feedback, with the block's
// own picture level (0.25, the level the pre-render leaves for the GPU to
// measure); CUDA and OpenCL leave the block as the host made it.
TEST(GPUSmartRender, AFailedAPLGivesTheQuarterFeedbackOnDirect3D12AndNoneElsewhere) {
  test::TempDir dir;
  RgbaImage grey(40, 30, 8);
  for (size_t i = 0; i < grey.samples.size(); ++i) grey.samples[i] = (i % 4 == 3) ? 255 : 102;
  WritePng(dir.File("grey.png"), grey);
  const test::ExeResult pre = test::RunHostExe({"prerender", "--in", dir.File("grey.png"), "--depth", "32"});
  ASSERT_EQ(pre.status, 0) << pre.err;
  const double host_beam_gain = Json::Parse(pre.out)["block"]["beamGain"].AsNumber();
  const double host_apl = Json::Parse(pre.out)["block"]["apl"].AsNumber();
  ASSERT_EQ(host_apl, 0.25);
  const struct {
    const char* gpu;
    const char* fault;
    double beam_gain;
  } cases[] = {
      {"d3d12", "dx:dispatch:KOVAAPLCollectKernel", host_beam_gain * (1.0 - 0.35 * 0.25)},
      {"cuda", "cuda-launch:KOVAAPLCollectKernel", host_beam_gain},
      {"opencl", "cl:clEnqueueNDRangeKernel@1", host_beam_gain},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gpu);
    const test::ExeResult r =
        test::RunHostExe({"render", "--in", dir.File("grey.png"), "--out", dir.File("out.png"), "--gpu", c.gpu,
                          "--inject", c.fault, "--gpu-trace", dir.File("trace.jsonl")},
                         {"TEMP=" + dir.path()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(ReportsAProblem(r.err)) << r.err;
    int passes = 0;
    for (const Json& line : TraceLines(dir.File("trace.jsonl"))) {
      const std::string kernel = line["kernel"].AsString();
      if (kernel != "KOVARenderKernel" && kernel != "KOVABloomCompositeKernel") continue;
      ++passes;
      EXPECT_NEAR(line["params"]["apl"].AsNumber(), 0.25, 1e-7) << kernel;
      EXPECT_NEAR(line["params"]["beamGain"].AsNumber(), c.beam_gain, 1e-5) << kernel;
    }
    EXPECT_EQ(passes, 2);
  }
}

// The fallback's upload: the copy kernel only for the host's float GPU frames
// (0x41444340), the bytes straight up for 'BGra'; a copy refused by the device
// (not traced, since it never ran) still delivers the same frame.
TEST(GPUSmartRender, TheFallbackCopiesWithTheKernelOnlyForTheFloatFormat) {
  const struct {
    std::vector<std::string> args;
    int copies;
  } cases[] = {
      {{"--gpu", "opencl", "--set", "225=0"}, 1},
      {{"--gpu", "opencl", "--set", "225=0", "--gpu-in", "BGra", "--gpu-out", "BGra"}, 0},
      {{"--gpu", "opencl", "--set", "225=0", "--inject", "cl:clEnqueueNDRangeKernel@1"}, 0},
  };
  std::vector<uint16_t> copied_frame;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    test::TempDir dir;
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--gpu-trace", dir.File("trace.jsonl")});
    const test::ExeResult r = RenderGpu(dir, args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(ReportsAProblem(r.err)) << r.err;
    int copies = 0;
    for (const Json& line : TraceLines(dir.File("trace.jsonl")))
      copies += line["kernel"].AsString().find("Copy") != std::string::npos;
    EXPECT_EQ(copies, c.copies);
    const RgbaImage frame = ReadPng(dir.File("out.png"));
    ASSERT_EQ(frame.width, 64);
    if (copied_frame.empty()) {
      copied_frame.assign(frame.samples.begin(), frame.samples.end());
    } else if (c.args.back().find("clEnqueue") != std::string::npos) {
      EXPECT_TRUE(std::equal(copied_frame.begin(), copied_frame.end(), frame.samples.begin()));
    }
  }
}

// The CUDA and Direct3D 12 stand-ins run the same strict C++ kernels: equal
// float frames, and the 8-bit output within its truncation (one step of 1/255).
// PoCL computes with fast relaxed math, whose last bits move the hashed randoms
// of the disturbances: on the test picture a mean |difference| of at most 5e-3
// a channel, and 95 % of the pixels within 0.02 in every channel.
TEST(GPUSmartRender, OneFrameThroughAllThreeRoadsAgrees) {
  test::TempDir dir;
  const struct {
    const char* name;
    std::vector<std::string> args;
  } roads[] = {{"cl.png", {"--gpu", "opencl"}},
               {"cuda.png", {"--gpu", "cuda"}},
               {"d3d12.png", {"--gpu", "d3d12"}},
               {"d3d12-8.png", {"--gpu", "d3d12", "--gpu-out", "bgra@5120"}}};
  std::vector<RgbaImage> frames;
  for (const auto& road : roads) {
    std::vector<std::string> args = {"render", "--size", "320x240", "--out", dir.File(road.name)};
    args.insert(args.end(), road.args.begin(), road.args.end());
    const test::ExeResult r = test::RunHostExe(args, {"TEMP=" + dir.path()});
    ASSERT_EQ(r.status, 0) << r.err;
    frames.push_back(ReadPng(dir.File(road.name)));
  }
  auto compare = [](const RgbaImage& a, const RgbaImage& b, double* mean, double* within, int* worst) {
    double sums[3] = {0, 0, 0};
    size_t near = 0;
    *worst = 0;
    const size_t pixels = a.samples.size() / 4;
    for (size_t p = 0; p < pixels; ++p) {
      int most = 0;
      for (int c = 0; c < 3; ++c) {
        const int d = std::abs(int(a.samples[4 * p + c]) - int(b.samples[4 * p + c]));
        sums[c] += d / 65535.0;
        most = std::max(most, d);
      }
      *worst = std::max(*worst, most);
      if (most <= 0.02 * 65535) ++near;
    }
    *mean = std::max({sums[0], sums[1], sums[2]}) / double(pixels);
    *within = double(near) / double(pixels);
  };
  double mean = 0, within = 0;
  int worst = 0;
  compare(frames[1], frames[2], &mean, &within, &worst);
  EXPECT_EQ(worst, 0);
  compare(frames[2], frames[3], &mean, &within, &worst);
  EXPECT_LE(worst, 257);
  compare(frames[0], frames[1], &mean, &within, &worst);
  EXPECT_LE(mean, 5e-3);
  EXPECT_GE(within, 0.95);
}

TEST(GPUSmartRender, BadGpuOptionsExitTwoBeforeAnyFrame) {
  const struct {
    std::vector<std::string> args;
    const char* reason;
  } cases[] = {
      {{"--gpu", "opencl", "--gpu-in", "rgba"}, "--gpu-in wants float, BGra, BGaL or bgra, not 'rgba'"},
      {{"--gpu", "opencl", "--gpu-out", "float@1023"}, "--gpu-out row size 1023 is below the packed row of 1024"},
      {{"--gpu", "opencl", "--gpu-in", "BGra@x"}, "--gpu-in wants a row size in bytes after '@', not 'x'"},
      {{"--gpu-in", "float"}, "--gpu-in, --gpu-out, --no-params and --gpu-trace want --gpu opencl, cuda or d3d12"},
      {{"--no-params"}, "--gpu-in, --gpu-out, --no-params and --gpu-trace want --gpu opencl, cuda or d3d12"},
      {{"--gpu", "opencl", "--gpu-trace", "/nonexistent-folder/trace.jsonl"},
       "--gpu-trace cannot write '/nonexistent-folder/trace.jsonl'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    test::TempDir dir;
    { std::ofstream(dir.File("out.png")) << "earlier"; }
    const test::ExeResult r = RenderGpu(dir, c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    EXPECT_EQ(test::ReadFile(dir.File("out.png")), "earlier");
    EXPECT_TRUE(Lines(dir.File("KOVA_GPUBackend.log")).empty());
  }
}

}  // namespace
}  // namespace kova::host

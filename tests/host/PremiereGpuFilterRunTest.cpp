// kova-host render --host premiere --gpu ...: the editing host's GPU filter plays
// a frame natively through each device (a 16f frame on OpenCL goes to the CPU
// fallback, see PremiereCPUFallbackRunTest; the ladder is in
// PremiereNativeRunTest), takes the software
// path where it makes no instance, and refuses bad options before anything is
// written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "HostTestSupport.h"
#include "host/Png.h"

namespace kova::host {
namespace {

// A 256 x 72 picture whose 8-bit channels run through every value.
RgbaImage RampPicture() {
  // Red runs from 0 to 255 along each row, green is the same ramp shifted by one per row (x = 255,
  // y = 1 wraps to 0), and blue rises by 3 per row up to 71 * 3 = 213. Since neighbouring rows
  // differ, a row read from a wrong offset shows in the picture.
  RgbaImage image(256, 72, 8);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      uint16_t* p = image.pixel(x, y);
      p[0] = uint16_t(x % 256);
      p[1] = uint16_t((x + y) % 256);
      p[2] = uint16_t((y * 3) % 256);
      p[3] = 255;
    }
  return image;
}

// Each device renders natively; rows padded on either side give the packed rows' picture.
TEST(PremiereGpuFilterRun, EachDeviceRendersNativelyWhateverTheRowBytes) {
  test::TempDir dir;
  const std::string in = dir.path() + "/ramp.png";
  WritePng(in, RampPicture());
  struct Case {
    const char* gpu;
    std::vector<std::string> layout;
  };
  // The cases come in pairs, packed rows first and padded rows second, and the order matters
  // because each padded run is compared with the packed run before it. A packed row of 256 pixels
  // takes 256 * 16 = 4096 bytes in float and 256 * 8 = 2048 in half, so float@4160 adds 64 bytes
  // of padding and half@2064 adds 16. Output and input get different row sizes, so mixing up the
  // two would show.
  const Case cases[] = {
      {"opencl", {"--gpu-out", "float"}},
      {"opencl", {"--gpu-out", "float@4160", "--gpu-in", "float@4352"}},
      {"cuda", {"--gpu-out", "half"}},
      {"cuda", {"--gpu-out", "half@2064", "--gpu-in", "half@2560"}},
      {"d3d12", {"--gpu-out", "half"}},
      {"d3d12", {"--gpu-out", "half@2560", "--gpu-in", "half@2064"}},
  };
  std::string packed;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.gpu) + " " + c.layout[1]);
    const std::string out = dir.path() + "/out.png";
    std::vector<std::string> args = {"render", "--host", "premiere", "--gpu", c.gpu, "--in", in, "--out", out};
    args.insert(args.end(), c.layout.begin(), c.layout.end());
    // TEMP points into the test's own folder, which is where the log read below is then found.
    const test::ExeResult r = test::RunHostExe(args, {"TEMP=" + dir.path()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("leak"), std::string::npos) << r.err;
    const RgbaImage got = ReadPng(out);
    ASSERT_EQ(got.width, 256);
    ASSERT_EQ(got.height, 72);
    // Two entries mean no --gpu-in and no row size: this is the packed run that sets the expected
    // file. The padded run must then give the same PNG byte for byte.
    if (c.layout.size() == 2)
      packed = test::ReadFile(out);
    else
      EXPECT_EQ(test::ReadFile(out), packed);
    const std::string backend = test::ReadFile(dir.path() + "/KOVA_GPUBackend.log");
    // Removed after each case, so that a native line left by an earlier device cannot satisfy the
    // check for the next one.
    std::filesystem::remove(dir.path() + "/KOVA_GPUBackend.log");
    EXPECT_NE(backend.find(" gpu=1 path=native surface="), std::string::npos) << backend;
  }
}

TEST(PremiereGpuFilterRun, WithoutAnInstanceTheSoftwarePathRenders) {
  test::TempDir dir;
  auto render = [&](const std::string& name, std::vector<std::string> extra) {
    std::vector<std::string> args = {"render", "--host", "premiere", "--size", "96x54", "--out",
                                     dir.path() + "/" + name};
    args.insert(args.end(), extra.begin(), extra.end());
    const test::ExeResult r = test::RunHostExe(args, {"TEMP=" + dir.path()});
    EXPECT_EQ(r.status, 0) << name << ": " << r.err;
    return test::ReadFile(dir.path() + "/" + name);
  };
  // The reference is a software render at depth 32. The three runs below name no depth and must
  // still match it byte for byte, whether the framework is metal, the device suite is absent or
  // the device query fails.
  const std::string software = render("off.png", {"--gpu", "off", "--depth", "32"});
  // An empty reference would equal any other empty output and make the comparisons below
  // meaningless.
  ASSERT_FALSE(software.empty());
  EXPECT_EQ(render("metal.png", {"--gpu", "metal"}), software);
  EXPECT_EQ(render("without.png", {"--gpu", "opencl", "--without", "MediaCore GPU Device Suite"}), software);
  EXPECT_EQ(render("info.png", {"--gpu", "cuda", "--inject", "device-info"}), software);
}

TEST(PremiereGpuFilterRun, BadOptionsWriteNothing) {
  test::TempDir dir;
  const std::string out = dir.path() + "/kept.png";
  // Each case breaks one rule: an unknown framework, a device number of 2^32, which is one past
  // the unsigned 32-bit range, a tick rate of zero, a row size of 7 bytes where 64 half pixels
  // need 512, and an input format that differs from the output format.
  const std::vector<std::vector<std::string>> cases = {
      {"--gpu", "vulkan"},
      {"--gpu", "opencl", "--gpu-device", "4294967296"},
      {"--gpu", "opencl", "--tick-rate", "0"},
      {"--gpu", "opencl", "--gpu-out", "half@7"},
      {"--gpu", "opencl", "--gpu-out", "float", "--gpu-in", "half"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.back());
    { std::ofstream(out) << "earlier"; }
    std::vector<std::string> args = {"render", "--host", "premiere", "--size", "64x36", "--out", out};
    args.insert(args.end(), c.begin(), c.end());
    const test::ExeResult r = test::RunHostExe(args, {"TEMP=" + dir.path()});
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_FALSE(r.err.empty());
    // The output file exists beforehand with known text, so a run that merely opened and truncated
    // it before refusing the options would fail here too.
    EXPECT_EQ(test::ReadFile(out), "earlier");
  }
}

TEST(PremiereGpuFilterRun, RenderLinesForTheFirst60AndAFailedBuildStillDelivers) {
  // Sixty-two frames go two past the limit of 60 logged renders, so the test sees both that the
  // log stops and that rendering goes on.
  test::TempDir dir;
  // 62 frames from 100 s at 30 fps: a frame is 254016000000 / 30 = 8467200000 ticks.
  test::ExeResult r = test::RunHostExe({"render", "--host", "premiere", "--gpu", "cuda", "--size", "8x8", "--time",
                                        "100", "--frames", "62", "--out", dir.path() + "/r%d.png"},
                                       {"TEMP=" + dir.path()});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> renders;
  int results = 0, native = 0;
  std::istringstream log(test::ReadFile(dir.path() + "/KOVA_PrGPU_log.txt"));
  for (std::string line; std::getline(log, line);) {
    if (line.rfind("Render #", 0) == 0) renders.push_back(line);
    if (line == "  -> CUDA render result=0 is16f=0") ++results;
  }
  std::istringstream backend(test::ReadFile(dir.path() + "/KOVA_GPUBackend.log"));
  for (std::string line; std::getline(backend, line);)
    if (line.find("path=native surface=32f size=8x8 status=0 detail=native_success") != std::string::npos) ++native;
  // The result line for the first 60 CUDA renders too; a backend line for every frame.
  EXPECT_EQ(results, 60);
  EXPECT_EQ(native, 62);
  ASSERT_EQ(renders.size(), 60u);
  EXPECT_EQ(renders.front(), "Render #1: fmt=32f 8x8 clipTime=25401600000000 framework=0");
  // Frame 60 lies 59 frames after the first: 25401600000000 + 59 * 8467200000 = 25901164800000.
  EXPECT_EQ(renders.back(), "Render #60: fmt=32f 8x8 clipTime=25901164800000 framework=0");
  // A refused OpenCL build: the instance is still made and every frame comes back.
  r = test::RunHostExe({"render", "--host", "premiere", "--gpu", "opencl", "--size", "32x18", "--inject",
                        "cl:clBuildProgram", "--frames", "3", "--out", dir.path() + "/b%d.png"},
                       {"TEMP=" + dir.path()});
  ASSERT_EQ(r.status, 0) << r.err;
  // Reading each file back proves that all three frames were delivered as valid pictures of the
  // right width; their pixels are not compared.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ReadPng(dir.path() + "/b" + std::to_string(i) + ".png").width, 32);
  EXPECT_NE(test::ReadFile(dir.path() + "/KOVA_PrGPU_log.txt")
                .find("  OpenCL init failed - CPU fallback will be used at render time"),
            std::string::npos);
}

TEST(PremiereGpuFilterRun, Direct3D12ReplacementShadersBesideTheModule) {
  test::TempDir dir;
  // The module is copied so that the test decides what lies beside it: no shader folder for the
  // first run, a filled one for the second.
  std::filesystem::copy_file(KOVA_MODULE_PATH, dir.File("libkova.so"));
  const std::vector<std::string> args{"render", "--host", "premiere", "--gpu", "d3d12", "--size", "16x9",
                                      "--module", dir.File("libkova.so"), "--inject", "dx:stored:KOVARenderKernel",
                                      "--out", dir.File("d.png")};
  // Runs the host with its own TEMP folder for each call, so the two logs stay apart, and returns
  // just the line with the init result. If the log has no such line the result is "none", which
  // then fails the comparison with a readable text.
  auto initResult = [&](const std::string& temp) {
    std::filesystem::create_directory(temp);
    const test::ExeResult r = test::RunHostExe(args, {"TEMP=" + temp});
    EXPECT_EQ(r.status, 0) << r.err;  // the instance is made either way
    const std::string log = test::ReadFile(temp + "/KOVA_PrGPU_log.txt");
    const size_t at = log.find("  DirectX APL init result=");
    return at == std::string::npos ? std::string("none") : log.substr(at, log.find('\n', at) - at);
  };
  // This run has to come before DirectX_Assets is created below, as it expects the failure code
  // that is logged while the folder is absent.
  EXPECT_EQ(initResult(dir.File("missing")), "  DirectX APL init result=-2147483648");
  const std::filesystem::path assets = std::filesystem::path(KOVA_MODULE_PATH).parent_path() / "DirectX_Assets";
  std::filesystem::create_directory(dir.File("DirectX_Assets"));
  for (const char* ext : {".cso", ".rs"})
    std::filesystem::copy_file(assets / (std::string("KOVARenderKernel") + ext),
                               dir.File("DirectX_Assets/KOVARenderKernel") + ext);
  EXPECT_EQ(initResult(dir.File("found")), "  DirectX APL init result=0");
}

}  // namespace
}  // namespace kova::host

// kova-host render --host premiere --gpu ...: the editing host's GPU filter's CPU
// fallback. "GPU Rendering" off renders on the CPU on each framework with the
// render's lines; a 16f frame on OpenCL falls back with its own detail; each
// failure inside the fallback (read, upload, the CPU render) logs its message
// and hands back the source, as a native render whose launch was refused does.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "HostTestSupport.h"

namespace kova::host {
namespace {

using FallbackRun = test::PremiereFilterRun;

FallbackRun RunPremiereFallback(const std::string& folder, const std::vector<std::string>& extra) {
  std::vector<std::string> args = {"--size", "64x36"};
  args.insert(args.end(), extra.begin(), extra.end());
  FallbackRun run = test::RunPremiereFilter(folder, args);
  EXPECT_EQ(run.err.find("leak"), std::string::npos) << run.err;
  return run;
}

bool FallbackLogHasLine(const std::string& log, const std::string& line) {
  return log.find(line + "\n") != std::string::npos;
}

struct FallbackFramework {
  const char* gpu;
  const char* name;                 // in the lines
  std::vector<std::string> layout;  // Direct3D 12 takes halves: no picture-level measurement before the read
  const char* readFault;
  const char* readMessage;
  const char* uploadFault;
  const char* uploadMessage;
  const char* launchFault;  // the native rung's launch refused: the source comes back
};
const FallbackFramework kFallbackFrameworks[] = {
    {"opencl", "OpenCL", {}, "cl:clEnqueueReadBufferRect", "RenderCPUFallback(OpenCL): clEnqueueReadBufferRect failed",
     "cl:clEnqueueWriteBufferRect", "RenderCPUFallback(OpenCL): clEnqueueWriteBufferRect failed",
     "cl:clEnqueueNDRangeKernel"},
    {"cuda", "CUDA", {}, "cuda:cudaMemcpy2DAsync@1", "RenderCPUFallback(CUDA): cudaMemcpy D2H failed",
     "cuda:cudaMemcpy2DAsync@2", "RenderCPUFallback(CUDA): cudaMemcpy H2D failed",
     "cuda-launch:KOVARenderKernel"},
    {"d3d12", "DirectX", {"--gpu-out", "half"}, "d3d12:map@1", "RenderCPUFallback(DirectX): D3D12 readback failed",
     "d3d12:map@2", "RenderCPUFallback(DirectX): D3D12 upload failed",
     "dx:dispatch:KOVARenderKernel"},
};

TEST(PremiereCPUFallbackRun, ToggleOffRendersOnTheCPUAndEachFailurePassesTheSourceThrough) {
  test::TempDir dir;
  for (const FallbackFramework& f : kFallbackFrameworks) {
    SCOPED_TRACE(f.gpu);
    std::vector<std::string> base = {"--gpu", f.gpu};
    base.insert(base.end(), f.layout.begin(), f.layout.end());
    auto with = [&](std::vector<std::string> more) {
      std::vector<std::string> args = base;
      args.insert(args.end(), more.begin(), more.end());
      return args;
    };
    // "GPU Rendering" on with the native launch refused: the source unchanged.
    const FallbackRun source = RunPremiereFallback(dir.path(), with({"--inject", f.launchFault}));
    ASSERT_EQ(source.status, 0);
    ASSERT_FALSE(source.picture.empty());

    const FallbackRun off = RunPremiereFallback(dir.path(), with({"--set", "225=0"}));
    ASSERT_EQ(off.status, 0);
    EXPECT_NE(off.picture, source.picture);
    const std::string surface = f.layout.empty() ? "32f" : "16f";
    const std::string head = std::string("host=Premiere phase=render framework=") + f.name;
    const std::string tail = " surface=" + surface + " size=64x36 status=0 detail=";
    EXPECT_EQ(off.backendLog, head + " gpu=1 path=cpu-fallback" + tail + "dispatch\n" + head +
                                  " gpu=0 path=cpu-fallback" + tail + "gpu_toggle_off\n" + head +
                                  " gpu=1 path=cpu-fallback" + tail + "cpu_fallback_success\n");
    EXPECT_TRUE(FallbackLogHasLine(off.filterLog, "Render: GPU toggle OFF \xE2\x80\x94 CPU fallback path"));
    EXPECT_TRUE(FallbackLogHasLine(off.filterLog, std::string("RenderCPUFallback(") + f.name + "): success"));
    EXPECT_NE(off.filterLog.find(std::string("FallbackPerf[") + f.name + "] 64x36 " + surface + " total="),
              std::string::npos);

    const struct {
      const char* fault;
      const char* message;
    } failures[] = {{f.readFault, f.readMessage},
                    {f.uploadFault, f.uploadMessage},
                    {"cpu-render", "RenderCPUFallback: KOVA_CPURenderFromGPUParams failed"}};
    for (const auto& failure : failures) {
      SCOPED_TRACE(failure.fault);
      const FallbackRun r = RunPremiereFallback(dir.path(), with({"--set", "225=0", "--inject", failure.fault}));
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(r.picture, source.picture);
      EXPECT_TRUE(FallbackLogHasLine(r.filterLog, failure.message)) << r.filterLog;
      EXPECT_EQ(r.backendLog.find("cpu_fallback_success"), std::string::npos);
    }
  }
}

TEST(PremiereCPUFallbackRun, OpenCL16fFallsBackWithGPURenderingOn) {
  test::TempDir dir;
  const FallbackRun on = RunPremiereFallback(dir.path(), {"--gpu", "opencl", "--gpu-out", "half"});
  ASSERT_EQ(on.status, 0);
  EXPECT_TRUE(FallbackLogHasLine(on.filterLog, "Render: OpenCL native path unavailable - CPU fallback path"));
  EXPECT_TRUE(FallbackLogHasLine(on.filterLog, "RenderCPUFallback(OpenCL): success"));
  EXPECT_NE(on.backendLog.find("framework=OpenCL gpu=1 path=cpu-fallback surface=16f size=64x36 status=0 "
                               "detail=native_16f_unavailable\n"),
            std::string::npos);
  // The same frame with "GPU Rendering" off renders the same picture.
  const FallbackRun off = RunPremiereFallback(dir.path(), {"--gpu", "opencl", "--gpu-out", "half", "--set", "225=0"});
  EXPECT_EQ(on.picture, off.picture);
}

}  // namespace
}  // namespace kova::host

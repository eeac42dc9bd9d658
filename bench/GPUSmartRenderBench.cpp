// One 1920x1080 frame of the host's test picture through the effect host's GPU
// smart render on PoCL (OpenCL), the device set up once before the timing: on
// the GPU, and through its CPU fallback ("GPU Rendering" off), whose counters
// split the frame as its timing line in KOVA_GPUFallbackPerf.log does (the mean
// of the lines written during the run, in ms). Each iteration includes the
// host's upload of the source and read-back of the output. The CPU float and
// 8-bit frames of the same picture are in FrameRenderBench. Time column: ms per frame.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/FallbackSplit.h"
#include "host/GpuFrameOptions.h"
#include "host/HostWorld.h"
#include "host/ImageConvert.h"
#include "host/ModuleLoader.h"
#include "host/ParamStore.h"
#include "host/Personality.h"
#include "host/Session.h"
#include "host/TestPicture.h"
#include "platform/ae/FourCC.h"

namespace {

using namespace kova::host;

Module& GpuBenchModule() {
  static Module module(KOVA_MODULE_PATH);
  return module;
}

void GpuFrame(benchmark::State& state, bool gpu_rendering) {
  char folder_pattern[] = "/tmp/kova-gpu-bench-XXXXXX";
  const char* folder = mkdtemp(folder_pattern);
  if (!folder) {
    state.SkipWithError("no temporary folder");
    return;
  }
  setenv("TEMP", folder, 1);
  {
    Session session(GpuBenchModule(), HostOptions{Personality::EffectHost, 0, GpuChoice::OpenCL});
    std::vector<ParamSetting> settings;
    if (!gpu_rendering) settings.push_back(ParamSetting::Parse("225=0"));
    if (session.Start(settings) != 0) {
      state.SkipWithError("the effect did not set up");
      return;
    }
    const RgbaImage picture = MakeTestPicture(kTestPictureWidth, kTestPictureHeight);
    HostWorld input(picture.width, picture.height, kova::kFmtARGB32);
    HostWorld output(picture.width, picture.height, kova::kFmtARGB32);
    ImageToWorld(picture, input);
    GpuRenderOptions options;
    options.on = true;
    options.in.tag = options.out.tag = kova::kFmtGPUFloatBGRA;
    {
      GpuFrameRun run(session, options, picture, picture.width, picture.height);
      RgbaImage frame;
      if (run.Render(input, output, &frame)) state.SkipWithError("the first frame failed");  // set-up, compile
      for (auto _ : state)
        if (run.Render(input, output, &frame)) {
          state.SkipWithError("the GPU smart render failed");
          break;
        }
    }
    session.Finish();
  }
  if (!gpu_rendering) kova::bench::AddFallbackSplit(state, std::string(folder) + "/KOVA_GPUFallbackPerf.log");
  std::filesystem::remove_all(folder);
}

void BM_SmartRenderGPUOpenCL(benchmark::State& state) { GpuFrame(state, true); }
void BM_SmartRenderGPUFallbackOpenCL(benchmark::State& state) { GpuFrame(state, false); }
BENCHMARK(BM_SmartRenderGPUOpenCL)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SmartRenderGPUFallbackOpenCL)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

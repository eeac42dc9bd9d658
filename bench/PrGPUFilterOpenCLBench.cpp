// One 1920x1080 frame of the host's test picture through the editing host's GPU
// filter on PoCL (OpenCL): with "GPU Rendering" on, a 32f frame through the
// filter's native render (the snapshot, the picture level and the two passes on
// PoCL's own threads: run the program under taskset to bound them); off, through
// the filter's CPU fallback (read, unpack, the serial 8-bit CPU render, repack,
// upload). Each iteration plays one frame as kova-host does (start-up, instance,
// the frame with its upload and read-back, shutdown); the fallback's counters are
// its own split of the frame as its timing line in KOVA_PrGPU_log.txt gives it
// (the mean over the run's lines, ms). The editing host's CPU render
// command on the same picture, in 'BGra' floats and 'bgra' bytes on 1 thread and
// on every core, is in EditingHostBench. Time column: ms per frame.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/FallbackSplit.h"
#include "host/ModuleLoader.h"
#include "host/ParamStore.h"
#include "host/Personality.h"
#include "host/PremiereGpuFilterRun.h"
#include "host/Session.h"
#include "host/TestPicture.h"

namespace {

using namespace kova::host;

Module& FallbackBenchModule() {
  static Module module(KOVA_MODULE_PATH);
  return module;
}

// range(0): "GPU Rendering" (1 the native render, 0 the CPU fallback).
void BM_PrGPUFilterOpenCL(benchmark::State& state) {
  const bool native = state.range(0) != 0;
  char folder_pattern[] = "/tmp/kova-prfallback-bench-XXXXXX";
  const char* folder = mkdtemp(folder_pattern);
  if (!folder) {
    state.SkipWithError("no temporary folder");
    return;
  }
  setenv("TEMP", folder, 1);
  {
    Session session(FallbackBenchModule(), HostOptions{Personality::EditingHost, 0, GpuChoice::OpenCL});
    if (session.Start({ParamSetting::Parse(native ? "225=1" : "225=0")}) != 0) {
      state.SkipWithError("the effect did not set up");
      return;
    }
    const RgbaImage picture = MakeTestPicture(kTestPictureWidth, kTestPictureHeight);
    PremiereGpuOptions options;  // 32f rows, packed, device 0
    PremiereFilterFrames frames;
    std::vector<std::string> leaks;
    for (auto _ : state) {
      if (PlayPremiereGpuFilter(session, options, picture, frames, [](int, const RgbaImage&) {}, leaks) !=
          PremiereFilterOutcome::Rendered) {
        state.SkipWithError("the GPU filter made no instance");
        break;
      }
    }
    if (!leaks.empty()) state.SkipWithError(leaks.front().c_str());
    session.Finish();
  }
  kova::bench::AddFallbackSplit(state, std::string(folder) + "/KOVA_PrGPU_log.txt");
  std::filesystem::remove_all(folder);
}

BENCHMARK(BM_PrGPUFilterOpenCL)
    ->ArgName("gpu_rendering")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

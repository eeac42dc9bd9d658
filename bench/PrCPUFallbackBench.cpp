// One 1920x1080 frame of the host's test picture through the editing host's GPU
// filter on PoCL (OpenCL) with "GPU Rendering" off: a 32f frame through the
// filter's CPU fallback (read, unpack, the serial 8-bit CPU render, repack,
// upload). Each iteration plays one frame as kova-host does (start-up, instance,
// the frame with its upload and read-back, shutdown); the counters are the
// fallback's own split of the frame as its timing line in KOVA_PrGPU_log.txt
// gives it (the mean over the run's lines, ms). Beside it the editing host's CPU
// render command on the same picture in 'BGra' floats and 'bgra' bytes, on 1
// thread and on every core. Time column: ms per frame.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/HostWorld.h"
#include "host/ImageConvert.h"
#include "host/ModuleLoader.h"
#include "host/ParamStore.h"
#include "host/Personality.h"
#include "host/PremiereGpuFilterRun.h"
#include "host/Session.h"
#include "host/TestPicture.h"
#include "platform/ae/FourCC.h"

namespace {

using namespace kova::host;

Module& FallbackBenchModule() {
  static Module module(KOVA_MODULE_PATH);
  return module;
}

// The mean of each duration over the "FallbackPerf[" lines of `file`.
void AddPrFallbackSplit(benchmark::State& state, const std::string& file) {
  std::ifstream in(file);
  double sums[6] = {0, 0, 0, 0, 0, 0};
  int lines = 0;
  for (std::string line; std::getline(in, line);) {
    double v[6];
    const size_t at = line.find("total=");
    if (line.rfind("FallbackPerf[", 0) != 0 || at == std::string::npos ||
        std::sscanf(line.c_str() + at, "total=%lfms read=%lfms unpack=%lfms cpu=%lfms repack=%lfms upload=%lfms", &v[0],
                    &v[1], &v[2], &v[3], &v[4], &v[5]) != 6)
      continue;
    for (int i = 0; i < 6; ++i) sums[i] += v[i];
    ++lines;
  }
  if (!lines) return;
  const char* names[] = {"total_ms", "read_ms", "unpack_ms", "cpu_ms", "repack_ms", "upload_ms"};
  for (int i = 0; i < 6; ++i) state.counters[names[i]] = sums[i] / lines;
}

void BM_PrGPUFilterCPUFallbackOpenCL(benchmark::State& state) {
  char folder_pattern[] = "/tmp/kova-prfallback-bench-XXXXXX";
  const char* folder = mkdtemp(folder_pattern);
  if (!folder) {
    state.SkipWithError("no temporary folder");
    return;
  }
  setenv("TEMP", folder, 1);
  {
    Session session(FallbackBenchModule(), HostOptions{Personality::EditingHost, 0, GpuChoice::OpenCL});
    if (session.Start({ParamSetting::Parse("225=0")}) != 0) {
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
  AddPrFallbackSplit(state, std::string(folder) + "/KOVA_PrGPU_log.txt");
  std::filesystem::remove_all(folder);
}

// The editing host's render command on one frame; range(0) the format (0 'bgra',
// 1 'BGra'), range(1) the threads (0: every core).
void BM_EditingHostCPUFrame(benchmark::State& state) {
  const uint32_t format = state.range(0) ? kova::kFmtBGRA32 : kova::kFmtBGRA8;
  const int threads = int(state.range(1));
  Session session(FallbackBenchModule(), HostOptions{Personality::EditingHost, threads});
  if (session.Start() != 0) {
    state.SkipWithError("the effect did not set up");
    return;
  }
  HostWorld input(kTestPictureWidth, kTestPictureHeight, format);
  HostWorld output(kTestPictureWidth, kTestPictureHeight, format);
  ImageToWorld(MakeTestPicture(kTestPictureWidth, kTestPictureHeight), input);
  for (auto _ : state) {
    if (session.RenderFrame(input, output).err != 0) {
      state.SkipWithError("the render command failed");
      break;
    }
  }
  session.Finish();
  state.counters["threads"] = threads;
}

BENCHMARK(BM_PrGPUFilterCPUFallbackOpenCL)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EditingHostCPUFrame)
    ->ArgNames({"float", "threads"})
    ->Args({0, 1})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

// The library preview of a 1920 x 1080 layer (kova-host's test picture, look 16)
// on the CPU ("GPU Rendering" off) and on the CUDA runtime stand-in (kova-host's
// CUDA device), and the GPU render alone on a 960 x 540 preview image. Argument:
// threads (the host's iterate threads on the CPU, the stand-in's threads on the
// CUDA road; 0 stands for one per core). Each preview iteration renders anew (the
// previewed preset is forgotten first). Time column: ms per preview.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "PreviewBenchHost.h"
#include "platform/ae/FourCC.h"
#include "platform/cuda/CudaStandIn.h"
#include "presets/LibraryPreviewRender.h"
#include "presets/LibraryPreviewGPU.h"
#include "shell/ParamIndex.h"

namespace {

using namespace kova;
using namespace kova::host;

void PreviewBenchRun(benchmark::State& state, bool cuda) {
  PreviewBenchHost host(cuda, int(state.range(0)));
  if (!host.started) {
    state.SkipWithError("the effect did not set up");
    return;
  }
  if (cuda) CudaSetThreads(unsigned(state.range(0)));
  KOVAPresetLibraryState library;
  for (auto _ : state) {
    library.previewedPreset = 0;
    PreviewPreset(&host.in, host.pointers.data(), &library, 16);
    if (library.previewedPreset != 16 || library.processedImage.width != 960) {
      state.SkipWithError("the preview did not render");
      break;
    }
  }
  CudaSetThreads(0);
}

void BM_PreviewPreset_CPU(benchmark::State& state) { PreviewBenchRun(state, false); }
void BM_PreviewPreset_CudaStandIn(benchmark::State& state) { PreviewBenchRun(state, true); }

// The GPU render alone: pack, both passes, unpack, on 960 x 540 8-bit images.
void BM_RenderLibPreviewGPU_CudaStandIn(benchmark::State& state) {
  PreviewBenchHost host(true, 1);
  if (!host.started) {
    state.SkipWithError("the effect did not set up");
    return;
  }
  host.records[kParamPreset].u.pd.value = 1;
  HostWorld input(960, 540, kFmtARGB8), output(960, 540, kFmtARGB8);
  ImageToWorld(MakeTestPicture(960, 540), input);
  CudaSetThreads(unsigned(state.range(0)));
  for (auto _ : state)
    if (RenderLibPreviewGPU(&host.in, host.pointers.data(), output.world(), input.world()) != PF_Err_NONE) {
      state.SkipWithError("the GPU render failed");
      break;
    }
  CudaSetThreads(0);
}

BENCHMARK(BM_PreviewPreset_CPU)->Arg(1)->Arg(AllCores())->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PreviewPreset_CudaStandIn)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenderLibPreviewGPU_CudaStandIn)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

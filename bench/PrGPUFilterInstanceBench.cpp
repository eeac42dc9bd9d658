// The editing host's GPU filter: instance creation on PoCL. The first instance on
// a device builds the stored OpenCL program and its three kernels (the
// per-device tables are emptied before each iteration; PoCL's own kernel cache
// stays as the environment sets it); a second instance on the same device finds
// the entry complete and builds nothing. Time column: ms per instance.
#include <benchmark/benchmark.h>

#include <cstring>

#include "gpu/OpenCLProgram.h"
#include "gpu/PrGPUDevices.h"
#include "gpu/PrGPUFilterEntry.h"

namespace {

PrGPUDeviceInfo g_benchDevice{};

prSuiteError BenchDeviceInfo(uint32_t, uint32_t, PrGPUDeviceInfo* out) {
  *out = g_benchDevice;
  return 0;
}
const PrSDKGPUDeviceSuite kBenchDeviceSuite = {BenchDeviceInfo};

SPErr BenchAcquire(const char* name, int32_t, const void** suite) {
  *suite = std::strcmp(name, kPrSDKGPUDeviceSuite) == 0 ? &kBenchDeviceSuite : nullptr;
  return *suite ? kSPNoError : kSPSuiteNotFoundError;
}
SPErr BenchRelease(const char*, int32_t) { return kSPNoError; }
SPBasicSuite g_benchBasic{BenchAcquire, BenchRelease};

struct BenchOpenCL {
  kova::OpenCLDevice device;
  kova::OpenCLSession session;
  PrGPUFilter table{};
  bool ok = false;
  BenchOpenCL() {
    ok = kova::FindFirstOpenCLDevice(&device) == kova::OpenCLDeviceSearch::Found &&
         kova::CreateOpenCLSession(device, &session) == CL_SUCCESS;
    g_benchDevice.outDeviceInfoVersion = 2;
    g_benchDevice.outDeviceFramework = PrGPUDeviceFramework_OpenCL;
    g_benchDevice.outDeviceHandle = device.device;
    g_benchDevice.outContextHandle = session.context.get();
    g_benchDevice.outCommandQueueHandle = session.queue.get();
    PrGPUFilterInfo info{};
    int32_t index = 0;
    ok = ok && kova::GPUFilterEntry(2, &index, 1, &g_benchBasic, &table, &info) == 0;
  }
  // One instance made and disposed; false when creation fails or built nothing.
  bool Instance() {
    PrGPUFilterInstance instance{};
    instance.piSuites = &g_benchBasic;
    if (table.CreateInstance(&instance) != 0) return false;
    table.DisposeInstance(&instance);
    kova::KOVAPrOpenCLDevice entry = kova::CopyPrOpenCLDevice(0);
    const bool built = entry.complete();
    kova::ReleasePrOpenCLCopy(entry);
    return built;
  }
};


void BM_PrGPUFilterFirstInstanceOpenCL(benchmark::State& state) {
  BenchOpenCL cl;
  if (!cl.ok) state.SkipWithError("no OpenCL device");
  for (auto _ : state) {
    state.PauseTiming();
    kova::ReleasePrGPUDevices();
    state.ResumeTiming();
    if (!cl.Instance()) state.SkipWithError("the instance built no program");
  }
  kova::ReleasePrGPUDevices();
}
BENCHMARK(BM_PrGPUFilterFirstInstanceOpenCL)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PrGPUFilterSecondInstanceOpenCL(benchmark::State& state) {
  BenchOpenCL cl;
  if (!cl.ok || !cl.Instance()) state.SkipWithError("no OpenCL device or no program");
  for (auto _ : state)
    if (!cl.Instance()) state.SkipWithError("the entry was lost");
  kova::ReleasePrGPUDevices();
}
BENCHMARK(BM_PrGPUFilterSecondInstanceOpenCL)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// The editing host as the GPU filter tests play it: one device record, device
// memory of its framework (the Nth request refused on demand, the live count
// kept), the clip's "GPU Rendering" answer and 30000 ticks a second; frames made
// from float pixels, device memory on PoCL, the CUDA stand-in and the Direct3D
// 12 stand-in, the logs of the test's TEMP folder, and the fixture that starts
// the filter's module entry and makes its instance.
#pragma once
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/frame/CPURenderFromGPUParams.h"
#include "gpu/BlockDerivations.h"
#include "gpu/D3D12Transfers.h"
#include "gpu/GPUBackendLog.h"
#include "gpu/KOVAPrGPUFilter.h"
#include "gpu/OpenCLProgram.h"
#include "gpu/PrCPURenderSeam.h"
#include "gpu/PrCPURenderTime.h"
#include "gpu/PrFramePixels.h"
#include "gpu/PrGPUDevices.h"
#include "gpu/PrGPUFilterEntry.h"
#include "gpu/PrGPULog.h"
#include "gpu/PrPictureLevel.h"
#include "gpu/SourceFrameSnapshot.h"
#include "platform/cuda/CudaRuntime.h"
#include "platform/cuda/CudaStandIn.h"
#include "platform/d3d12/D3D12StandIn.h"
#include "support/FakeBroker.h"
#include "support/PrPoclDevice.h"
#include "support/TestPPix.h"

namespace kova {
namespace {


constexpr prSuiteError kFallbackOk = 0;
constexpr prSuiteError kFallbackFail = prSuiteError(0x80000000u);
constexpr int32_t kGPURenderingSegmentIndex = 224;  // parameter 225, asked as N - 1

// The test host: one device record, device memory of its framework, the clip's
// "GPU Rendering" answer and 30000 ticks a second.
struct FallbackHost {
  PrGPUDeviceInfo device{};
  bool toggleOn = true;
  int liveMemory = 0;
  int requests = 0;       // device-memory requests so far
  int refuseRequest = 0;  // the request (from 1) to refuse; 0: none
} g_fallbackHost;

prSuiteError FallbackDeviceInfo(uint32_t, uint32_t, PrGPUDeviceInfo* out) {
  *out = g_fallbackHost.device;
  return kFallbackOk;
}
prSuiteError FallbackAllocate(uint32_t, size_t bytes, void** out) {
  *out = nullptr;
  if (++g_fallbackHost.requests == g_fallbackHost.refuseRequest) return kFallbackFail;
  const PrGPUDeviceInfo& d = g_fallbackHost.device;
  if (d.outDeviceFramework == PrGPUDeviceFramework_OpenCL) {
    cl_int status = CL_SUCCESS;
    *out = clCreateBuffer(static_cast<cl_context>(d.outContextHandle), CL_MEM_READ_WRITE, bytes, nullptr, &status);
  } else if (d.outDeviceFramework == PrGPUDeviceFramework_DirectX) {
    d3d12::Resource* r = nullptr;
    if (!d3d12::Failed(d3d12::CreateHeapBuffer(static_cast<d3d12::Device*>(d.outDeviceHandle),
                                               d3d12::HeapType::Default, bytes, &r)))
      *out = r;
  } else {
    cudaMalloc(out, bytes);
  }
  if (!*out) return kFallbackFail;
  ++g_fallbackHost.liveMemory;
  return kFallbackOk;
}
prSuiteError FallbackFree(uint32_t, void* memory) {
  const int32_t f = g_fallbackHost.device.outDeviceFramework;
  if (f == PrGPUDeviceFramework_OpenCL) clReleaseMemObject(static_cast<cl_mem>(memory));
  else if (f == PrGPUDeviceFramework_DirectX) static_cast<d3d12::Resource*>(memory)->Release();
  else cudaFree(memory);
  --g_fallbackHost.liveMemory;
  return kFallbackOk;
}
prSuiteError FallbackPPixData(PPixHand p, void** out) {
  *out = p->data;
  return kFallbackOk;
}
prSuiteError FallbackPixelFormat(PPixHand p, uint32_t* out) {
  *out = p->format;
  return kFallbackOk;
}
prSuiteError FallbackBounds(PPixHand p, prRect* out) {
  *out = p->bounds;
  return kFallbackOk;
}
prSuiteError FallbackRowBytes(PPixHand p, int32_t* out) {
  *out = p->rowBytes;
  return kFallbackOk;
}
prSuiteError FallbackTicksPerSecond(PrTime* out) {
  *out = 30000;
  return kFallbackOk;
}
// Only "GPU Rendering" is answered; every other parameter takes its default.
prSuiteError FallbackGetParam(int32_t, int32_t index, PrTime, PrParam* out) {
  if (index != kGPURenderingSegmentIndex) return kFallbackFail;
  out->mType = PrParamType_Bool;
  out->mBool = g_fallbackHost.toggleOn ? 1 : 0;
  return kFallbackOk;
}

const PrSDKGPUDeviceSuite kFallbackDeviceSuite = {FallbackDeviceInfo, nullptr,          nullptr, FallbackAllocate,
                                                  FallbackFree,       FallbackPPixData, nullptr, nullptr};
const PrSDKPPixSuite kFallbackPPixSuite = {FallbackPixelFormat, FallbackBounds, FallbackRowBytes};
const PrSDKTimeSuite kFallbackTimeSuite = {FallbackTicksPerSecond};
const PrSDKVideoSegmentSuite kFallbackSegmentSuite = {FallbackGetParam};
const int kFallbackOpaqueSuite = 0;

// A frame's device memory on the framework under test: made from bytes, read back, freed.
struct FallbackMemory {
  std::function<void*(const std::vector<uint8_t>&)> make;
  std::function<std::vector<uint8_t>(void*, size_t)> read;
  std::function<void(void*)> free;
};

// Pixel (x, y) of the source, B, G, R, A: a ramp across, one down, values above
// 1 and below 0, and a NaN in the first pixel's green.
std::vector<float> FallbackSourcePixels(uint32_t w, uint32_t h) {
  std::vector<float> v(size_t(w) * h * 4);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      float* p = &v[(size_t(y) * w + x) * 4];
      p[0] = float(x) / float(w);
      p[1] = float(y) / float(h) * 1.5f - 0.25f;
      p[2] = 0.5f + 0.1f * float((x + y) % 7);
      p[3] = 1.0f;
    }
  v[1] = std::numeric_limits<float>::quiet_NaN();
  return v;
}

// The pixels as frame rows `rowBytes` apart (halves when `half`); the padding is 0xEE.
std::vector<uint8_t> FallbackFrameRows(const std::vector<float>& pixels, uint32_t w, uint32_t h, bool half,
                                       uint64_t rowBytes) {
  std::vector<uint8_t> rows(size_t(rowBytes) * h, 0xEE);
  std::vector<uint8_t> picture(size_t(w) * h * 4);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t i = 0; i < w * 4; ++i) {
      const float v = pixels[size_t(y) * w * 4 + i];
      uint8_t* at = rows.data() + y * rowBytes + i * (half ? 2 : 4);
      if (half) {
        const uint16_t bits = FloatToHalfTruncate(v);
        std::memcpy(at, &bits, 2);
      } else {
        std::memcpy(at, &v, 4);
      }
    }
  return rows;
}

// Lines of one log file in the test's TEMP folder.
std::vector<std::string> FallbackLogLines(const std::filesystem::path& folder, const char* name) {
  std::vector<std::string> lines;
  std::ifstream in(folder / name);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}
bool FallbackLogHas(const std::filesystem::path& folder, const char* name, const std::string& text) {
  for (const std::string& l : FallbackLogLines(folder, name))
    if (l.find(text) != std::string::npos) return true;
  return false;
}

class PrCPUFallbackTest : public ::testing::Test {
 protected:
  PrCPUFallbackTest() {
    folder_ = std::filesystem::temp_directory_path() / ("kova-prfallback-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    setenv("TEMP", folder_.c_str(), 1);
    unsetenv(kPrFailCPURenderVariable);
    ReleasePrGPUDevices();
    ClearSourceFrameSnapshot();
    g_fallbackHost = {};
    broker_.Offer(kPrSDKGPUDeviceSuite, kPrSDKGPUDeviceSuiteVersion, &kFallbackDeviceSuite);
    broker_.Offer(kPrSDKPPixSuite, kPrSDKPPixSuiteVersion, &kFallbackPPixSuite);
    broker_.Offer(kPrSDKTimeSuite, kPrSDKTimeSuiteVersion, &kFallbackTimeSuite);
    broker_.Offer(kPrSDKVideoSegmentSuite, kPrSDKVideoSegmentSuiteVersion, &kFallbackSegmentSuite);
    for (auto [name, version] : {std::pair{kPrSDKGPUImageProcessingSuite, kPrSDKGPUImageProcessingSuiteVersion},
                                 {kPrSDKMemoryManagerSuite, kPrSDKMemoryManagerSuiteVersion},
                                 {kPrSDKPPix2Suite, kPrSDKPPix2SuiteVersion},
                                 {kPrSDKTransitionSuite, kPrSDKTransitionSuiteVersion}})
      broker_.Offer(name, version, &kFallbackOpaqueSuite);
    int32_t index = 0;
    EXPECT_EQ(GPUFilterEntry(2, &index, 1, broker_.basic(), &table_, &info_), kFallbackOk);
  }
  ~PrCPUFallbackTest() override {
    if (instance_.ioPrivatePluginData) table_.DisposeInstance(&instance_);
    ReleasePrGPUDevices();
    ClearSourceFrameSnapshot();
    unsetenv(kPrFailCPURenderVariable);
    EXPECT_EQ(g_fallbackHost.liveMemory, 0);
    g_fallbackHost = {};
    unsetenv("TEMP");
    std::filesystem::remove_all(folder_);
  }

  KOVAPrGPUFilter* Create(const PrGPUDeviceInfo& device) {
    g_fallbackHost.device = device;
    instance_ = {};
    instance_.piSuites = broker_.basic();
    instance_.inNodeID = 3;
    EXPECT_EQ(table_.CreateInstance(&instance_), kFallbackOk);
    return static_cast<KOVAPrGPUFilter*>(instance_.ioPrivatePluginData);
  }

  // What the fallback's destination must hold: the source's rows unpacked, the
  // CPU render from the frame's block (the measured APL when given) in its own
  // time, repacked into `dstRowBytes` rows over `destination`.
  std::vector<uint8_t> Expected(KOVAPrGPUFilter* filter, const PrGPUFilterRenderParams& params,
                                const std::vector<uint8_t>& source, uint64_t srcRowBytes,
                                std::vector<uint8_t> destination, uint64_t dstRowBytes, uint32_t w, uint32_t h,
                                bool half, const float* measuredAPL = nullptr) {
    std::vector<uint8_t> in(size_t(w) * h * 4), out(in.size());
    UnpackFrameToARGB8(source.data(), srcRowBytes, half, w, h, in.data());
    const PrFrameTime time = filter->FrameTime(&params);
    KOVAGPUParams block;
    filter->BuildPremiereGPUParams(&block, &params, w, h, time);
    PlanGlitchEvent(&block);
    if (measuredAPL) block.apl = *measuredAPL;
    ApplyAPLFeedback(&block);
    const KOVAGPUParams cpu = BlockForCPURender(block, time.ticks, time.ticksPerSecond);
    EXPECT_EQ(KOVA_CPURenderFromGPUParams(in.data(), int32_t(4 * w), out.data(), int32_t(4 * w), int32_t(w),
                                          int32_t(h), &cpu),
              0);
    RepackARGB8ToFrame(out.data(), w, h, half, destination.data(), dstRowBytes);
    return destination;
  }

  std::filesystem::path folder_;
  test::FakeBroker broker_;
  PrGPUFilter table_{};
  PrGPUFilterInfo info_{};
  PrGPUFilterInstance instance_{};
};

// Device memory of the first OpenCL device: buffers made from bytes, read back, released.
FallbackMemory PoclMemory(const test::PrPoclDevice& pocl) {
  cl_context context = pocl.session.context.get();
  cl_command_queue queue = pocl.session.queue.get();
  return {[=](const std::vector<uint8_t>& bytes) -> void* {
            cl_int status = CL_SUCCESS;
            cl_mem m = clCreateBuffer(context, CL_MEM_READ_WRITE | CL_MEM_COPY_HOST_PTR, bytes.size(),
                                      const_cast<uint8_t*>(bytes.data()), &status);
            return status == CL_SUCCESS ? m : nullptr;
          },
          [=](void* m, size_t n) {
            std::vector<uint8_t> out(n);
            clFinish(queue);
            clEnqueueReadBuffer(queue, static_cast<cl_mem>(m), CL_TRUE, 0, n, out.data(), 0, nullptr, nullptr);
            return out;
          },
          [](void* m) { clReleaseMemObject(static_cast<cl_mem>(m)); }};
}

// Device memory of the CUDA runtime stand-in.
FallbackMemory CudaMemory() {
  return {[](const std::vector<uint8_t>& bytes) -> void* {
            void* m = nullptr;
            if (cudaMalloc(&m, bytes.size()) != cudaSuccess) return nullptr;
            cudaMemcpy(m, bytes.data(), bytes.size(), cudaMemcpyHostToDevice);
            return m;
          },
          [](void* m, size_t n) {
            std::vector<uint8_t> out(n);
            cudaDeviceSynchronize();
            cudaMemcpy(out.data(), m, n, cudaMemcpyDeviceToHost);
            return out;
          },
          [](void* m) { cudaFree(m); }};
}

// Buffers of a Direct3D 12 stand-in device.
FallbackMemory D3D12Memory(d3d12::Device* device, d3d12::CommandQueue* queue) {
  return {[=](const std::vector<uint8_t>& bytes) -> void* {
            d3d12::Resource* r = nullptr;
            if (!CreateDefaultHeapBuffer(device, bytes.size(), true, &r)) return nullptr;
            UploadD3D12Resource(device, queue, r, bytes.data(), bytes.size());
            return r;
          },
          [=](void* m, size_t n) {
            std::vector<uint8_t> out(n);
            ReadBackD3D12Resource(device, queue, static_cast<d3d12::Resource*>(m), out.data(), n);
            return out;
          },
          [](void* m) { static_cast<d3d12::Resource*>(m)->Release(); }};
}

// A fresh Direct3D 12 stand-in device and queue, and their device record.
struct FallbackD3D12 {
  d3d12::Ref<d3d12::Device> device;
  d3d12::Ref<d3d12::CommandQueue> queue;
  PrGPUDeviceInfo info{};
  FallbackD3D12() {
    ResetStandInD3D12();
    EXPECT_EQ(CreateStandInD3D12Device(device.put(), queue.put()), d3d12::kOk);
    info.outDeviceFramework = PrGPUDeviceFramework_DirectX;
    info.outDeviceHandle = device.get();
    info.outCommandQueueHandle = queue.get();
  }
  FallbackMemory Memory() const { return D3D12Memory(device.get(), queue.get()); }
};

// A CUDA stream of the runtime stand-in, and its device record.
struct FallbackCuda {
  cudaStream_t stream = nullptr;
  PrGPUDeviceInfo info{};
  FallbackCuda() {
    CudaResetHooks();
    EXPECT_EQ(cudaStreamCreate(&stream), cudaSuccess);
    info.outDeviceFramework = PrGPUDeviceFramework_CUDA;
    info.outCommandQueueHandle = stream;
  }
  ~FallbackCuda() { cudaStreamDestroy(stream); }
  FallbackCuda(const FallbackCuda&) = delete;
  FallbackCuda& operator=(const FallbackCuda&) = delete;
};

}  // namespace
}  // namespace kova

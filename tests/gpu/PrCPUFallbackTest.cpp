// The editing host's CPU fallback on PoCL (OpenCL), the CUDA runtime stand-in
// and the Direct3D 12 stand-in: the destination holds the CPU render of the
// unpacked source repacked (b / 255, halves truncated) with its padding
// untouched, the timing and success lines are written; every failure inside it
// (read, upload, the CPU render) logs its message and ends in the passthrough;
// and the render's rungs that reach it ("GPU Rendering" off, a 16f frame on
// OpenCL) write their lines and, on OpenCL, publish the source.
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
} g_fallbackHost;

prSuiteError FallbackDeviceInfo(uint32_t, uint32_t, PrGPUDeviceInfo* out) {
  *out = g_fallbackHost.device;
  return kFallbackOk;
}
prSuiteError FallbackAllocate(uint32_t, size_t bytes, void** out) {
  *out = nullptr;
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

// 32f and 16f frames whose rows are padded, the two sides apart.
TEST_F(PrCPUFallbackTest, OpenCLFrameIsTheCPURenderRepackedWithPaddingUntouched) {
  test::PrPoclDevice pocl;
  if (!pocl.ok) GTEST_SKIP() << "no OpenCL device";
  PrGPUDeviceInfo info = pocl.Info();
  info.outContextHandle = nullptr;  // no program to build: the fallback needs none
  KOVAPrGPUFilter* filter = Create(info);
  ASSERT_NE(filter, nullptr);
  info.outContextHandle = pocl.session.context.get();  // the suite's memory wants the context
  g_fallbackHost.device = info;
  const FallbackMemory memory = PoclMemory(pocl);
  const uint32_t w = 37, h = 21;
  const PrGPUFilterRenderParams params{5 * 30000, 5 * 30000 + 1001, 1.0f, 1.0f, 1001};
  for (const bool half : {false, true}) {
    SCOPED_TRACE(half ? "16f" : "32f");
    const uint64_t srcRowBytes = w * (half ? 8 : 16) + 24, dstRowBytes = w * (half ? 8 : 16) + 40;
    const std::vector<uint8_t> source = FallbackFrameRows(FallbackSourcePixels(w, h), w, h, half, srcRowBytes);
    const std::vector<uint8_t> destination(size_t(dstRowBytes) * h, 0xC3);
    void* src = memory.make(source);
    void* dst = memory.make(destination);
    ASSERT_TRUE(src && dst);
    EXPECT_EQ(filter->RenderCPUFallback(&params, src, dst, int64_t(srcRowBytes), int64_t(dstRowBytes), int(w),
                                        int(h), half),
              kFallbackOk);
    EXPECT_EQ(memory.read(dst, destination.size()),
              Expected(filter, params, source, srcRowBytes, destination, dstRowBytes, w, h, half));
    memory.free(src);
    memory.free(dst);
    const std::vector<std::string> lines = FallbackLogLines(folder_, kPrGPULogName);
    ASSERT_GE(lines.size(), 2u);
    const std::string& perf = lines[lines.size() - 2];
    EXPECT_EQ(perf.rfind(std::string("FallbackPerf[OpenCL] 37x21 ") + (half ? "16f" : "32f") + " total=", 0), 0u)
        << perf;
    EXPECT_NE(perf.find(" apl=0.2500 measured=0"), std::string::npos) << perf;
    EXPECT_EQ(lines.back(), "RenderCPUFallback(OpenCL): success");
    EXPECT_EQ(FallbackLogLines(folder_, kGPUBackendLogName).back(),
              std::string("host=Premiere phase=render framework=OpenCL gpu=1 path=cpu-fallback surface=") +
                  (half ? "16f" : "32f") + " size=37x21 status=0 detail=cpu_fallback_success");
  }
}

// A CUDA stream and Direct3D 12 buffers: the same picture as the CPU render
// gives, and on Direct3D 12 a 32f frame's APL measured first.
TEST_F(PrCPUFallbackTest, CUDAAndDirect3D12FramesAreTheCPURenderRepacked) {
  const uint32_t w = 19, h = 12;
  const PrGPUFilterRenderParams params{7 * 30000, 7 * 30000 + 1001, 1.0f, 1.0f, 1001};
  {
    SCOPED_TRACE("CUDA 16f");
    FallbackCuda cuda;
    KOVAPrGPUFilter* filter = Create(cuda.info);
    const uint64_t srcRowBytes = w * 8 + 16, dstRowBytes = w * 8 + 8;
    const std::vector<uint8_t> source = FallbackFrameRows(FallbackSourcePixels(w, h), w, h, true, srcRowBytes);
    const std::vector<uint8_t> destination(size_t(dstRowBytes) * h, 0x5A);
    const FallbackMemory memory = CudaMemory();
    void* src = memory.make(source);
    void* dst = memory.make(destination);
    EXPECT_EQ(filter->RenderCPUFallback(&params, src, dst, int64_t(srcRowBytes), int64_t(dstRowBytes), int(w),
                                        int(h), true),
              kFallbackOk);
    EXPECT_EQ(memory.read(dst, destination.size()),
              Expected(filter, params, source, srcRowBytes, destination, dstRowBytes, w, h, true));
    EXPECT_EQ(FallbackLogLines(folder_, kPrGPULogName).back(), "RenderCPUFallback(CUDA): success");
    memory.free(src);
    memory.free(dst);
    table_.DisposeInstance(&instance_);
  }
  {
    SCOPED_TRACE("Direct3D 12 32f");
    FallbackD3D12 d3d;
    KOVAPrGPUFilter* filter = Create(d3d.info);
    const uint64_t srcRowBytes = w * 16 + 32, dstRowBytes = w * 16 + 16;
    const std::vector<uint8_t> source = FallbackFrameRows(FallbackSourcePixels(w, h), w, h, false, srcRowBytes);
    // Direct3D 12 writes whole rows of the resource: the destination's padding comes back zero.
    const std::vector<uint8_t> destination(size_t(dstRowBytes) * h, 0);
    const FallbackMemory memory = d3d.Memory();
    void* src = memory.make(source);
    void* dst = memory.make(std::vector<uint8_t>(destination.size(), 0x77));
    float apl = 0.25f;
    ASSERT_TRUE(MeasureAPLDirectX(&kFallbackDeviceSuite, 0, d3d.device.get(), d3d.queue.get(),
                                  static_cast<d3d12::Resource*>(src), int(srcRowBytes / 16), int(w), int(h), apl));
    EXPECT_EQ(filter->RenderCPUFallback(&params, src, dst, int64_t(srcRowBytes), int64_t(dstRowBytes), int(w),
                                        int(h), false),
              kFallbackOk);
    EXPECT_EQ(memory.read(dst, destination.size()),
              Expected(filter, params, source, srcRowBytes, destination, dstRowBytes, w, h, false, &apl));
    const std::vector<std::string> lines = FallbackLogLines(folder_, kPrGPULogName);
    char aplText[32];
    std::snprintf(aplText, sizeof aplText, " apl=%.4f measured=1", double(apl));
    EXPECT_NE(lines[lines.size() - 2].find(aplText), std::string::npos) << lines[lines.size() - 2];
    EXPECT_EQ(lines.back(), "RenderCPUFallback(DirectX): success");
    memory.free(src);
    memory.free(dst);
    table_.DisposeInstance(&instance_);
    ReleasePrGPUDevices();
  }
}

// One failure inside the fallback, armed by `arm` and cleared by `disarm`: its
// message, then the passthrough (the destination holds the source's rows, the
// result is the passthrough's 0).
struct FallbackFailure {
  const char* message;
  std::function<void()> arm, disarm;
};
void ExpectFailuresPassThrough(KOVAPrGPUFilter* filter, const FallbackMemory& memory, bool half,
                               const std::filesystem::path& folder, std::initializer_list<FallbackFailure> failures) {
  const uint32_t w = 8, h = 5;
  const uint64_t packed = w * (half ? 8 : 16), srcRowBytes = packed + 16, dstRowBytes = packed;
  const std::vector<uint8_t> source = FallbackFrameRows(FallbackSourcePixels(w, h), w, h, half, srcRowBytes);
  const std::vector<uint8_t> destination(size_t(dstRowBytes) * h, 0x11);
  std::vector<uint8_t> passed = destination;
  for (uint32_t y = 0; y < h; ++y)
    std::memcpy(passed.data() + y * dstRowBytes, source.data() + y * srcRowBytes, size_t(dstRowBytes));
  const PrGPUFilterRenderParams params{0, 1001, 1.0f, 1.0f, 1001};
  for (const FallbackFailure& f : failures) {
    SCOPED_TRACE(f.message);
    void* src = memory.make(source);
    void* dst = memory.make(destination);
    f.arm();
    EXPECT_EQ(filter->RenderCPUFallback(&params, src, dst, int64_t(srcRowBytes), int64_t(dstRowBytes), int(w),
                                        int(h), half),
              kFallbackOk);
    f.disarm();
    EXPECT_EQ(memory.read(dst, destination.size()), passed);
    EXPECT_EQ(FallbackLogLines(folder, kPrGPULogName).back(), f.message);
    memory.free(src);
    memory.free(dst);
  }
}

TEST_F(PrCPUFallbackTest, EachFailureEndsInThePassthrough) {
  const auto failRender = [] { setenv(kPrFailCPURenderVariable, "1", 1); };
  const auto passRender = [] { unsetenv(kPrFailCPURenderVariable); };
  const char* renderFailed = "RenderCPUFallback: KOVA_CPURenderFromGPUParams failed";
  {
    SCOPED_TRACE("CUDA");
    FallbackCuda cuda;
    const auto failCopy = [](int nth) {
      return [nth] { CudaFailCall(CudaCall::Memcpy2DAsync, nth, cudaErrorInvalidValue); };
    };
    const auto clearCuda = [] {
      CudaResetHooks();
      EXPECT_EQ(cudaGetLastError(), cudaSuccess);  // the fallback left no error behind
    };
    ExpectFailuresPassThrough(Create(cuda.info), CudaMemory(), false, folder_,
                              {{"RenderCPUFallback(CUDA): cudaMemcpy D2H failed", failCopy(1), clearCuda},
                               {"RenderCPUFallback(CUDA): cudaMemcpy H2D failed", failCopy(2), clearCuda},
                               {renderFailed, failRender, passRender}});
    // No queue: 0x80000000, nothing read or written, no line.
    table_.DisposeInstance(&instance_);
    PrGPUDeviceInfo queueless_info = cuda.info;
    queueless_info.outCommandQueueHandle = nullptr;
    KOVAPrGPUFilter* queueless = Create(queueless_info);
    const size_t lines = FallbackLogLines(folder_, kPrGPULogName).size();
    int canary = 0;
    const PrGPUFilterRenderParams params{0, 1001, 1.0f, 1.0f, 1001};
    EXPECT_EQ(queueless->RenderCPUFallback(&params, &canary, &canary, 128, 128, 8, 5, false), kFallbackFail);
    EXPECT_EQ(FallbackLogLines(folder_, kPrGPULogName).size(), lines);
    table_.DisposeInstance(&instance_);
  }
  {
    // 16f frames: no APL measurement before the read, so a transfer's first Map
    // is its staging buffer's: the read-back's is call 1, the upload's call 2.
    SCOPED_TRACE("Direct3D 12");
    FallbackD3D12 d3d;
    const auto failMap = [](uint32_t nth) { return [nth] { FailStandInD3D12Call(D3D12StandInOp::Map, nth); }; };
    const auto clearMap = [] { FailStandInD3D12Call(D3D12StandInOp::Map, 0); };
    ExpectFailuresPassThrough(Create(d3d.info), d3d.Memory(), true, folder_,
                              {{"RenderCPUFallback(DirectX): D3D12 readback failed", failMap(1), clearMap},
                               {"RenderCPUFallback(DirectX): D3D12 upload failed", failMap(2), clearMap},
                               {renderFailed, failRender, passRender}});
    table_.DisposeInstance(&instance_);
    ReleasePrGPUDevices();
  }
}

// Through Render: "GPU Rendering" off sends a CUDA frame to the fallback with its
// lines; on, a 16f OpenCL frame is published and falls back.
TEST_F(PrCPUFallbackTest, RenderSendsTheToggleAndOpenCL16fToTheFallback) {
  const uint32_t w = 10, h = 6;
  {
    SCOPED_TRACE("toggle off, CUDA");
    FallbackCuda cuda;
    KOVAPrGPUFilter* filter = Create(cuda.info);
    ASSERT_NE(filter, nullptr);
    g_fallbackHost.toggleOn = false;
    const uint64_t rowBytes = w * 16;
    const std::vector<uint8_t> source = FallbackFrameRows(FallbackSourcePixels(w, h), w, h, false, rowBytes);
    const FallbackMemory memory = CudaMemory();
    const std::vector<uint8_t> destination(source.size(), 0);
    void* src = memory.make(source);
    void* dst = memory.make(destination);
    PPix s{PrPixelFormat_GPU_BGRA_4444_32f, {0, 0, int32_t(w), int32_t(h)}, int32_t(rowBytes), src};
    PPix d{PrPixelFormat_GPU_BGRA_4444_32f, {0, 0, int32_t(w), int32_t(h)}, int32_t(rowBytes), dst};
    PPixHand in = &s, out = &d;
    const PrGPUFilterRenderParams params{30000, 31001, 1.0f, 1.0f, 1001};
    EXPECT_EQ(table_.Render(&instance_, &params, &in, 1, &out), kFallbackOk);
    EXPECT_EQ(memory.read(dst, destination.size()),
              Expected(filter, params, source, rowBytes, destination, rowBytes, w, h, false));
    const std::vector<std::string> backend = FallbackLogLines(folder_, kGPUBackendLogName);
    ASSERT_EQ(backend.size(), 3u);
    const std::string head = "host=Premiere phase=render framework=CUDA ";
    EXPECT_EQ(backend[0], head + "gpu=1 path=cpu-fallback surface=32f size=10x6 status=0 detail=dispatch");
    EXPECT_EQ(backend[1], head + "gpu=0 path=cpu-fallback surface=32f size=10x6 status=0 detail=gpu_toggle_off");
    EXPECT_EQ(backend[2], head + "gpu=1 path=cpu-fallback surface=32f size=10x6 status=0 detail=cpu_fallback_success");
    EXPECT_TRUE(FallbackLogHas(folder_, kPrGPULogName, "Render: GPU toggle OFF \xE2\x80\x94 CPU fallback path"));
    memory.free(src);
    memory.free(dst);
    table_.DisposeInstance(&instance_);
  }
  {
    SCOPED_TRACE("toggle on, OpenCL 16f");
    test::PrPoclDevice pocl;
    if (!pocl.ok) GTEST_SKIP() << "no OpenCL device";
    g_fallbackHost.toggleOn = true;
    PrGPUDeviceInfo info = pocl.Info();
    info.outContextHandle = nullptr;
    KOVAPrGPUFilter* filter = Create(info);
    info.outContextHandle = pocl.session.context.get();
    g_fallbackHost.device = info;
    const FallbackMemory memory = PoclMemory(pocl);
    const uint64_t rowBytes = w * 8 + 8;
    const std::vector<uint8_t> source = FallbackFrameRows(FallbackSourcePixels(w, h), w, h, true, rowBytes);
    const std::vector<uint8_t> destination(source.size(), 0x99);
    void* src = memory.make(source);
    void* dst = memory.make(destination);
    PPix s{PrPixelFormat_GPU_BGRA_4444_16f, {0, 0, int32_t(w), int32_t(h)}, int32_t(rowBytes), src};
    PPix d{PrPixelFormat_GPU_BGRA_4444_16f, {0, 0, int32_t(w), int32_t(h)}, int32_t(rowBytes), dst};
    PPixHand in = &s, out = &d;
    const PrGPUFilterRenderParams params{60000, 61001, 1.0f, 1.0f, 1001};
    EXPECT_EQ(table_.Render(&instance_, &params, &in, 1, &out), kFallbackOk);
    EXPECT_EQ(memory.read(dst, destination.size()),
              Expected(filter, params, source, rowBytes, destination, rowBytes, w, h, true));
    EXPECT_TRUE(FallbackLogHas(folder_, kPrGPULogName, "Render: OpenCL native path unavailable - CPU fallback path"));
    EXPECT_TRUE(FallbackLogHas(folder_, kGPUBackendLogName,
                               "framework=OpenCL gpu=1 path=cpu-fallback surface=16f size=10x6 status=0 "
                               "detail=native_16f_unavailable"));
    std::vector<uint8_t> snapshot;
    uint32_t sw = 0, sh = 0, stride = 0;
    ASSERT_TRUE(ReadSourceFrameSnapshot(snapshot, sw, sh, stride));
    std::vector<uint8_t> unpacked(size_t(w) * h * 4);
    UnpackFrameToARGB8(source.data(), rowBytes, true, w, h, unpacked.data());
    EXPECT_EQ(snapshot, unpacked);
    EXPECT_EQ(sw, w);
    EXPECT_EQ(stride, 4 * w);
    memory.free(src);
    memory.free(dst);
  }
}

TEST(PrCPURenderSeam, OnlyTheValueOneFailsTheRender) {
  const struct {
    const char* value;
    bool fails;
  } cases[] = {{nullptr, false}, {"1", true}, {"0", false}, {"11", false}, {"", false}};
  for (const auto& c : cases) {
    if (c.value)
      setenv(kPrFailCPURenderVariable, c.value, 1);
    else
      unsetenv(kPrFailCPURenderVariable);
    EXPECT_EQ(PrCPURenderFailsOnRequest(), c.fails) << (c.value ? c.value : "unset");
  }
  unsetenv(kPrFailCPURenderVariable);
}

}  // namespace
}  // namespace kova

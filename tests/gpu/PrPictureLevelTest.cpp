// The editing host's picture-level measurement on OpenCL (PoCL, the stored
// program) and on the Direct3D 12 stand-in: a uniform source gives its luma
// (padding beyond the width never sampled), the mean is summed in double, and a
// failed measurement leaves the caller's APL as it was, with the suite's memory
// returned on every road.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "StandInD3D12Fixture.h"
#include "gpu/OpenCLProgram.h"
#include "gpu/PrGPUDevices.h"
#include "gpu/PrPictureLevel.h"

namespace kova {
namespace {

// B, G, R = 0.5, 0.25, 1: luma 0.2126 x 1 + 0.7152 x 0.25 + 0.0722 x 0.5 = 0.4275.
constexpr float kUniformBGRA[4] = {0.5f, 0.25f, 1.0f, 1.0f};
constexpr double kUniformLuma = 0.4275;
constexpr float kKeptAPL = 0.25f;

// A w x h float4 frame, `pitch` pixels a row; the padding pixels are 9 (luma 9).
std::vector<float> UniformFrame(uint32_t w, uint32_t h, uint32_t pitch) {
  std::vector<float> frame(size_t(pitch) * h * 4, 9.0f);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) std::memcpy(&frame[(size_t(y) * pitch + x) * 4], kUniformBGRA, 16);
  return frame;
}

// The test's GPU Device suite: device memory of the framework under test,
// counted, and refused on request.
enum class PrTestMemory { OpenCL, D3D12 };
struct PrTestDeviceMemory {
  PrTestMemory kind = PrTestMemory::OpenCL;
  cl_context context = nullptr;
  d3d12::Device* device = nullptr;
  bool refuse = false;
  int live = 0;
  int allocations = 0;
} g_prMemory;

prSuiteError PrTestAllocate(uint32_t, size_t bytes, void** out) {
  if (g_prMemory.refuse) return prSuiteError(suiteError_Fail);
  *out = nullptr;
  if (g_prMemory.kind == PrTestMemory::OpenCL) {
    cl_int status = CL_SUCCESS;
    *out = clCreateBuffer(g_prMemory.context, CL_MEM_READ_WRITE, bytes, nullptr, &status);
  } else {
    d3d12::Resource* r = nullptr;
    if (!d3d12::Failed(d3d12::CreateHeapBuffer(g_prMemory.device, d3d12::HeapType::Default, bytes, &r))) *out = r;
  }
  if (!*out) return prSuiteError(suiteError_Fail);
  ++g_prMemory.live;
  ++g_prMemory.allocations;
  return prSuiteError(suiteError_NoError);
}
prSuiteError PrTestFree(uint32_t, void* memory) {
  if (g_prMemory.kind == PrTestMemory::OpenCL)
    clReleaseMemObject(static_cast<cl_mem>(memory));
  else
    static_cast<d3d12::Resource*>(memory)->Release();
  --g_prMemory.live;
  return prSuiteError(suiteError_NoError);
}
const PrSDKGPUDeviceSuite kPrTestMemorySuite = {nullptr, nullptr, nullptr, PrTestAllocate,
                                                PrTestFree, nullptr, nullptr, nullptr};

TEST(PrPictureLevelMean, SumsInDouble) {
  // 2^24 first, then 191 samples of 1: in float, 2^24 + 1 rounds back to 2^24 at
  // every step (sum 2^24, mean 87381.33); in double the sum is 2^24 + 191 =
  // 16777407 and the mean 16777407 / 192 = 87382.328125, exact in a float.
  float samples[192];
  for (float& s : samples) s = 1.0f;
  samples[0] = 16777216.0f;
  EXPECT_EQ(PrMeanOfAPLSamples(samples), 87382.328125f);
  for (float& s : samples) s = 0.5f;
  EXPECT_EQ(PrMeanOfAPLSamples(samples), 0.5f);
}

class PrPictureLevelOpenCL : public ::testing::Test {
 protected:
  void SetUp() override {
    ReleasePrGPUDevices();
    if (FindFirstOpenCLDevice(&device_) != OpenCLDeviceSearch::Found ||
        CreateOpenCLSession(device_, &session_) != CL_SUCCESS)
      GTEST_SKIP() << "no OpenCL device";
    g_prMemory = {};
    g_prMemory.context = session_.context.get();
  }
  void TearDown() override {
    ReleasePrGPUDevices();
    g_prMemory = {};
  }
  OpenCLDevice device_;
  OpenCLSession session_;
};

TEST_F(PrPictureLevelOpenCL, UniformSourceGivesItsLumaAndFailuresKeepTheAPL) {
  ASSERT_EQ(InitOpenCLProgram(2, session_.context.get(), session_.device.device, session_.queue.get()), 0);
  const uint32_t w = 33, h = 20, pitch = 40;
  std::vector<float> frame = UniformFrame(w, h, pitch);
  cl_int status = CL_SUCCESS;
  OpenCLMemHandle source(clCreateBuffer(session_.context.get(), CL_MEM_READ_WRITE | CL_MEM_COPY_HOST_PTR,
                                        frame.size() * 4, frame.data(), &status));
  ASSERT_EQ(status, CL_SUCCESS);
  cl_command_queue queue = session_.queue.get();
  float apl = kKeptAPL;
  ASSERT_TRUE(MeasureAPLOpenCL(&kPrTestMemorySuite, 2, queue, source.get(), pitch, w, h, apl));
  EXPECT_NEAR(apl, kUniformLuma, 1e-6);
  EXPECT_EQ(g_prMemory.allocations, 1);
  EXPECT_EQ(g_prMemory.live, 0);

  // Each failure: no entry on device 5, no queue, no source, a side of 0, a refused allocation.
  const struct {
    const char* name;
    uint32_t device;
    cl_command_queue queue;
    cl_mem source;
    int width, height;
    bool refuse;
  } failures[] = {{"no entry", 5, queue, source.get(), int(w), int(h), false},
                  {"no queue", 2, nullptr, source.get(), int(w), int(h), false},
                  {"no source", 2, queue, nullptr, int(w), int(h), false},
                  {"width 0", 2, queue, source.get(), 0, int(h), false},
                  {"height 0", 2, queue, source.get(), int(w), 0, false},
                  {"memory refused", 2, queue, source.get(), int(w), int(h), true}};
  for (const auto& f : failures) {
    SCOPED_TRACE(f.name);
    g_prMemory.refuse = f.refuse;
    float kept = kKeptAPL;
    EXPECT_FALSE(MeasureAPLOpenCL(&kPrTestMemorySuite, f.device, f.queue, f.source, pitch, f.width, f.height, kept));
    EXPECT_EQ(kept, kKeptAPL);
    EXPECT_EQ(g_prMemory.live, 0);
  }
}

class PrPictureLevelDirectX : public test::StandInD3D12Test {
 protected:
  PrPictureLevelDirectX() {
    ReleasePrGPUDevices();
    g_prMemory = {};
    g_prMemory.kind = PrTestMemory::D3D12;
    g_prMemory.device = device.get();
  }
  ~PrPictureLevelDirectX() override {
    ReleasePrGPUDevices();
    g_prMemory = {};
  }
};

TEST_F(PrPictureLevelDirectX, UniformSourceGivesItsLumaAndFailuresKeepTheAPL) {
  ASSERT_EQ(InitDirectXPipelines(1, device.get(), queue.get()), 0);
  const uint32_t w = 33, h = 20, pitch = 40;
  const std::vector<float> frame = UniformFrame(w, h, pitch);
  d3d12::Ref<d3d12::Resource> source = MakeBuffer(frame.size() * 4, d3d12::HeapType::Upload);
  Fill(source.get(), std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(frame.data()),
                                          reinterpret_cast<const uint8_t*>(frame.data()) + frame.size() * 4));
  float apl = kKeptAPL;
  ASSERT_TRUE(MeasureAPLDirectX(&kPrTestMemorySuite, 1, device.get(), queue.get(), source.get(), pitch, w, h, apl));
  EXPECT_NEAR(apl, kUniformLuma, 1e-6);
  EXPECT_EQ(g_prMemory.live, 0);

  const struct {
    const char* name;
    uint32_t device;
    d3d12::Resource* source;
    int width;
    bool refuse;
    bool failDispatch;
  } failures[] = {{"no entry", 4, source.get(), int(w), false, false},
                  {"no source", 1, nullptr, int(w), false, false},
                  {"width 0", 1, source.get(), 0, false, false},
                  {"memory refused", 1, source.get(), int(w), true, false},
                  {"dispatch fails", 1, source.get(), int(w), false, true}};
  for (const auto& f : failures) {
    SCOPED_TRACE(f.name);
    g_prMemory.refuse = f.refuse;
    if (f.failDispatch) FailStandInD3D12Call(D3D12StandInOp::Execute, 1);
    float kept = kKeptAPL;
    EXPECT_FALSE(
        MeasureAPLDirectX(&kPrTestMemorySuite, f.device, device.get(), queue.get(), f.source, pitch, f.width, h, kept));
    FailStandInD3D12Call(D3D12StandInOp::Execute, 0);
    EXPECT_EQ(kept, kKeptAPL);
    EXPECT_EQ(g_prMemory.live, 0);
  }
}

}  // namespace
}  // namespace kova

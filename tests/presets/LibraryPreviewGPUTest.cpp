// The library preview's GPU render in the module's own CUDA context (the CUDA
// runtime stand-in), each of its failures leaving the output as it was and the
// device memory freed, the blank-result rule, the unpack of each depth, and
// its bad input. The host's GPU frames (the second road) are tested with
// kova-host's GPU device.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "DebugLineSink.h"
#include "FakeBroker.h"
#include "PresetParams.h"
#include "TestImage.h"
#include "platform/cuda/CudaStandIn.h"
#include "presets/LibraryPreviewGPU.h"
#include "presets/LibraryPreviewImages.h"
#include "presets/LibraryPreviewSeams.h"

namespace kova::test {
namespace {

using kova_test::TestImage;

// The log text built by Kernel() spells out w=32 h=24, so a change of size has to be made there
// too.
constexpr int kW = 32, kH = 24;
// The output starts filled with this non-zero byte, which tells an output nobody wrote to from one
// that was cleared.
constexpr uint8_t kUntouched = 0x5A;

using DebugLines = kova_test::DebugLineSink;

class LibraryPreviewGPU : public ::testing::Test {
 protected:
  void SetUp() override {
    // Hooks and the last CUDA error belong to the process, not the fixture, so whatever an earlier
    // test left must go before anything is measured.
    CudaResetHooks();  // with a device
    (void)cudaGetLastError();
    live_ = CudaLiveAllocations();
    params_[kParamPreset].u.pd.value = 1;
    in_.pica_basicP = broker_.basic();
    in_.current_time = 0;
    in_.time_step = 1001;
    in_.time_scale = 30000;
    // The input must not be blank, or the blank-result rule would accept an empty render.
    DrawTestCard(&input_.world);
  }
  void TearDown() override {
    // The seams are global as well: a frame hook left in place would overwrite the results of
    // later tests.
    LibraryPreviewTestSeams() = LibraryPreviewSeams{};
    CudaResetHooks();
    EXPECT_EQ(CudaLiveAllocations(), live_) << "device memory left behind";
    EXPECT_EQ(broker_.Balance(), 0) << "suites not released";
  }
  PF_Err Render(PF_EffectWorld* output = nullptr) {
    return RenderLibPreviewGPU(&in_, params_.data(), output ? output : &output_.world, &input_.world);
  }
  // Compares the whole buffer, so a single changed byte counts as a write.
  bool OutputUntouched() const {
    for (uint8_t v : output_.bytes)
      if (v != kUntouched) return false;
    return true;
  }

  FakeBroker broker_;  // offers no suite: the host's GPU frames are not to be had
  PF_InData in_{};
  PresetParams params_;
  TestImage input_{kW, kH, kW * 4};
  TestImage output_{kW, kH, kW * 4, kUntouched};
  size_t live_ = 0;
};

std::string Kernel(int code) {
  return "KOVA CUDA: kernel=" + std::to_string(code) + " w=32 h=24\n";
}
const std::string kSetDeviceOK = "KOVA CUDA: cudaSetDevice(0)=0\n";
const std::string kTryingSuite = "KOVA CUDA: local CUDA failed, trying GPU suite\n";
// The "(nil)" text is how glibc prints a null pointer with %p; other C libraries print it
// differently.
const std::string kNoSuite = "KOVA: GPU suite unavailable (gpu=(nil) world=(nil))\n";

TEST_F(LibraryPreviewGPU, OwnContextRendersAndSaysSo) {
  // The sink has to exist before the render so that it catches the first line.
  DebugLines debug;
  ASSERT_EQ(Render(), PF_Err_NONE);
  EXPECT_EQ(debug.lines, (std::vector<std::string>{kSetDeviceOK, Kernel(0),
                                                   "KOVA CUDA: download OK, inBlank=0 outBlank=0\n",
                                                   "KOVA CUDA: local CUDA OK, returning success\n"}));
  EXPECT_FALSE(OutputUntouched());
  EXPECT_FALSE(IsNearBlackWorld(&in_, &output_.world));
  EXPECT_EQ(broker_.Acquired(kPFGPUDeviceSuite, 1), 0);  // asked for, not offered
}

TEST_F(LibraryPreviewGPU, EachOwnContextFailureLeavesTheOutputAndFreesTheDevice) {
  // The cases follow the order of the render, and the expected log shows how far each one got: a
  // Kernel(0) line, for example, means the launch succeeded and a later step failed. Failing the
  // third allocation leaves two earlier buffers to be freed. Memcpy call 1 is the upload and call
  // 2 the download.
  const struct {
    const char* what;
    std::function<void()> arm;
    std::vector<std::string> lines;
  } cases[] = {
      {"no device", [] { CudaSetNoDevice(true); },
       {"KOVA CUDA: cudaSetDevice(0)=100\n", kTryingSuite, kNoSuite}},
      {"third allocation", [] { CudaFailCall(CudaCall::Malloc, 3, cudaErrorMemoryAllocation); },
       {kSetDeviceOK, kTryingSuite, kNoSuite}},
      {"upload", [] { CudaFailCall(CudaCall::Memcpy, 1, cudaErrorInvalidValue); },
       {kSetDeviceOK, kTryingSuite, kNoSuite}},
      {"launch refused", [] { CudaRefuseLaunch("KOVARenderKernel"); },
       {kSetDeviceOK, Kernel(cudaErrorInvalidConfiguration), kTryingSuite, kNoSuite}},
      {"kernel run fails", [] { CudaFailKernelRun("KOVABloomCompositeKernel", cudaErrorLaunchFailure); },
       {kSetDeviceOK, Kernel(cudaErrorLaunchFailure), kTryingSuite, kNoSuite}},
      {"synchronisation", [] { CudaFailCall(CudaCall::DeviceSynchronize, 1, cudaErrorIllegalAddress); },
       {kSetDeviceOK, Kernel(0), kTryingSuite, kNoSuite}},
      {"download", [] { CudaFailCall(CudaCall::Memcpy, 2, cudaErrorInvalidValue); },
       {kSetDeviceOK, Kernel(0), kTryingSuite, kNoSuite}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the failure armed by the previous case, which would otherwise strike in this one too.
    CudaResetHooks();
    c.arm();
    DebugLines debug;
    EXPECT_EQ(Render(), PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_EQ(debug.lines, c.lines);
    EXPECT_TRUE(OutputUntouched());
    // Checked per case so that a leak is reported under the step that caused it; TearDown sees
    // only the final total.
    EXPECT_EQ(CudaLiveAllocations(), live_);
    EXPECT_EQ(broker_.Balance(), 0);
  }
}

void ZeroFrame(float* frame, int width, int height) {
  for (int i = 0; i < width * height * 4; ++i) frame[i] = 0.0f;
}

TEST_F(LibraryPreviewGPU, ABlankResultCountsOnlyForABlankInput) {
  // The hook replaces the downloaded frame before it is judged, so the kernels run normally and
  // only the result is blank.
  LibraryPreviewTestSeams().afterDownload = ZeroFrame;
  {
    DebugLines debug;
    EXPECT_EQ(Render(), PF_Err_BAD_CALLBACK_PARAM);
    // Index 2 is the third line, after the device and kernel lines.
    EXPECT_EQ(debug.lines.at(2), "KOVA CUDA: download OK, inBlank=0 outBlank=1\n");
    EXPECT_TRUE(OutputUntouched());
  }
  TestImage black(kW, kH, kW * 4);
  DebugLines debug;
  EXPECT_EQ(RenderLibPreviewGPU(&in_, params_.data(), &output_.world, &black.world), PF_Err_NONE);
  EXPECT_EQ(debug.lines.at(2), "KOVA CUDA: download OK, inBlank=1 outBlank=1\n");
  // The output held the marker byte before, so zeros here prove that the blank frame was really
  // written.
  EXPECT_TRUE(IsZeroWorld(&in_, &output_.world));
}

// The downloaded B, G, R, A values every pixel gets (seam), unpacked by depth.
void KnownFrame(float* frame, int width, int height) {
  for (int i = 0; i < width * height; ++i) {
    frame[4 * i + 0] = 0.5f;    // B
    frame[4 * i + 1] = 0.2f;    // G
    frame[4 * i + 2] = 0.999f;  // R
    frame[4 * i + 3] = 1.5f;    // A
  }
}

TEST_F(LibraryPreviewGPU, TheResultIsUnpackedByTheOutputsDepthWithRounding) {
  LibraryPreviewTestSeams().afterDownload = KnownFrame;
  // 8-bit: int(v x 255 + 0.5), so 0.999 gives 255 (a truncating unpack gives 254).
  ASSERT_EQ(Render(), PF_Err_NONE);
  // World bytes run A, R, G, B, the reverse of the downloaded frame. Alpha 1.5 is clamped to 255,
  // and green gives 0.2 x 255 + 0.5 = 51.5, cut to 51.
  EXPECT_EQ(std::vector<uint8_t>(output_.bytes.begin(), output_.bytes.begin() + 4),
            (std::vector<uint8_t>{255, 255, 51, 128}));
  // 16-bit: int(v x 32768 + 0.5).
  TestImage deep(kW, kH, kW * 8, 0, PF_WorldFlag_DEEP);
  ASSERT_EQ(Render(&deep.world), PF_Err_NONE);
  // Alpha is clamped to 32768, red gives 32735.2 + 0.5, cut to 32735, and green 6553.6 + 0.5, cut
  // to 6554.
  EXPECT_EQ((std::vector<uint16_t>{deep.At<uint16_t>(5, 7, 0), deep.At<uint16_t>(5, 7, 1), deep.At<uint16_t>(5, 7, 2),
                                   deep.At<uint16_t>(5, 7, 3)}),
            (std::vector<uint16_t>{32768, 32735, 6554, 16384}));
  // Float: the channels as they are, reordered.
  TestImage flt(kW, kH, kW * 16);
  ASSERT_EQ(Render(&flt.world), PF_Err_NONE);
  // Float output isn't clamped: alpha stays 1.5.
  EXPECT_EQ((std::vector<float>{flt.At<float>(3, 2, 0), flt.At<float>(3, 2, 1), flt.At<float>(3, 2, 2),
                                flt.At<float>(3, 2, 3)}),
            (std::vector<float>{1.5f, 0.999f, 0.2f, 0.5f}));
}

TEST_F(LibraryPreviewGPU, ThePictureAtEachInputDepthRendersAlike) {
  // A picture of 0 and full channels is the same staging frame at every depth.
  TestImage eight(kW, kH, kW * 4), deep(kW, kH, kW * 8, 0, PF_WorldFlag_DEEP), flt(kW, kH, kW * 16);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      // Blocks of 4 x 4 pixels alternate between magenta and green. Middle values would not do,
      // since 128 / 255 and 16384 / 32768 are different fractions and the renders could differ by
      // rounding.
      const bool on = (x / 4 + y / 4) % 2 == 0;
      eight.SetPixel<uint8_t>(x, y, 255, on ? 255 : 0, on ? 0 : 255, on ? 255 : 0);
      deep.SetPixel<uint16_t>(x, y, 32768, on ? 32768 : 0, on ? 0 : 32768, on ? 32768 : 0);
      flt.SetPixel<float>(x, y, 1.0f, on ? 1.0f : 0.0f, on ? 0.0f : 1.0f, on ? 1.0f : 0.0f);
    }
  std::vector<std::vector<uint8_t>> results;
  for (TestImage* image : {&eight, &deep, &flt}) {
    // The output is 8-bit for each input depth, which lets the results be compared byte for byte.
    TestImage out(kW, kH, kW * 4);
    ASSERT_EQ(RenderLibPreviewGPU(&in_, params_.data(), &out.world, &image->world), PF_Err_NONE);
    results.push_back(out.bytes);
  }
  EXPECT_EQ(results[0], results[1]);
  EXPECT_EQ(results[0], results[2]);
}

TEST_F(LibraryPreviewGPU, BadArgumentsGive516BeforeAnySuiteIsAsked) {
  const PF_GPUDeviceSuite1 gpu{};
  const PF_WorldSuite2 worlds{};
  // Both suites are offered because Acquired() also stays 0 for a suite that is asked for but not
  // offered; only with an offer does 0 show that nobody asked.
  broker_.Offer(kPFGPUDeviceSuite, kPFGPUDeviceSuiteVersion1, &gpu);
  broker_.Offer(kPFWorldSuite, kPFWorldSuiteVersion2, &worlds);
  TestImage no_pixels(kW, kH, kW * 4);
  no_pixels.world.data = nullptr;
  // One pixel short: 32 pixels need 128 bytes and the pitch is 124.
  TestImage short_pitch(kW, kH, kW * 4 - 4);
  // Only the width differs; the pitch is still long enough, so it can't be the reason for the
  // refusal.
  TestImage other_size(kW - 1, kH, kW * 4);
  TestImage zero_size(0, 0, 4);
  PF_EffectWorld* in = &input_.world;
  PF_EffectWorld* out = &output_.world;
  const struct {
    const char* what;
    PF_InData* in_data;
    PF_ParamDef** params;
    PF_EffectWorld* output;
    PF_EffectWorld* input;
    bool asks_format = false;  // the depth a pitch must hold is the host's answer
  } cases[] = {
      {"no in_data", nullptr, params_.data(), out, in},
      {"no params", &in_, nullptr, out, in},
      {"no output", &in_, params_.data(), nullptr, in},
      {"no input", &in_, params_.data(), out, nullptr},
      {"input without pixels", &in_, params_.data(), out, &no_pixels.world},
      {"input of zero size", &in_, params_.data(), out, &zero_size.world},
      {"output of another size", &in_, params_.data(), &other_size.world, in},
      {"input pitch too short", &in_, params_.data(), out, &short_pitch.world, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DebugLines debug;
    EXPECT_EQ(RenderLibPreviewGPU(c.in_data, c.params, c.output, c.input), PF_Err_BAD_CALLBACK_PARAM);
    if (!c.asks_format) EXPECT_EQ(broker_.AcquiredTotal(), 0);
    EXPECT_EQ(broker_.Acquired(kPFGPUDeviceSuite, kPFGPUDeviceSuiteVersion1), 0);
    // An empty log shows that the arguments were refused before the module's own context was
    // tried, as that logs its cudaSetDevice result first.
    EXPECT_TRUE(debug.lines.empty());
    EXPECT_TRUE(OutputUntouched());
  }
}

}  // namespace
}  // namespace kova::test

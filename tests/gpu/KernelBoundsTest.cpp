// A 17 x 17 frame launches 2 x 2 groups of 16 x 16, 1024 items: the 289 inside
// the frame write their pixel, the 735 beyond it write nothing. Every output lies
// in a buffer of 32 rows with a pitch of 20 pixels, filled with a canary: after
// the run exactly the frame's 289 pixels differ from it, and the canaries beyond
// the frame and in the pitch padding are intact.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "StoredProgramFixture.h"
#include "gpu/KernelStandIn.h"

namespace kova {
namespace {

using test::Buf;
using test::ClNullBuffer;
using test::RunStandIn;
using test::StoredProgramTest;

constexpr uint32_t kSize = 17;
constexpr int kSrcPitch = 19, kDstPitch = 20;
constexpr uint32_t kRows = 32;
constexpr float kCanary = -3.5f;

// Source pixel (x, y) = (x + 1, y + 1, x + y + 1, 1): never the canary, different everywhere.
std::vector<float> Source() {
  std::vector<float> src(size_t(kSrcPitch) * kRows * 4, 0.0f);
  for (uint32_t y = 0; y < kSize; ++y)
    for (uint32_t x = 0; x < kSize; ++x) {
      float* p = &src[(size_t(y) * kSrcPitch + x) * 4];
      p[0] = float(x + 1), p[1] = float(y + 1), p[2] = float(x + y + 1), p[3] = 1.0f;
    }
  return src;
}

// Element k of an output belongs to the frame when its pixel (k / perPixel) lies in
// it: for frames pixel x + y pitch with x, y < 17; for the luma array sample k < 289.
template <typename T>
void ExpectOnlyTheFrameChanged(const std::vector<T>& out, size_t perPixel, bool lumaArray, T canary,
                               const char* what) {
  size_t changedPixels = 0, strayElements = 0;
  for (size_t pixel = 0; pixel < out.size() / perPixel; ++pixel) {
    const bool inside = lumaArray ? pixel < kSize * kSize
                                  : (pixel % kDstPitch) < kSize && (pixel / kDstPitch) < kSize;
    bool changed = false;
    for (size_t c = 0; c < perPixel; ++c)
      changed |= std::memcmp(&out[pixel * perPixel + c], &canary, sizeof(T)) != 0;
    if (inside)
      changedPixels += changed;
    else
      strayElements += changed;
  }
  EXPECT_EQ(changedPixels, kSize * kSize) << what;
  EXPECT_EQ(strayElements, 0u) << what;
}

KOVAGPUParams Block() {
  KOVAGPUParams p{};
  return p;
}

TEST(KernelBoundsStandIn, Every17x17LaunchWritesOnlyItsFrame) {
  const std::vector<float> src = Source();
  const KOVAGPUParams p = Block();
  const size_t frameFloats = size_t(kDstPitch) * kRows * 4;
  const struct {
    const char* name;
    std::function<void(float*)> run;
  } frameCases[] = {
      {"render", [&](float* o) { CpuKOVARenderKernel(src.data(), o, kSrcPitch, kDstPitch, kSize, kSize, p); }},
      {"bloom", [&](float* o) {
         CpuKOVABloomCompositeKernel(src.data(), nullptr, o, kSrcPitch, kDstPitch, kSize, kSize, 0, 0, 0, p);
       }},
      {"blend copy", [&](float* o) { CpuKOVABlendCopyKernel(src.data(), o, kSrcPitch, kDstPitch, kSize, kSize); }},
      {"blend acc",
       [&](float* o) { CpuKOVABlendAccKernel(src.data(), o, kSrcPitch, kDstPitch, kSize, kSize, 1.0f, 1.0f, 1.0f); }},
      {"copy", [&](float* o) { CpuKOVACopyKernel(src.data(), o, kSrcPitch, kDstPitch, kSize, kSize); }},
  };
  for (const auto& c : frameCases) {
    std::vector<float> out(frameFloats, kCanary);
    c.run(out.data());
    ExpectOnlyTheFrameChanged(out, 4, false, kCanary, c.name);
  }

  std::vector<float> luma(kRows * kRows, kCanary);
  CpuKOVAAPLCollectKernel(src.data(), luma.data(), kSrcPitch, kSize, kSize, kSize, kSize);
  ExpectOnlyTheFrameChanged(luma, 1, true, kCanary, "apl");

  std::vector<uint16_t> halves(size_t(kDstPitch) * kRows * 4, 0xBEEF);
  CpuKOVA_Float4ToHalf4Kernel(src.data(), halves.data(), kSrcPitch, kDstPitch, kSize, kSize);
  ExpectOnlyTheFrameChanged(halves, 4, false, uint16_t(0xBEEF), "float to half");
  std::vector<uint16_t> halfSrc(size_t(kSrcPitch) * kRows * 4, 0x3C00);  // 1.0
  std::vector<float> widened(frameFloats, kCanary);
  CpuKOVA_Half4ToFloat4Kernel(halfSrc.data(), widened.data(), kSrcPitch, kDstPitch, kSize, kSize);
  ExpectOnlyTheFrameChanged(widened, 4, false, kCanary, "half to float");
}

TEST_F(StoredProgramTest, Every17x17LaunchWritesOnlyItsFrame) {
  std::vector<float> src = Source();
  const KOVAGPUParams p = Block();
  const size_t frameFloats = size_t(kDstPitch) * kRows * 4;
  const cl_uint n = kSize;
  const struct {
    const char* name;
    std::function<cl_int(std::vector<float>&)> run;
  } cases[] = {
      {"render", [&](std::vector<float>& o) {
         return cl_->Run("KOVARenderKernel", n, n, Buf(src), Buf(o), cl_int(kSrcPitch), cl_int(kDstPitch), n, n, p);
       }},
      {"bloom", [&](std::vector<float>& o) {
         return cl_->Run("KOVABloomCompositeKernel", n, n, Buf(src), ClNullBuffer{}, Buf(o), cl_int(kSrcPitch),
                         cl_int(kDstPitch), n, n, cl_int(0), cl_uint(0), cl_uint(0), p);
       }},
      {"blend copy", [&](std::vector<float>& o) {
         return cl_->Run("KOVABlendCopyKernel", n, n, Buf(src), Buf(o), cl_int(kSrcPitch), cl_int(kDstPitch), n, n);
       }},
      {"blend acc", [&](std::vector<float>& o) {
         return cl_->Run("KOVABlendAccKernel", n, n, Buf(src), Buf(o), cl_int(kSrcPitch), cl_int(kDstPitch), n, n,
                         1.0f, 1.0f, 1.0f);
       }},
  };
  for (const auto& c : cases) {
    std::vector<float> out(frameFloats, kCanary);
    ASSERT_EQ(c.run(out), CL_SUCCESS) << c.name;
    ExpectOnlyTheFrameChanged(out, 4, false, kCanary, c.name);
  }
  // The same argument list on the stand-in, through its bank.
  std::vector<float> out(frameFloats, kCanary);
  ASSERT_TRUE(RunStandIn("KOVABloomCompositeKernel", n, n, Buf(src), ClNullBuffer{}, Buf(out), cl_int(kSrcPitch),
                         cl_int(kDstPitch), n, n, cl_int(0), cl_uint(0), cl_uint(0), p));
  ExpectOnlyTheFrameChanged(out, 4, false, kCanary, "bloom on the stand-in");
  std::vector<float> luma(kRows * kRows, kCanary);
  ASSERT_EQ(cl_->Run("KOVAAPLCollectKernel", n, n, Buf(src), Buf(luma), cl_int(kSrcPitch), n, n, n, n), CL_SUCCESS);
  ExpectOnlyTheFrameChanged(luma, 1, true, kCanary, "apl");
}

}  // namespace
}  // namespace kova

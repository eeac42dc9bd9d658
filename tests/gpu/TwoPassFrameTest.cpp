// Whole GPU frames, both passes: a neutral block carries a smooth picture through
// on PoCL and stays near the CPU float kernel rendering the same block; a
// zero-filled block gives a finite frame.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "StoredProgramFixture.h"
#include "TestImage.h"
#include "TwoPassLooks.h"
#include "engine/frame/CPURenderFromGPUParams.h"
#include "engine/frame/PreparedSource.h"
#include "engine/kernels/RenderPixelFloat.h"

namespace kova {
namespace {

using test::Finite;
using test::StoredProgramTest;
using test::CpuFloatFrame;
using test::TestFrame;

constexpr uint32_t kFrameW = 160, kFrameH = 120;

// Smooth gradients in every channel, opaque.
TestFrame SmoothPicture() {
  TestFrame f(kFrameW, kFrameH, int(kFrameW) + 3, 0.0f);
  for (uint32_t y = 0; y < kFrameH; ++y)
    for (uint32_t x = 0; x < kFrameW; ++x) {
      const float u = float(x) / float(kFrameW), v = float(y) / float(kFrameH);
      float* px = f.at(x, y);
      px[2] = 0.15f + 0.6f * u;                                           // R
      px[1] = 0.7f - 0.4f * v;                                            // G
      px[0] = 0.3f + 0.3f * std::sin(3.0f * u + 2.0f * v) * 0.5f + 0.1f;  // B
      px[3] = 1.0f;
    }
  return f;
}

// RGB at High quality, no geometry and no fault, no scan profile and no mask,
// unit colour products, ISO 1, 6500 K, equal gammas, picture level 0.48.
KOVAGPUParams NeutralBlock() {
  KOVAGPUParams p = test::TwoPassBase();
  p.curvature = 0.0f, p.timeValue = 0.0f, p.timeScale = 0.0f, p.apl = 0.48f;
  return p;
}

// The largest |difference| of the colour channels, the left 3 % of the columns
// and a one-pixel border left out.
float MostApart(const std::vector<float>& a, const TestFrame& b) {
  float most = 0.0f;
  for (uint32_t y = 1; y + 1 < kFrameH; ++y)
    for (uint32_t x = std::max(1u, uint32_t(std::ceil(0.03f * float(kFrameW)))); x + 1 < kFrameW; ++x)
      for (int c = 0; c < 3; ++c)
        most = std::fmax(most, std::fabs(a[(size_t(y) * kFrameW + x) * 4 + c] - b.data[(size_t(y) * b.pitch + x) * 4 + c]));
  return most;
}

TEST_F(StoredProgramTest, NeutralBlockCarriesThePictureAndMeetsTheCpuFloatKernel) {
  const TestFrame src = SmoothPicture();
  const KOVAGPUParams p = NeutralBlock();
  std::vector<float> fast;
  ASSERT_TRUE(test::TwoPassOpenCL(cl_, src, p, &fast));
  EXPECT_LE(MostApart(fast, src), 0.03f) << "both passes against the input";
  TestFrame cpu(kFrameW, kFrameH, int(kFrameW), 0.0f);
  cpu.data = CpuFloatFrame(src, p);
  EXPECT_LE(MostApart(fast, cpu), 0.05f) << "both passes against the CPU float kernel";
}

// A zero-filled block is valid input; both passes give finite values on PoCL and
// on the stand-in.
TEST_F(StoredProgramTest, ZeroBlockGivesAFiniteFrameThroughBothPasses) {
  const TestFrame src = SmoothPicture();
  const KOVAGPUParams p{};
  std::vector<float> fast;
  ASSERT_TRUE(test::TwoPassOpenCL(cl_, src, p, &fast));
  std::vector<float> strict = test::TwoPassStandIn(src, p);
  for (const std::vector<float>* out : {&fast, &strict})
    for (size_t i = 0; i < out->size(); ++i) ASSERT_TRUE(Finite((*out)[i])) << i << ": " << (*out)[i];
}

}  // namespace
}  // namespace kova

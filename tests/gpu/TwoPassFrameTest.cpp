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
#include "engine/CPURenderFromGPUParams.h"
#include "engine/PreparedSource.h"
#include "engine/RenderPixelFloat.h"

namespace kova {
namespace {

using test::StoredProgramTest;
using test::TestFrame;

constexpr uint32_t kW = 160, kH = 120;

// Smooth gradients in every channel, opaque.
TestFrame SmoothPicture() {
  TestFrame f(kW, kH, int(kW) + 3, 0.0f);
  for (uint32_t y = 0; y < kH; ++y)
    for (uint32_t x = 0; x < kW; ++x) {
      const float u = float(x) / float(kW), v = float(y) / float(kH);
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

bool Finite(float v) { return (std::bit_cast<uint32_t>(v) & 0x7F800000u) != 0x7F800000u; }

// The CPU float kernel on the same block: the block becomes a render context, the
// picture a float world (A, R, G, B); out is (B, G, R, A) like the GPU frames.
std::vector<float> CpuFloatFrame(const TestFrame& src, const KOVAGPUParams& p) {
  kova_test::TestImage world(int32_t(src.w), int32_t(src.h), int32_t(src.w) * 16);
  for (uint32_t y = 0; y < src.h; ++y)
    for (uint32_t x = 0; x < src.w; ++x) {
      const float* s = src.data.data() + (size_t(y) * src.pitch + x) * 4;
      world.SetPixel<float>(int32_t(x), int32_t(y), s[3], s[2], s[1], s[0]);
    }
  KOVARenderContext ctx{};
  BuildRenderContextFromBlock(p, &world.world, ctx);
  PrepareSourceView(ctx);
  std::vector<float> out(size_t(src.w) * src.h * 4);
  for (uint32_t y = 0; y < src.h; ++y)
    for (uint32_t x = 0; x < src.w; ++x) {
      const PF_PixelFloat o = RenderPixelFloatAt(ctx, A_long(x), A_long(y));
      float* d = &out[(size_t(y) * src.w + x) * 4];
      d[0] = o.blue, d[1] = o.green, d[2] = o.red, d[3] = o.alpha;
    }
  return out;
}

// The largest |difference| of the colour channels, the left 3 % of the columns
// and a one-pixel border left out.
float MostApart(const std::vector<float>& a, const TestFrame& b) {
  float most = 0.0f;
  for (uint32_t y = 1; y + 1 < kH; ++y)
    for (uint32_t x = std::max(1u, uint32_t(std::ceil(0.03f * float(kW)))); x + 1 < kW; ++x)
      for (int c = 0; c < 3; ++c)
        most = std::fmax(most, std::fabs(a[(size_t(y) * kW + x) * 4 + c] - b.data[(size_t(y) * b.pitch + x) * 4 + c]));
  return most;
}

TEST_F(StoredProgramTest, NeutralBlockCarriesThePictureAndMeetsTheCpuFloatKernel) {
  const TestFrame src = SmoothPicture();
  const KOVAGPUParams p = NeutralBlock();
  std::vector<float> fast;
  ASSERT_TRUE(test::TwoPassOpenCL(cl_, src, p, &fast));
  EXPECT_LE(MostApart(fast, src), 0.03f) << "both passes against the input";
  TestFrame cpu(kW, kH, int(kW), 0.0f);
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

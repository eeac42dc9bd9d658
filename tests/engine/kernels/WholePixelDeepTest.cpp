// What the 16-bit and float kernels share as whole pixels, one typed test for
// both: the offered input pixel is never read, the thread's sampler settings
// after a call (origin switch cleared, edge mode the context's clamped to 1..3),
// and the Wire Seed changes nothing while the wiring is off.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "TestImage.h"
#include "engine/base/SamplerState.h"
#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/RenderPixel16.h"
#include "engine/kernels/RenderPixelFloat.h"
#include "tests/support/NeutralRenderContext.h"

namespace whole_pixel_deep_test {
namespace {

using kova::KOVARenderContext;
using kova_test::TestImage;

struct Kernel16 {
  using Pixel = PF_Pixel16;
  static constexpr int32_t kPixelBytes = 8;
  static constexpr A_long kFlags = PF_WorldFlag_DEEP;
  static void Set(TestImage& im, int32_t x, int32_t y, float r, float g, float b) {
    im.SetPixel<uint16_t>(x, y, 32768, uint16_t(r * 32768.0f), uint16_t(g * 32768.0f), uint16_t(b * 32768.0f));
  }
  static PF_Err Render(KOVARenderContext* ctx, int32_t x, int32_t y, Pixel* in, Pixel* out) {
    return kova::RenderPixel16(ctx, x, y, in, out);
  }
  static Pixel Odd() { return {32768, 32768, 1, 20000}; }
};

struct KernelFloat {
  using Pixel = PF_PixelFloat;
  static constexpr int32_t kPixelBytes = 16;
  static constexpr A_long kFlags = PF_WorldFlag_DEEP;
  static void Set(TestImage& im, int32_t x, int32_t y, float r, float g, float b) {
    im.SetPixel<float>(x, y, 1.0f, r, g, b);
  }
  static PF_Err Render(KOVARenderContext* ctx, int32_t x, int32_t y, Pixel* in, Pixel* out) {
    return kova::RenderPixelFloat(ctx, x, y, in, out);
  }
  static Pixel Odd() { return {1.0f, std::numeric_limits<float>::quiet_NaN(), 7.0f, -3.0f}; }
};

// A 24 x 16 picture of gradients under the neutral context with composite
// decoding, noise, bloom and glow on.
template <typename K>
struct Frame {
  TestImage image{24, 16, 24 * K::kPixelBytes, 0, K::kFlags};
  KOVARenderContext ctx;
  Frame() {
    for (int32_t y = 0; y < 16; ++y)
      for (int32_t x = 0; x < 24; ++x)
        K::Set(image, x, y, float(x) / 24.0f, float(y) / 16.0f, float((x * 7 + y) % 5) / 4.0f);
    ctx = kova::test::NeutralRenderContext(&image.world, 0.4);
    ctx.connType = 2;
    ctx.noise = 40;
    ctx.bloom = 30;
    ctx.glow = 30;
  }
  std::vector<float> Render() {
    std::vector<float> out;
    for (int32_t y = 0; y < 16; ++y)
      for (int32_t x = 0; x < 24; ++x) {
        typename K::Pixel in{}, p{};
        K::Render(&ctx, x, y, &in, &p);
        out.insert(out.end(), {float(p.alpha), float(p.red), float(p.green), float(p.blue)});
      }
    return out;
  }
};

template <typename K>
class WholePixelDeep : public ::testing::Test {};
using Kernels = ::testing::Types<Kernel16, KernelFloat>;
TYPED_TEST_SUITE(WholePixelDeep, Kernels);

TYPED_TEST(WholePixelDeep, InputPixelHasNoEffectAndSamplerSettingsAfterTheCall) {
  using K = TypeParam;
  Frame<K> f;
  f.ctx.useWorldOrigin = true;
  for (int32_t edge : {-4, 2, 9}) {
    f.ctx.edgeMode = edge;
    const int32_t clamped = edge < 1 ? 1 : (edge > 3 ? 3 : edge);
    typename K::Pixel inA{}, inB = K::Odd(), outA{}, outB{};
    for (int32_t y : {0, 7, 15})
      for (int32_t x : {0, 11, 23}) {
        kova::CurrentSamplerState().subtractOrigin = true;
        EXPECT_EQ(K::Render(&f.ctx, x, y, &inA, &outA), PF_Err_NONE);
        EXPECT_FALSE(kova::CurrentSamplerState().subtractOrigin);
        EXPECT_EQ(kova::CurrentSamplerState().edgeMode, clamped);
        EXPECT_EQ(K::Render(&f.ctx, x, y, &inB, &outB), PF_Err_NONE);
        EXPECT_FALSE(kova::CurrentSamplerState().subtractOrigin);
        EXPECT_EQ(outA.alpha, outB.alpha);
        EXPECT_EQ(outA.red, outB.red);
        EXPECT_EQ(outA.green, outB.green);
        EXPECT_EQ(outA.blue, outB.blue);
      }
  }
}

// With every wiring control and the glitch intensity at 0 there is no contact
// event, and with sensor noise 0 no seeded camera noise: the Wire Seed changes
// nothing.
TYPED_TEST(WholePixelDeep, WireSeedAloneChangesNothingWithWiringOff) {
  Frame<TypeParam> a, b;
  a.ctx.wireSeed = 1;
  b.ctx.wireSeed = 98765;
  const std::vector<float> pa = a.Render(), pb = b.Render();
  EXPECT_EQ(pa, pb);
  EXPECT_NE(pa, std::vector<float>(pa.size(), 0.0f));  // a picture, not black
}

}  // namespace
}  // namespace whole_pixel_deep_test

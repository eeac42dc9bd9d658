// The formulas every pixel stage shares, and the kernel traits' hash and sampling.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "TestImage.h"
#include "engine/base/HashNoise.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/base/PixelShared.h"

namespace {

// Unit inputs pick out single weights. The three 709 weights add up to 1, so white keeps its
// level.
TEST(PixelShared, LumaWeights) {
  EXPECT_FLOAT_EQ(kova::L601(1, 0, 0), 0.299f);
  EXPECT_FLOAT_EQ(kova::L601(0, 1, 0), 0.587f);
  EXPECT_FLOAT_EQ(kova::L709(0, 0, 1), 0.0722f);
  EXPECT_FLOAT_EQ(kova::L709(1, 1, 1), 1.0f);
}

TEST(PixelShared, YIQOfGreysHasNoChromaAndRotationTurnsIt) {
  const kova::YIQ white = kova::ToYIQ(1, 1, 1);
  EXPECT_NEAR(white.i, 0.0f, 1e-6f);  // 0.596 − 0.275 − 0.321
  EXPECT_NEAR(white.q, 0.0f, 1e-6f);  // 0.212 − 0.523 + 0.311
  const kova::YIQ red = kova::ToYIQ(1, 0, 0);
  EXPECT_FLOAT_EQ(red.i, 0.596f);
  EXPECT_FLOAT_EQ(red.q, 0.212f);
  // A quarter turn swaps the two chroma parts and negates one, which pins the direction of
  // rotation. Luma must stay the same.
  const kova::YIQ turned = kova::RotateChroma(red, kova::kPi / 2);  // I' = −Q, Q' = I
  EXPECT_NEAR(turned.i, -0.212f, 1e-5f);
  EXPECT_NEAR(turned.q, 0.596f, 1e-5f);
  EXPECT_EQ(turned.y, red.y);
  float r, g, b;
  kova::FromYIQ(kova::ToYIQ(0.2f, 0.5f, 0.8f), r, g, b);  // the rounded matrices invert to within 0.01
  EXPECT_NEAR(r, 0.2f, 0.01f);
  EXPECT_NEAR(g, 0.5f, 0.01f);
  EXPECT_NEAR(b, 0.8f, 0.01f);
  // R comes to 2.412 and B to −1.712, so one channel tests the upper limit and the other the
  // lower.
  kova::FromYIQClamped(kova::YIQ{0.5f, 2.0f, 0.0f}, r, g, b);  // R = 0.5 + 1.912, B = 0.5 − 2.212
  EXPECT_EQ(r, 1.0f);
  EXPECT_EQ(b, 0.0f);
}

// The smooth step clamps its input: −1 acts as 0 and 2 as 1. In between it is x² × (3 − 2x).
TEST(PixelShared, SmoothShapeAndSuperEllipse) {
  EXPECT_EQ(kova::SmoothS(-1.0f), 0.0f);
  EXPECT_EQ(kova::SmoothS(2.0f), 1.0f);
  EXPECT_FLOAT_EQ(kova::SmoothS(0.5f), 0.5f);
  EXPECT_FLOAT_EQ(kova::SmoothS(0.25f), 0.15625f);  // 0.0625 × 2.5
  EXPECT_FLOAT_EQ(kova::SuperEllipseRadius(1.0f, 1.0f, 0.0f), 1.0f);
  // The sign of a coordinate has no effect, so the shape is symmetric about its centre.
  EXPECT_FLOAT_EQ(kova::SuperEllipseRadius(1.0f, -1.0f, 0.0f), 1.0f);
  EXPECT_NEAR(kova::SuperEllipseRadius(2.0f, 1.0f, 1.0f), 0.5946036f, 1e-6f);  // (2 × 0.5^4)^0.25
}

// The wire seed changes the 8-bit kernel's hash only. The 16-bit and float kernels ignore it, so
// the same seed must not be expected to alter their noise.
TEST(KernelTraits, HashIsSeededOnlyInThe8BitKernel) {
  kova::KOVARenderContext ctx{};
  ctx.wireSeed = 0;
  EXPECT_EQ(kova::Kernel8::H(ctx, 1, 2, 3), kova::HashNoise(1, 2, 3));
  ctx.wireSeed = 7;
  EXPECT_NE(kova::Kernel8::H(ctx, 1, 2, 3), kova::HashNoise(1, 2, 3));
  EXPECT_EQ(kova::Kernel16::H(ctx, 1, 2, 3), kova::HashNoise(1, 2, 3));
  EXPECT_EQ(kova::KernelFloat::H(ctx, 1, 2, 3), kova::HashNoise(1, 2, 3));
}

TEST(KernelTraits, SaltedHashWrapsItsSums) {
  kova::KOVARenderContext ctx{};
  // The largest int32_t makes the first sum overflow, which is undefined in plain signed
  // arithmetic and so has to be done with wrapping.
  const int32_t big = std::numeric_limits<int32_t>::max();
  // big + 10007 wraps to INT32_MIN + 10006.
  EXPECT_EQ(kova::SaltedHashNoise<kova::Kernel16>(ctx, big, 5),
            kova::HashNoise(std::numeric_limits<int32_t>::min() + 10006, 7006, 501));
  // −3 + 10007 = 10004 and −7001 + 7001 = 0. The third hash input is the fixed 501.
  EXPECT_EQ(kova::SaltedHashNoise<kova::KernelFloat>(ctx, -3, -7001), kova::HashNoise(10004, 0, 501));
}

// Each kernel divides by its own full scale, 255 or 32768, so full-scale channels reach exactly 1
// at both depths.
TEST(KernelTraits, SourceSamplesAreWorkingValues) {
  kova_test::TestImage img8(1, 1, 4), img16(1, 1, 8);
  img8.SetPixel<uint8_t>(0, 0, 255, 51, 0, 255);
  img16.SetPixel<uint16_t>(0, 0, 32768, 8192, 0, 32768);
  kova::KOVARenderContext ctx{};
  // The size must be set as well as the image, because the samplers return zeros for a width or
  // height of 0.
  ctx.width = ctx.height = 1;
  ctx.srcWorld = &img8.world;
  const kova::WorkPixel p8 = kova::SampleSource<kova::Kernel8>(ctx, 0, 0);
  EXPECT_EQ(p8.a, 1.0f);
  EXPECT_FLOAT_EQ(p8.r, 0.2f);  // 51 / 255
  // Only the image changes. The kernel named in the call decides how the bytes are read, so the
  // two must match.
  ctx.srcWorld = &img16.world;
  const kova::WorkPixel p16 = kova::SampleSource<kova::Kernel16>(ctx, 0, 0);
  EXPECT_EQ(p16.r, 0.25f);  // 8192 × 2^-15
  EXPECT_EQ(p16.b, 1.0f);
}

// Float samples are used as stored: over-range, negative and NaN values pass
// through the bilinear sample unchanged (read exactly at the pixel).
TEST(KernelTraits, FloatSamplesAsStored) {
  kova_test::TestImage img(1, 1, 16);
  img.SetPixel<float>(0, 0, 0.5f, 4.0f, -0.25f, std::numeric_limits<float>::quiet_NaN());
  kova::KOVARenderContext ctx{};
  ctx.width = ctx.height = 1;
  ctx.srcWorld = &img.world;
  ctx.edgeMode = 2;
  // At a whole-pixel position no neighbour may alter the value, so the results can be compared
  // exactly.
  const kova::WorkPixel p = kova::SampleSource<kova::KernelFloat>(ctx, 0, 0);
  EXPECT_EQ(p.a, 0.5f);
  EXPECT_EQ(p.r, 4.0f);
  EXPECT_EQ(p.g, -0.25f);
  // NaN never equals itself, so this channel needs isnan rather than EXPECT_EQ.
  EXPECT_TRUE(std::isnan(p.b));
}

}  // namespace

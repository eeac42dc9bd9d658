// Bilinear, box and Gaussian samplers with the three edge modes, at each depth,
// on a 5 x 3 fixture. The fixture's values are given on the 8-bit scale; the
// 16-bit fixture holds them x 128 and the float fixture / 256, so every expected
// value below (worked by hand at quarter-pixel positions) scales exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

#include "TestImage.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/base/SamplerState.h"
#include "engine/base/Samplers.h"

namespace {

using kova_test::TestImage;

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// Column i, row j on the 8-bit scale: A, R, G, B.
struct Px { float a, r, g, b; };
Px FixtureValue(int32_t i, int32_t j) {
  switch (j) {
    case 0: return {255, 50.0f * i, 10.0f + i, 200.0f - 40.0f * i};
    case 1: return {128, 50.0f * i + 25, 40.0f + i, 255.0f - 50.0f * i};
    default: return {64, 50.0f * i + 5, 70.0f + i, 30.0f * i};
  }
}

template <typename D> float Scale();
template <> float Scale<kova::Depth8>() { return 1.0f; }
template <> float Scale<kova::Depth16>() { return 128.0f; }
template <> float Scale<kova::DepthFloat>() { return 1.0f / 256.0f; }

template <typename D>
struct Fixture {
  using Channel = typename D::Channel;
  TestImage image{5, 3, 5 * D::kBytesPerPixel + 12};  // padded rows
  Fixture() {
    for (int32_t j = 0; j < 3; ++j)
      for (int32_t i = 0; i < 5; ++i) {
        const Px v = FixtureValue(i, j);
        const float s = Scale<D>();
        image.SetPixel<Channel>(i, j, Channel(v.a * s), Channel(v.r * s), Channel(v.g * s), Channel(v.b * s));
      }
  }
};

// The channel an exact value on the 8-bit scale becomes at depth D (integers truncate).
template <typename D>
float Expected(float exact8) {
  const float v = exact8 * Scale<D>();
  return std::is_same_v<D, kova::DepthFloat> ? v : std::trunc(v);
}

template <typename D>
void ExpectPixel(const typename D::Pixel& p, const Px& exact, const char* what) {
  EXPECT_EQ(float(p.alpha), Expected<D>(exact.a)) << what;
  EXPECT_EQ(float(p.red), Expected<D>(exact.r)) << what;
  EXPECT_EQ(float(p.green), Expected<D>(exact.g)) << what;
  EXPECT_EQ(float(p.blue), Expected<D>(exact.b)) << what;
}

template <typename D>
class SamplerDepth : public ::testing::Test {
 protected:
  void SetUp() override {
    kova::SetSamplerEdgeMode(kova::kEdgeOpaqueBlack);
    kova::SetSamplerSubtractOrigin(false);
  }
  void TearDown() override { SetUp(); }
  Fixture<D> fx;
  const PF_EffectWorld* img() { return &fx.image.world; }
  typename D::Pixel At(float x, float y, int32_t w = 5, int32_t h = 3) {
    return kova::SampleBilinear<D>(img(), w, h, x, y);
  }
};
using Depths = ::testing::Types<kova::Depth8, kova::Depth16, kova::DepthFloat>;
TYPED_TEST_SUITE(SamplerDepth, Depths);

TYPED_TEST(SamplerDepth, BilinearInsideAndOnTheLastCentre) {
  struct Case { float x, y; Px exact; const char* what; };
  const Case cases[] = {
      {0, 0, {255, 0, 10, 200}, "first pixel"},
      {4, 0, {255, 200, 14, 40}, "x = width - 1 is inside"},
      {4, 2, {64, 205, 74, 120}, "last pixel"},
      {0.5f, 0, {255, 25, 10.5f, 180}, "half way along a row"},
      {1.25f, 0.5f, {191.5f, 75, 26.25f, 171.25f}, "between four pixels"},
      {3.5f, 2, {64, 180, 73.5f, 105}, "last row: the lower neighbour is the same row"},
  };
  for (const Case& c : cases) ExpectPixel<TypeParam>(this->At(c.x, c.y), c.exact, c.what);
}

TYPED_TEST(SamplerDepth, EdgeModesOutside) {
  using D = TypeParam;
  const Px zero{0, 0, 0, 0};
  const Px black{D::kOpaque / Scale<D>(), 0, 0, 0};
  struct Case { int32_t mode; float x, y; Px exact; const char* what; };
  const Case cases[] = {
      {1, -0.01f, 0, zero, "transparent left"},
      {2, -0.01f, 0, black, "opaque black left"},
      {1, 4.01f, 1, zero, "transparent right"},
      {2, 1, 2.25f, black, "opaque black below"},
      {2, 1, -1000, black, "far above"},
      {3, -0.5f, 0, {255, 25, 10.5f, 180}, "mirror to x = 0.5"},
      {3, 5, 0, {255, 150, 13, 80}, "mirror x = 5 to 3"},
      {3, 9, 0, {255, 50, 11, 160}, "mirror x = 9 to 1"},
      {3, -1, 0, {255, 50, 11, 160}, "mirror x = -1 to 1"},
      {3, 0, 2.5f, {96, 15, 55, 127.5f}, "mirror y = 2.5 to 1.5"},
      {3, 0, -3, {128, 25, 40, 255}, "mirror y = -3 to 1"},
  };
  for (const Case& c : cases) {
    kova::SetSamplerEdgeMode(c.mode);
    ExpectPixel<D>(this->At(c.x, c.y), c.exact, c.what);
  }
}

TYPED_TEST(SamplerDepth, NaNInfinityNullAndEmptyGiveZerosInEveryMode) {
  using D = TypeParam;
  const Px zero{0, 0, 0, 0};
  for (int32_t mode = 1; mode <= 3; ++mode) {
    kova::SetSamplerEdgeMode(mode);
    ExpectPixel<D>(this->At(kNaN, 1), zero, "NaN x");
    ExpectPixel<D>(this->At(1, kNaN), zero, "NaN y");
    ExpectPixel<D>(this->At(kInf, 1), zero, "infinite x");
    ExpectPixel<D>(this->At(1, -kInf), zero, "infinite y");
    ExpectPixel<D>(kova::SampleBilinear<D>(nullptr, 5, 3, 1, 1), zero, "null image");
    ExpectPixel<D>(this->At(1, 1, 0, 3), zero, "width 0");
    ExpectPixel<D>(this->At(1, 1, 5, -1), zero, "height below 0");
    PF_EffectWorld noPixels = this->fx.image.world;
    noPixels.data = nullptr;
    ExpectPixel<D>(kova::SampleBilinear<D>(&noPixels, 5, 3, 1, 1), zero, "null pixels");
  }
}

TYPED_TEST(SamplerDepth, ReadsAreBoundedByTheImagesOwnSize) {
  using D = TypeParam;
  // The caller believes the image is 50 x 40: positions beyond 5 x 3 are outside it.
  ExpectPixel<D>(this->At(4, 2, 50, 40), {64, 205, 74, 120}, "last pixel");
  ExpectPixel<D>(this->At(10, 1, 50, 40), {D::kOpaque / Scale<D>(), 0, 0, 0}, "beyond the image");
  kova::SetSamplerEdgeMode(kova::kEdgeMirror);
  ExpectPixel<D>(this->At(5, 0, 50, 40), {255, 150, 13, 80}, "mirrored by the real width");
  // A caller that believes it smaller is taken at its word.
  kova::SetSamplerEdgeMode(kova::kEdgeOpaqueBlack);
  ExpectPixel<D>(this->At(3, 0, 3, 3), {D::kOpaque / Scale<D>(), 0, 0, 0}, "outside the smaller size");
}

TYPED_TEST(SamplerDepth, SubtractOrigin) {
  using D = TypeParam;
  this->fx.image.world.origin_x = 10;
  this->fx.image.world.origin_y = 20;
  kova::SetSamplerSubtractOrigin(true);
  ExpectPixel<D>(this->At(10, 20), {255, 0, 10, 200}, "origin reads pixel (0, 0)");
  ExpectPixel<D>(this->At(12.5f, 21), {128, 150, 42.5f, 130}, "origin + (2.5, 1)");
  kova::SetSamplerSubtractOrigin(false);
  ExpectPixel<D>(this->At(10, 20), {D::kOpaque / Scale<D>(), 0, 0, 0}, "without the switch (10, 20) is outside");
  ExpectPixel<D>(this->At(2, 1), {128, 125, 42, 155}, "without the switch");
}

TEST(Samplers, IntegerDepthsTruncateAndCap) {
  TestImage img8(2, 1, 8);
  img8.SetPixel<uint8_t>(0, 0, 0, 0, 0, 0);
  img8.SetPixel<uint8_t>(1, 0, 255, 255, 1, 0);
  const PF_Pixel8 p = kova::SampleBilinear8(&img8.world, 2, 1, 0.5f, 0);
  EXPECT_EQ(p.alpha, 127);  // 127.5 truncated
  EXPECT_EQ(p.green, 0);    // 0.5 truncated

  TestImage img16(2, 1, 16);
  img16.SetPixel<uint16_t>(0, 0, 40000, 65535, 1, 0);
  img16.SetPixel<uint16_t>(1, 0, 40000, 65535, 0, 0);
  const PF_Pixel16 q = kova::SampleBilinear16(&img16.world, 2, 1, 0.25f, 0);
  EXPECT_EQ(q.alpha, 32768);  // never above full scale
  EXPECT_EQ(q.red, 32768);
  EXPECT_EQ(q.green, 0);  // 0.75 truncated

  TestImage imgF(2, 1, 32);
  imgF.SetPixel<float>(0, 0, 2.0f, -1.0f, 0, 0);
  imgF.SetPixel<float>(1, 0, 4.0f, -3.0f, 0, 0);
  const PF_PixelFloat r = kova::SampleBilinearFloat(&imgF.world, 2, 1, 0.5f, 0);
  EXPECT_EQ(r.alpha, 3.0f);  // unclamped
  EXPECT_EQ(r.red, -2.0f);
}

TEST(Samplers, PitchTooSmallForTheDepthBoundsTheRead) {
  // An 8-bit image (5 pixels of 4 bytes a row) read by the 16-bit sampler: its rows
  // hold only 2 pixels of 8 bytes, so x = 4 is outside rather than past the end.
  kova::SetSamplerEdgeMode(kova::kEdgeOpaqueBlack);
  TestImage img(5, 1, 20);
  const PF_Pixel16 p = kova::SampleBilinear16(&img.world, 5, 1, 4, 0);
  EXPECT_EQ(p.alpha, 32768);
  EXPECT_EQ(p.red, 0);
}

TYPED_TEST(SamplerDepth, BoxAverages) {
  using D = TypeParam;
  if constexpr (!std::is_same_v<D, kova::DepthFloat>) {
    // Count 3 at an integer position: the 3 x 3 neighbourhood, truncated mean.
    ExpectPixel<D>(kova::SampleBox<D>(this->img(), 5, 3, 2, 1, 3), {149, 110, 42, 111.666f}, "3 x 3");
    // Count 2: taps at offsets -0.5 and +0.5.
    ExpectPixel<D>(kova::SampleBox<D>(this->img(), 5, 3, 1.5f, 0.5f, 2), {191.5f, 87.5f, 26.5f, 160}, "2 x 2");
    // Count 1 is the bilinear sample; count 0 or less the all-zero pixel.
    ExpectPixel<D>(kova::SampleBox<D>(this->img(), 5, 3, 1.25f, 0.5f, 1), {191.5f, 75, 26.25f, 171.25f}, "count 1");
    ExpectPixel<D>(kova::SampleBox<D>(this->img(), 5, 3, 1, 1, 0), {0, 0, 0, 0}, "count 0");
    ExpectPixel<D>(kova::SampleBox<D>(this->img(), 5, 3, 1, 1, -2), {0, 0, 0, 0}, "count -2");
    // At a corner, outside taps follow the edge mode.
    kova::SetSamplerEdgeMode(kova::kEdgeTransparent);
    ExpectPixel<D>(kova::SampleBox<D>(this->img(), 5, 3, 0, 0, 3), {766.0f / 9, 150.0f / 9, 102.0f / 9, 820.0f / 9},
                   "transparent corner");
    kova::SetSamplerEdgeMode(kova::kEdgeOpaqueBlack);
    // Five outside taps of full alpha (255, 32768) and four inside of 255, 255, 128, 128.
    const float opaque8 = float(D::kOpaque) / Scale<D>();
    ExpectPixel<D>(kova::SampleBox<D>(this->img(), 5, 3, 0, 0, 3),
                   {(766 + 5 * opaque8) / 9, 150.0f / 9, 102.0f / 9, 820.0f / 9}, "opaque black corner");
  }
}

TYPED_TEST(SamplerDepth, GaussianOfAFlatImageIsTheFlatValue) {
  using D = TypeParam;
  using Channel = typename D::Channel;
  TestImage flat(5, 5, 5 * D::kBytesPerPixel);
  const float s = Scale<D>();
  for (int32_t j = 0; j < 5; ++j)
    for (int32_t i = 0; i < 5; ++i) flat.SetPixel<Channel>(i, j, Channel(255 * s), Channel(200 * s), Channel(100 * s), Channel(52 * s));
  const float unit = std::is_same_v<D, kova::Depth8> ? 255.0f : 256.0f;
  kova::SetSamplerEdgeMode(kova::kEdgeMirror);  // flat up to the border too
  const float points[][2] = {{2, 2}, {0.3f, 4.0f}, {4, 0}};
  const float sigmas[] = {0.3f, 0.5f, 1.5f, 4.0f};
  for (const auto& pt : points)
    for (float sigma : sigmas) {
      float r = -1, g = -1, b = -1;
      if constexpr (std::is_same_v<D, kova::DepthFloat>)
        kova::SampleGaussianFloat(&flat.world, 5, 5, pt[0], pt[1], sigma, &r, &g, &b);
      else
        kova::SampleGaussian<D>(&flat.world, 5, 5, pt[0], pt[1], sigma, 2, &r, &g, &b);
      EXPECT_NEAR(r, 200 / unit, 1e-6f) << sigma;
      EXPECT_NEAR(g, 100 / unit, 1e-6f) << sigma;
      EXPECT_NEAR(b, 52 / unit, 1e-6f) << sigma;
    }
}

TEST(Samplers, GaussianPathsBySigma) {
  kova::SetSamplerEdgeMode(kova::kEdgeOpaqueBlack);
  TestImage dot(3, 3, 24);  // 16-bit: one full-scale pixel in the middle
  dot.SetPixel<uint16_t>(1, 1, 32768, 32768, 32768, 32768);
  float r, g, b;
  // Below 0.5 with count 1: the bilinear fetch x 2^-15.
  kova::SampleGaussian16(&dot.world, 3, 3, 1, 1, 0.49f, 1, &r, &g, &b);
  EXPECT_EQ(r, 1.0f);
  // Below 0.5 with count 3: the 3 x 3 box (32768 / 9 truncated to 3640).
  kova::SampleGaussian16(&dot.world, 3, 3, 1, 1, 0.49f, 3, &r, &g, &b);
  EXPECT_EQ(r, 3640.0f / 32768.0f);
  // Exactly 0.5: the 3 x 3 Gaussian of taps 0.8 apart (weights e^-2(i*i+j*j)), normalised.
  kova::SampleGaussian16(&dot.world, 3, 3, 1, 1, 0.5f, 1, &r, &g, &b);
  EXPECT_NEAR(r, 0.6882103681564331f, 1e-6f);
  kova::SampleGaussian16(&dot.world, 3, 3, 1, 1, 1.0f, 1, &r, &g, &b);
  EXPECT_NEAR(r, 0.3152555525302887f, 1e-6f);

  TestImage dot8(1, 1, 4);  // 8-bit divides by 255
  dot8.SetPixel<uint8_t>(0, 0, 255, 51, 102, 255);
  kova::SampleGaussian8(&dot8.world, 1, 1, 0, 0, 0.1f, 1, &r, &g, &b);
  EXPECT_EQ(r, 0.2f);
  EXPECT_EQ(g, 0.4f);
  EXPECT_EQ(b, 1.0f);
}

TEST(Samplers, FloatGaussianFiveTaps) {
  TestImage dot(3, 3, 48);
  dot.SetPixel<float>(1, 1, 1.0f, 1.0f, 2.0f, -1.0f);
  float r, g, b;
  kova::SetSamplerEdgeMode(kova::kEdgeTransparent);
  // Sigma 0.2 acts as 0.5: each diagonal tap averages four pixels, one of them the centre.
  kova::SampleGaussianFloat(&dot.world, 3, 3, 1, 1, 0.2f, &r, &g, &b);
  EXPECT_NEAR(r, 0.36f + 4 * 0.25f * 0.16f, 1e-6f);
  EXPECT_NEAR(g, 2 * (0.36f + 4 * 0.25f * 0.16f), 1e-6f);
  EXPECT_NEAR(b, -(0.36f + 4 * 0.25f * 0.16f), 1e-6f);  // as stored, no clamp
  // Sigma 2: the diagonal taps fall outside (transparent), or mirror onto the centre.
  kova::SampleGaussianFloat(&dot.world, 3, 3, 1, 1, 2.0f, &r, &g, &b);
  EXPECT_NEAR(r, 0.36f, 1e-6f);
  kova::SetSamplerEdgeMode(kova::kEdgeMirror);
  kova::SampleGaussianFloat(&dot.world, 3, 3, 1, 1, 2.0f, &r, &g, &b);
  EXPECT_NEAR(r, 1.0f, 1e-6f);
}

TEST(SamplerState, PerThreadWithClampedModes) {
  kova::SetSamplerEdgeMode(kova::kEdgeMirror);
  kova::SetSamplerSubtractOrigin(true);
  kova::SamplerThreadState fresh;
  PF_Pixel8 outside{};
  std::thread([&] {
    fresh = kova::CurrentSamplerState();
    TestImage img(2, 2, 8, 9);
    outside = kova::SampleBilinear8(&img.world, 2, 2, -1, 0);
  }).join();
  EXPECT_FALSE(fresh.subtractOrigin);  // a new thread starts with the defaults
  EXPECT_EQ(fresh.edgeMode, 2);
  EXPECT_EQ(outside.alpha, 255);
  EXPECT_EQ(outside.red, 0);
  EXPECT_EQ(kova::CurrentSamplerState().edgeMode, 3);  // this thread's own settings are kept

  struct Case { int32_t in, out; };
  const Case cases[] = {{-5, 1}, {0, 1}, {1, 1}, {2, 2}, {3, 3}, {4, 3}, {INT32_MAX, 3}};
  for (const Case& c : cases) {
    kova::SetSamplerEdgeMode(c.in);
    EXPECT_EQ(kova::CurrentSamplerState().edgeMode, c.out) << c.in;
  }
  kova::SetSamplerEdgeMode(2);
  kova::SetSamplerSubtractOrigin(false);
}

TEST(SamplerState, ExplicitSettingsOverrideTheThreadAndTheKernelTakesThemFromTheContext) {
  // Thread: mirror, no origin. A 2 x 1 image (red 10, 30) whose origin is x = 1.
  kova::SetSamplerEdgeMode(kova::kEdgeMirror);
  kova::SetSamplerSubtractOrigin(false);
  TestImage img(2, 1, 8);
  img.SetPixel<uint8_t>(0, 0, 255, 10, 0, 0);
  img.SetPixel<uint8_t>(1, 0, 255, 30, 0, 0);
  img.world.origin_x = 1;

  // Transparent with the origin subtracted: x = 1.5 reads 0.5 (red 20); x = 3 reads 2, outside.
  const kova::SamplerThreadState given{true, kova::kEdgeTransparent};
  EXPECT_EQ(kova::SampleBilinear8(given, &img.world, 2, 1, 1.5f, 0).red, 20);
  EXPECT_EQ(kova::SampleBilinear8(given, &img.world, 2, 1, 3.0f, 0).alpha, 0);
  EXPECT_EQ(kova::SampleBox8(given, &img.world, 2, 1, 3.0f, 0, 1).alpha, 0);
  // The thread's own settings (mirror, no origin): x = 3 mirrors to −1 → 1, red 30.
  EXPECT_EQ(kova::SampleBilinear8(&img.world, 2, 1, 3.0f, 0).red, 30);

  // A pixel kernel's source sample follows the context (edge mode clamped, origin flag).
  kova::KOVARenderContext ctx{};
  ctx.srcWorld = &img.world;
  ctx.width = 2;
  ctx.height = 1;
  ctx.edgeMode = -4;  // clamped to 1, transparent
  ctx.useWorldOrigin = true;
  EXPECT_FLOAT_EQ(kova::SampleSource<kova::Kernel8>(ctx, 1.5f, 0).r, 20.0f / 255.0f);
  EXPECT_EQ(kova::SampleSource<kova::Kernel8>(ctx, 3.0f, 0).a, 0.0f);
  kova::SetSamplerEdgeMode(2);
}

}  // namespace

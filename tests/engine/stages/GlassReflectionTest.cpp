// The glass in front of the picture: persistence floor, phosphor tint, degauss
// tint and the reflection-map layer, each on a hand-made pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/support/DefaultPixelState.h"
#include "TestImage.h"
#include "engine/stages/GlassReflectionScalarLane.h"
#include "engine/frame/KOVARenderContext.h"
#include "engine/base/SamplerState.h"

namespace {

using kova::Kernel8;
using kova::PixelState;

PixelState Pixel(float r, float g, float b) {
  PixelState s = kova::test::DefaultPixelState();
  s.R = r;
  s.G = g;
  s.B = b;
  s.px = 1;
  s.py = 1;
  s.fieldRate = 60.0f;
  return s;
}

// L709(0.6, 0.4, 0.2) = 0.12756 + 0.28608 + 0.01444 = 0.42808. At nx 1, ny 0
// with tilt 0 the reflectivity band is max(0, 1 − 1)³ = 0, so a reflectivity
// of 0.02 % (rf 0.0002) opens the glass gate without adding light.
TEST(GlassReflection, PhosphorTintOnlyInsideTheGlassGate) {
  struct Case {
    double reflectivity;
    int32_t type;
    float r, g, b;
  } cases[] = {
      {0.0, 2, 0.6f, 0.4f, 0.2f},                               // gate closed: unchanged
      {0.02, 2, 0.2f * 0.42808f, 1.2f * 0.42808f, 0.15f * 0.42808f},  // P31
      {0.02, 3, 0.95f * 0.42808f, 0.95f * 0.42808f, 1.05f * 0.42808f},  // P4
      {0.02, 4, 0.6f, 0.4f, 0.2f},                              // no tint of its own
  };
  for (const Case& c : cases) {
    kova::KOVARenderContext ctx{};
    ctx.reflectivity = c.reflectivity;
    ctx.phosphorType = c.type;
    PixelState s = Pixel(0.6f, 0.4f, 0.2f);
    s.nx = 1.0f;
    s.ny = 0.0f;
    kova::ApplyGlass<Kernel8>(ctx, s);
    EXPECT_NEAR(s.R, c.r, 1e-6f) << c.reflectivity << " " << c.type;
    EXPECT_NEAR(s.G, c.g, 1e-6f) << c.reflectivity << " " << c.type;
    EXPECT_NEAR(s.B, c.b, 1e-6f) << c.reflectivity << " " << c.type;
  }
}

// Trail pixels (R 200, G 100, B 50) × persistence 0.5 → floor (0.392157,
// 0.196078, 0.098039), only when the trail is valid.
TEST(GlassReflection, PersistenceFloorOnlyWithATrail) {
  kova_test::TestImage trail(4, 4, 16);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) trail.SetPixel<uint8_t>(x, y, 255, 200, 100, 50);
  kova::SetSamplerEdgeMode(kova::kEdgeOpaqueBlack);
  kova::SetSamplerSubtractOrigin(false);
  kova::KOVARenderContext ctx{};
  ctx.trailWorld = &trail.world;
  ctx.trailFormat = int32_t(kova::kFmtARGB8);
  ctx.persistence = 50.0;
  for (bool valid : {false, true}) {
    ctx.trailValid = valid;
    PixelState s = Pixel(0.1f, 0.1f, 0.9f);
    kova::ApplyPersistenceFloor(ctx, s);
    EXPECT_NEAR(s.R, valid ? 200.0f / 255.0f * 0.5f : 0.1f, 1e-6f) << valid;
    EXPECT_NEAR(s.G, valid ? 100.0f / 255.0f * 0.5f : 0.1f, 1e-6f) << valid;
    EXPECT_EQ(s.B, 0.9f) << valid;
  }
}

// m = 0.5, t = 0.01: v = sin(2)·0.5·exp(−1.5) = 0.101446 → R + 0.050723,
// G − 0.050723, B + 0.025362. Exactly 0 skips.
TEST(GlassReflection, DegaussTintSkipsAtExactlyZero) {
  kova::KOVARenderContext ctx{};
  PixelState s = Pixel(0.5f, 0.5f, 0.5f);
  s.t = 0.01f;
  ctx.deGaussState = 0.0;
  kova::ApplyDegaussTint(ctx, s);
  EXPECT_EQ(s.R, 0.5f);
  EXPECT_EQ(s.G, 0.5f);
  EXPECT_EQ(s.B, 0.5f);
  ctx.deGaussState = 50.0;
  kova::ApplyDegaussTint(ctx, s);
  EXPECT_NEAR(s.R, 0.550723f, 1e-6f);
  EXPECT_NEAR(s.G, 0.449277f, 1e-6f);
  EXPECT_NEAR(s.B, 0.525362f, 1e-6f);
}

struct ReflectionCase {
  float tubeX, tubeY;
  float r, g, b;  // expected additions
};

PixelState AtTube(float tx, float ty) {
  PixelState s = Pixel(0.0f, 0.0f, 0.0f);
  s.tubeX = tx;
  s.tubeY = ty;
  s.tubeR = std::sqrt(tx * tx + ty * ty);
  return s;
}

// A 2×2 layer, red, green / blue, white, in a 1920×1080 picture: read at the
// layer's own size, x = (tubeX·0.5 + 0.5)·2, y likewise. sr 0.5:
//   tube (0, 0):     pixel (1, 1) white, z = 0.1·0.5 = 0.05;
//   tube (−1, −1):   pixel (0, 0) red,   z = (2·0.9 + 0.1)·0.5 = 0.95;
//   tube (−0.5, −1): halfway red–green, 127.5 truncated to 127 each,
//                    z = (1.25·0.9 + 0.1)·0.5 = 0.6125.
TEST(ReflectionMap, TwoByTwoLayerIsReadAtItsOwnSize) {
  kova_test::TestImage layer(2, 2, 8);
  layer.SetPixel<uint8_t>(0, 0, 255, 255, 0, 0);
  layer.SetPixel<uint8_t>(1, 0, 255, 0, 255, 0);
  layer.SetPixel<uint8_t>(0, 1, 255, 0, 0, 255);
  layer.SetPixel<uint8_t>(1, 1, 255, 255, 255, 255);
  kova::SetSamplerEdgeMode(kova::kEdgeOpaqueBlack);
  kova::SetSamplerSubtractOrigin(false);
  kova::KOVARenderContext ctx{};
  ctx.width = 1920;
  ctx.height = 1080;
  ctx.reflWorld = &layer.world;
  ctx.reflFormat = int32_t(kova::kFmtARGB8);
  const float half = 127.0f / 255.0f;
  const ReflectionCase cases[] = {{0.0f, 0.0f, 0.05f, 0.05f, 0.05f},
                                  {-1.0f, -1.0f, 0.95f, 0.0f, 0.0f},
                                  {-0.5f, -1.0f, half * 0.6125f, half * 0.6125f, 0.0f}};
  for (const ReflectionCase& c : cases) {
    PixelState s = AtTube(c.tubeX, c.tubeY);
    kova::AddReflectionMap(ctx, s, 0.5f);
    EXPECT_NEAR(s.R, c.r, 1e-6f) << c.tubeX << " " << c.tubeY;
    EXPECT_NEAR(s.G, c.g, 1e-6f) << c.tubeX << " " << c.tubeY;
    EXPECT_NEAR(s.B, c.b, 1e-6f) << c.tubeX << " " << c.tubeY;
  }
  // z = 0.1 × 0.005 = 0.0005 is not above 0.001: nothing.
  PixelState weak = AtTube(0.0f, 0.0f);
  kova::AddReflectionMap(ctx, weak, 0.005f);
  EXPECT_EQ(weak.R, 0.0f);
  // A layer without pixels, or none at all, adds nothing.
  layer.world.data = nullptr;
  PixelState empty = AtTube(0.0f, 0.0f);
  kova::AddReflectionMap(ctx, empty, 0.5f);
  EXPECT_EQ(empty.R, 0.0f);
  ctx.reflWorld = nullptr;
  kova::AddReflectionMap(ctx, empty, 0.5f);
  EXPECT_EQ(empty.R, 0.0f);
}

// By format: 'ae16' and any deep layer as 16-bit (× 2^−15), 'ae32' as float,
// values that are not finite counting as 0. At tube (0, 0), z = 0.05.
TEST(ReflectionMap, FormatDecidesTheDepthAndNonFiniteFloatsCountAsZero) {
  kova::SetSamplerEdgeMode(kova::kEdgeOpaqueBlack);
  kova::SetSamplerSubtractOrigin(false);
  kova_test::TestImage deep(2, 2, 16);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) deep.SetPixel<uint16_t>(x, y, 32768, 16384, 0, 32768);
  for (auto [tag, flags] :
       {std::pair{kova::kFmtARGB16, A_long(0)}, std::pair{kova::kFmtARGB8, A_long(PF_WorldFlag_DEEP)}}) {
    deep.world.world_flags = flags;
    kova::KOVARenderContext ctx{};
    ctx.reflWorld = &deep.world;
    ctx.reflFormat = int32_t(tag);
    PixelState s = AtTube(0.0f, 0.0f);
    kova::AddReflectionMap(ctx, s, 0.5f);
    EXPECT_NEAR(s.R, 0.5f * 0.05f, 1e-7f) << flags;
    EXPECT_EQ(s.G, 0.0f);
    EXPECT_NEAR(s.B, 0.05f, 1e-7f) << flags;
  }
  kova_test::TestImage flt(2, 2, 32);
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) flt.SetPixel<float>(x, y, 1.0f, 2.0f, nan, inf);
  kova::KOVARenderContext ctx{};
  ctx.reflWorld = &flt.world;
  ctx.reflFormat = int32_t(kova::kFmtARGB32);
  PixelState s = AtTube(0.0f, 0.0f);
  kova::AddReflectionMap(ctx, s, 0.5f);
  EXPECT_NEAR(s.R, 0.1f, 1e-7f);  // 2.0 as stored × 0.05
  EXPECT_EQ(s.G, 0.0f);
  EXPECT_EQ(s.B, 0.0f);
}

}  // namespace

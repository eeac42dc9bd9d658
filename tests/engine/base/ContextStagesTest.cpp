// The render-context forms of the hash, posterised time and the shutter factor,
// and the trail-image sampler.
#include <gtest/gtest.h>

#include "TestImage.h"
#include "engine/base/HashNoise.h"
#include "engine/frame/KOVARenderContext.h"
#include "engine/base/PosterizeTime.h"
#include "engine/base/SamplerState.h"
#include "engine/stages/ShutterRefresh.h"
#include "engine/base/TrailSampler.h"

namespace {

using kova_test::TestImage;

// A null context and a seed of 0 both give the plain hash. A non-zero seed gives the value
// HashNoiseWithSeed has for the same inputs, negative seeds included.
TEST(ContextStages, HashNoiseSeededReadsTheWireSeed) {
  kova::KOVARenderContext ctx{};
  EXPECT_EQ(kova::HashNoiseSeeded(nullptr, 1, 2, 3), kova::HashNoise(1, 2, 3));
  EXPECT_EQ(kova::HashNoiseSeeded(&ctx, 1, 2, 3), kova::HashNoise(1, 2, 3));
  ctx.wireSeed = 7;
  EXPECT_EQ(kova::HashNoiseSeeded(&ctx, 10, 20, 3), 0.45754554867744446f);
  ctx.wireSeed = -5;
  EXPECT_EQ(kova::HashNoiseSeeded(&ctx, 1, 2, 3), 0.8039436340332031f);
}

TEST(ContextStages, PosterizedTimeAndShutterFromTheContext) {
  kova::KOVARenderContext ctx{};
  ctx.posterizeFPS = 10;
  ctx.timeValue = 63;
  ctx.timeScale = 29;
  // Time 63 is held back to 62 at 10 frames a second. With the rate at 0, below, it comes back
  // unchanged.
  EXPECT_EQ(kova::PosterizeFrame(&ctx), 62);
  EXPECT_EQ(kova::PosterizeTime(&ctx, 0.7f), 0.7f);
  ctx.posterizeFPS = 0;
  EXPECT_EQ(kova::PosterizeFrame(&ctx), 63);
  EXPECT_EQ(kova::PosterizeTime(nullptr, 0.37f), 0.37f);

  EXPECT_EQ(kova::ShutterRefreshFactor(&ctx, 0.25f, 1.0f), 1.0f);  // shutter off
  EXPECT_EQ(kova::ShutterRefreshFactor(nullptr, 0.25f, 1.0f), 1.0f);
  // The shutter fields are all set before the call, since until now the disabled shutter returned
  // 1 whatever they held.
  ctx.shutterEnabled = true;
  ctx.shutterType = 1;
  ctx.shutterSpeedMs = 4.0;
  ctx.shutterPhase = 0.25;
  ctx.shutterStrength = 50;
  ctx.refreshRate = 2;
  ctx.timeValue = 0;
  // The factor is a gain and may go well above 1. The tolerance leaves room for float rounding in
  // its calculation.
  EXPECT_NEAR(kova::ShutterRefreshFactor(&ctx, 0.25f, 1.0f), 9.845565795898438f, 2e-5f);
}

// One context is pointed at images of different depths in turn. The world and its format tag must
// change together, because the tag helps decide how the pixels are read.
TEST(TrailSampler, DepthByTrailFormatAndZerosWhenMissing) {
  kova::SetSamplerEdgeMode(kova::kEdgeOpaqueBlack);
  kova::SetSamplerSubtractOrigin(false);
  // Starting from −1 shows that zeros were really written: outputs left alone would sum to −3.
  float r = -1, g = -1, b = -1;
  kova::SampleEarlierFrames(nullptr, 0, 0, &r, &g, &b);
  EXPECT_EQ(r + g + b, 0.0f);

  TestImage img8(2, 1, 8);
  img8.SetPixel<uint8_t>(0, 0, 255, 51, 102, 255);
  // Both pixels have the same colour, so a sample half way between them is exact: 51 / 255 = 0.2
  // and 102 / 255 = 0.4.
  img8.SetPixel<uint8_t>(1, 0, 255, 51, 102, 255);
  kova::KOVARenderContext ctx{};
  ctx.trailWorld = &img8.world;
  ctx.trailFormat = int32_t(kova::kFmtARGB8);
  r = g = b = -1;
  kova::SampleLayer(&ctx, 0.5f, 0, &r, &g, &b);  // not valid: zeros even with a world
  EXPECT_EQ(r + g + b, 0.0f);
  // The image and format were already in place, so this flag alone lets the sample through.
  ctx.trailValid = true;
  kova::SampleLayer(&ctx, 0.5f, 0, &r, &g, &b);
  EXPECT_EQ(r, 0.2f);
  EXPECT_EQ(g, 0.4f);
  EXPECT_EQ(b, 1.0f);
  kova::SampleEarlierFrames(&ctx, 1, 0, &r, &g, &b);
  EXPECT_EQ(r, 0.2f);
  // Sampled with the image's own size: x = 1.5 is outside the 2-pixel row.
  kova::SampleLayer(&ctx, 1.5f, 0, &r, &g, &b);
  EXPECT_EQ(r + g + b, 0.0f);

  TestImage img16(1, 1, 8);
  img16.SetPixel<uint16_t>(0, 0, 32768, 16384, 8192, 40000);
  ctx.trailWorld = &img16.world;
  ctx.trailFormat = int32_t(kova::kFmtARGB16);
  kova::SampleLayer(&ctx, 0, 0, &r, &g, &b);
  // 16384 / 32768 = 0.5 and 8192 / 32768 = 0.25. The blue value of 40000 lies above the full scale
  // of 32768.
  EXPECT_EQ(r, 0.5f);
  EXPECT_EQ(g, 0.25f);
  EXPECT_EQ(b, 1.0f);  // capped at full scale
  ctx.trailFormat = 0;  // any tag with the deep flag is 16-bit
  img16.world.world_flags = PF_WorldFlag_DEEP;
  kova::SampleLayer(&ctx, 0, 0, &r, &g, &b);
  EXPECT_EQ(r, 0.5f);

  TestImage imgF(1, 1, 16);
  imgF.SetPixel<float>(0, 0, 1.0f, 1.5f, -0.5f, 0.25f);
  ctx.trailWorld = &imgF.world;
  ctx.trailFormat = int32_t(kova::kFmtARGB32);
  kova::SampleLayer(&ctx, 0, 0, &r, &g, &b);
  EXPECT_EQ(r, 1.5f);  // as stored
  EXPECT_EQ(g, -0.5f);
  EXPECT_EQ(b, 0.25f);

  // A world without pixels counts as missing. The outputs still hold 1.5, −0.5 and 0.25 from the
  // last call, so a zero sum means they were overwritten.
  imgF.world.data = nullptr;
  kova::SampleLayer(&ctx, 0, 0, &r, &g, &b);
  EXPECT_EQ(r + g + b, 0.0f);
  ctx.trailWorld = nullptr;
  // The previous call left zero here, so a non-zero value is needed to see the write.
  r = 1;
  kova::SampleLayer(&ctx, 0, 0, &r, &g, &b);
  EXPECT_EQ(r, 0.0f);
}

}  // namespace

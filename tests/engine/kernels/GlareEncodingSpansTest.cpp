// The span pieces that take the colour path's maths in lanes (glass glare,
// colour drift, scanline profile, colour encoding, highlight roll-off, the
// tail from the grain to the gammas) on hand-made states the test pictures
// never reach: channels below 0, above 1, NaN and denormal, phases at long
// times, and a partial span of 13. Each piece must leave every state
// with the bytes its one-pixel form gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/kernels/GlareEncodingSpans.h"
#include "engine/stages/EdgeHueTwist.h"
#include "tests/support/DefaultPixelState.h"

namespace {

using kova::KOVARenderContext;
using kova::PixelState;

KOVARenderContext GlareEncodingSpanContext() {
  KOVARenderContext ctx{};
  ctx.width = 64;
  ctx.height = 48;
  ctx.beamGain = 1.4;
  ctx.crtGamma = 2.5;
  ctx.outputGamma = 2.2;
  ctx.ctR = 1.02, ctx.ctG = 1.0, ctx.ctB = 0.97;
  ctx.tintR = ctx.tintG = ctx.tintB = 1.0;
  ctx.screenMaskSoftness = 80.0;
  ctx.scanOpacityN = 0.6;
  ctx.scanThickness = 40.0;
  ctx.invScanThickness = 1.0 / 2.5;
  ctx.bloom = 30.0;
  ctx.rasterBloom = 20.0;
  return ctx;
}

// 13 states with every awkward channel value once and positions across the screen.
std::vector<PixelState> GlareEncodingSpanStates(float t) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float values[] = {0.0f, 1.0f, -0.3f, 1.7f, nan, 1e-40f, 0.5f, 0.999f, 0.02f, 3.0f, -0.0f, 0.73f, 0.31f};
  std::vector<PixelState> states;
  for (int i = 0; i < 13; ++i) {
    PixelState s = kova::test::DefaultPixelState();
    s.px = 3 * i, s.py = 7;
    s.R = values[i], s.G = values[(i + 4) % 13], s.B = values[(i + 9) % 13];
    s.nx = -1.0f + 0.16f * float(i), s.ny = 0.9f - 0.14f * float(i);
    s.tubeX = s.nx * 1.05f, s.tubeY = s.ny * 1.02f, s.tubeR = 0.08f * float(i);
    s.fy = s.maskY = 7.25f + 0.01f * float(i);
    s.t = s.tBase = t;
    s.nR.r = 0.1f * float(i % 4), s.nL.g = 0.3f;
    states.push_back(s);
  }
  return states;
}

bool SameColourBytes(const PixelState& a, const PixelState& b) {
  return std::memcmp(&a.R, &b.R, sizeof(float)) == 0 && std::memcmp(&a.G, &b.G, sizeof(float)) == 0 &&
         std::memcmp(&a.B, &b.B, sizeof(float)) == 0 && std::memcmp(&a.lineGain, &b.lineGain, sizeof(float)) == 0;
}

TEST(GlareEncodingSpans, EachPieceGivesTheOnePixelBytesOnAwkwardStates) {
  const KOVARenderContext ctx = GlareEncodingSpanContext();
  const auto glareOptions = [](const PixelState& s) { return kova::GlassGlareOptions{s.tBase, true}; };
  const auto row = [](const PixelState& s) { return s.fy; };
  const auto halfLine = [](const PixelState& s) { return kova::ScanlineProfileOptions{s.px % 2 ? 0.5f : 0.0f, false}; };
  for (const float t : {0.0f, 2.71f, 1500.3f}) {
    std::vector<PixelState> span = GlareEncodingSpanStates(t), alone = span;
    const int32_t n = int32_t(span.size());
    float g[kova::kPixelSpanWidth];
    for (int32_t i = 0; i < n; ++i) g[i] = kova::NeighbourContrast(span[size_t(i)]);

    std::vector<PixelState> twisted = span, twistedAlone = span;  // with the edge hue twist after the glare
    kova::GlassGlareOverSpan(ctx, twisted.data(), n, g, glareOptions, /*edgeHueTwist=*/true);
    for (PixelState& s : twistedAlone) {
      const float contrast = kova::NeighbourContrast(s);
      kova::ApplyGlassGlare(ctx, s, contrast, glareOptions(s));
      kova::ApplyEdgeHueTwist(ctx, s, contrast);
    }
    for (size_t i = 0; i < span.size(); ++i)
      EXPECT_TRUE(SameColourBytes(twisted[i], twistedAlone[i])) << "t " << t << ", pixel " << i;
    kova::GlassGlareOverSpan(ctx, span.data(), n, g, glareOptions);
    kova::ColourTemperatureOverSpan(ctx, span.data(), n);
    kova::ScanlineProfileOverSpan(ctx, span.data(), n, row, halfLine);
    kova::GrainPhysicsExposureGammasOverSpan<kova::Kernel8>(ctx, span.data(), n);
    for (PixelState& s : alone) {
      kova::ApplyGlassGlare(ctx, s, kova::NeighbourContrast(s), glareOptions(s));
      kova::ApplyColourTemperature(ctx, s);
      kova::ApplyScanlineProfile(ctx, s, row(s), halfLine(s));
      kova::ApplyGrainPhysicsExposureGammas<kova::Kernel8>(ctx, s);
    }
    for (size_t i = 0; i < span.size(); ++i) EXPECT_TRUE(SameColourBytes(span[i], alone[i])) << "t " << t << ", pixel " << i;
  }
}

// The noise flicker and the RF pattern over a span, the pattern with RF off
// and on (its turn at two times within the span: the pixels' tBase changes
// half-way).
TEST(GlareEncodingSpans, TheFlickerAmountsGiveTheOnePixelValues) {
  for (const bool rf : {false, true}) {
    KOVARenderContext ctx = GlareEncodingSpanContext();
    ctx.noise = 35.0;
    ctx.rfEnabled = rf;
    ctx.rfStrength = 60.0;
    ctx.rfFreq = 7.5;
    ctx.rfAngle = 25.0;
    std::vector<PixelState> span = GlareEncodingSpanStates(2.71f);
    for (size_t i = 6; i < span.size(); ++i) span[i].tBase = 1500.3f;
    span[4].fieldRate = 50.0f;
    kova::FlickerAmountsOverSpan(ctx, span.data(), int32_t(span.size()));
    for (size_t i = 0; i < span.size(); ++i) {
      const PixelState& s = span[i];
      const float pattern = kova::RfPatternAmount(ctx, s), flicker = kova::NoiseFlickerAmount(ctx, s);
      EXPECT_EQ(std::memcmp(&s.rfPattern, &pattern, sizeof pattern), 0) << i;
      EXPECT_EQ(std::memcmp(&s.noiseFlicker, &flicker, sizeof flicker), 0) << i;
      if (rf) EXPECT_NE(s.rfPattern, 0.0f) << i;
    }
  }
}

// The colour encoding's, the highlight roll-off's and the colour path tail's
// lane forms on the awkward states, under PAL (odd rows lose part of V) and
// NTSC, with the dot crawl's side samples given, the RF chroma noise, the
// dynamic gamma, the channel sag and the camera's balance and noise on.
TEST(GlareEncodingSpans, TheEncodingAndTheTailGiveTheOnePixelBytesOnAwkwardStates) {
  for (const int32_t refreshRate : {1, 2}) {
    KOVARenderContext ctx = GlareEncodingSpanContext();
    ctx.refreshRate = refreshRate;
    ctx.connType = 1;
    ctx.rfEnabled = true;
    ctx.rfStrength = 40.0;
    ctx.dotCrawlStrength = 60.0;
    ctx.dotCrawlFreq = 1.3;
    ctx.dotCrawlSpeed = 0.7;
    ctx.dynamicGamma = 35.0;
    ctx.apl = 0.8;
    ctx.channelSag = 20.0;
    ctx.isoGain = 1.5;
    ctx.sensorNoise = 30.0;
    ctx.wbKelvin = 4200.0;
    ctx.wireSeed = 911;  // the grain's and the camera's hashes both seeded
    for (const float t : {0.0f, 1500.3f}) {
      std::vector<PixelState> span = GlareEncodingSpanStates(t), alone = span;
      const int32_t n = int32_t(span.size());
      // Columns where the hashes' moved inputs wrap and the grain's stretched column is negative.
      span[2].px = alone[2].px = INT32_MAX - 50;
      span[3].px = alone[3].px = -7;
      kova::WorkPixel right[kova::kPixelSpanWidth], left[kova::kPixelSpanWidth];
      float rightY[kova::kPixelSpanWidth], leftY[kova::kPixelSpanWidth];
      for (int32_t i = 0; i < n; ++i) {
        span[size_t(i)].py = alone[size_t(i)].py = 7 + i % 2;
        right[i] = kova::WorkPixel{1.0f, span[size_t((i + 1) % n)].R, 0.4f, span[size_t(i)].B};
        left[i] = kova::WorkPixel{1.0f, 0.1f, span[size_t((i + 5) % n)].G, 0.9f};
        rightY[i] = kova::L601(right[i].r, right[i].g, right[i].b);
        leftY[i] = kova::L601(left[i].r, left[i].g, left[i].b);
      }
      kova::EncodeDecodeColourOverSpan<kova::Kernel8>(ctx, span.data(), n, {}, rightY, leftY);
      std::vector<PixelState> fused = span;  // the roll-off in the tail's own pass
      kova::HighlightRolloffOverSpan(ctx, span.data(), n);
      kova::GrainPhysicsExposureGammasOverSpan<kova::Kernel8>(ctx, span.data(), n);
      kova::GrainPhysicsExposureGammasOverSpan<kova::Kernel8>(ctx, fused.data(), n, /*rolloff=*/true);
      for (int32_t i = 0; i < n; ++i) {
        PixelState& s = alone[size_t(i)];
        kova::EncodeDecodeColourWith<kova::Kernel8>(
            ctx, s, s.t, {}, [&] { return kova::DotCrawlWave(ctx, s.px, s.py, s.t); },
            [&](kova::WorkPixel& r, kova::WorkPixel& l) {
              r = right[i];
              l = left[i];
            });
        kova::CompressHighlights(ctx, s);
        kova::DesaturateHighlights(ctx, s);
        kova::ApplyGrainPhysicsExposureGammas<kova::Kernel8>(ctx, s);
      }
      for (size_t i = 0; i < span.size(); ++i) {
        EXPECT_TRUE(SameColourBytes(span[i], alone[i])) << "mode " << refreshRate << ", t " << t << ", pixel " << i;
        EXPECT_TRUE(SameColourBytes(fused[i], alone[i])) << "mode " << refreshRate << ", t " << t << ", pixel " << i;
      }
    }
  }
}

}  // namespace

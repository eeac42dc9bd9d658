// The span pieces that take the colour path's maths in lanes (glass glare,
// colour drift, scanline profile, channel powers) on hand-made states the test
// pictures never reach: channels below 0, above 1, NaN and denormal, phases
// at long times, and a partial span of 13. Each piece must leave every state
// with the bytes its one-pixel form gives.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "engine/kernels/GlareEncodingSpans.h"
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

    kova::GlassGlareOverSpan(ctx, span.data(), n, g, glareOptions);
    kova::ColourTemperatureOverSpan(ctx, span.data(), n);
    kova::ScanlineProfileOverSpan(ctx, span.data(), n, row, halfLine);
    kova::RaiseChannelsOverSpan(span.data(), n, kova::GammaExponent(ctx));
    for (PixelState& s : alone) {
      kova::ApplyGlassGlare(ctx, s, kova::NeighbourContrast(s), glareOptions(s));
      kova::ApplyColourTemperature(ctx, s);
      kova::ApplyScanlineProfile(ctx, s, row(s), halfLine(s));
      kova::ApplyGammas(ctx, s);
    }
    for (size_t i = 0; i < span.size(); ++i) EXPECT_TRUE(SameColourBytes(span[i], alone[i])) << "t " << t << ", pixel " << i;
  }
}

}  // namespace

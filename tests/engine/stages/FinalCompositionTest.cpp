// The last colour stages after the alpha decision: edge shading, glitch events,
// phosphor colour and the whole final-composition group on hand-made pixels.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/DefaultPixelState.h"
#include "engine/stages/FinalComposition.h"
#include "engine/base/HashNoise.h"
#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/PixelStages8.h"
#include "engine/base/SamplerState.h"

namespace {

using kova::PixelState;

kova::KOVARenderContext Frame(int32_t w, int32_t h) {
  kova::KOVARenderContext ctx{};
  ctx.width = w;
  ctx.height = h;
  return ctx;
}

PixelState At(int32_t px, int32_t py, float r, float g, float b) {
  PixelState s = kova::test::DefaultPixelState();
  s.px = px;
  s.py = py;
  s.R = r;
  s.G = g;
  s.B = b;
  return s;
}

// W 100, t 0: u = px/100. Rightmost 2 % (u > 0.98): b = 1 − (sin 0·0.02 + 1)·0.05
// = 0.95. Leftmost 2 % (u < 0.02): max(0.85, 1 − overscan·0.001). Columns 2 and
// 98 (u exactly 0.02 and 0.98) are not shaded.
TEST(EdgeShading, RightmostTwoPercentAtTimeZeroIsPointNineFive) {
  struct Case {
    int32_t px;
    double overscan;
    float factor;
  } cases[] = {{99, 0.0, 0.95f},  {99, 300.0, 0.95f}, {98, 0.0, 1.0f},  {50, 300.0, 1.0f},
               {2, 300.0, 1.0f},  {1, 0.0, 1.0f},     {1, 100.0, 0.9f}, {0, 400.0, 0.85f}};
  for (const Case& c : cases) {
    kova::KOVARenderContext ctx = Frame(100, 10);
    ctx.overscan = c.overscan;
    PixelState s = At(c.px, 3, 0.8f, 0.4f, 1.4f);
    kova::ApplyEdgeShading(ctx, s);
    EXPECT_FLOAT_EQ(s.R, 0.8f * c.factor) << c.px << " " << c.overscan;
    EXPECT_FLOAT_EQ(s.G, 0.4f * c.factor) << c.px << " " << c.overscan;
    EXPECT_EQ(s.B, 1.0f) << c.px;  // clamped
  }
}

// With timeScale 0 the time is timeValue seconds and the 1/60 s slot is
// k = 60·timeValue. The event chance is (signalLoss/100·0.2 + 0.1)·g: at
// intensity 0 no slot runs one, whatever the signal loss. At intensity 100 and
// signal loss 100 (chance 0.3), a slot with H(k, 0, 999) ≥ 0.3 leaves the pixel
// bit-identical; a colour-kill slot (0.7 ≤ H(k, 1, 888) < 0.85) with
// H(k, 4, 111) < 0.5 turns it grey (the later flash adds the same to all three).
TEST(GlitchEvents, NoneAtIntensityZeroEvenWithSignalLoss) {
  kova::SetSamplerEdgeMode(kova::kEdgeOpaqueBlack);
  kova::KOVARenderContext ctx = Frame(64, 36);
  ctx.signalLoss = 100.0;
  int events = 0, greys = 0;
  for (double intensity : {0.0, 0.01, 100.0}) {
    ctx.glitchIntensity = intensity;
    for (int32_t tv = 0; tv < 300; ++tv) {
      PixelState s = At(20, 10, 0.7f, 0.3f, 0.1f);
      s.t = float(tv);
      const PixelState before = s;
      kova::ApplyGlitchEvents<kova::Kernel8>(ctx, s);
      const bool same = std::memcmp(&s.R, &before.R, 3 * sizeof(float)) == 0;
      const int32_t k = 60 * tv;
      const bool runs = intensity == 100.0 && kova::HashNoise(k, 0, 999) < 0.3f;
      if (!runs) {
        EXPECT_TRUE(same) << intensity << " " << tv;
        continue;
      }
      ++events;
      const float v = kova::HashNoise(k, 1, 888);
      if (v >= 0.7f && v < 0.85f && kova::HashNoise(k, 4, 111) < 0.5f) {
        ++greys;
        EXPECT_EQ(s.R, s.G) << tv;
        EXPECT_EQ(s.G, s.B) << tv;
      }
    }
  }
  EXPECT_GT(events, 30);
  EXPECT_GT(greys, 0);
}

// Phosphor types 2 to 5 over a whole 64×36 frame at stage level, with colours
// in and out of 0..1 and glitch events at full intensity running before them:
// every pixel leaves in the phosphor's exact ratios of Y = L601 —
// P31 (0.15, 1.1, 0.2), P4 (1, 1, 1), amber (1, 0.75, 0.1), white P4 (0.95, 1, 1.05).
TEST(FinalComposition, PhosphorTypesTwoToFiveMakeTheFrameMonochrome) {
  kova::SetSamplerEdgeMode(kova::kEdgeOpaqueBlack);
  struct Case {
    int32_t type;
    float r, g, b;  // multiples of Y
  } cases[] = {{2, 0.15f, 1.1f, 0.2f}, {3, 1.0f, 1.0f, 1.0f}, {4, 1.0f, 0.75f, 0.1f}, {5, 0.95f, 1.0f, 1.05f}};
  for (const Case& c : cases) {
    kova::KOVARenderContext ctx = Frame(64, 36);
    ctx.phosphorType = c.type;
    ctx.glitchIntensity = 100.0;
    ctx.signalLoss = 100.0;
    for (int32_t tv : {0, 3, 7}) {
      ctx.timeValue = tv;
      for (int32_t y = 0; y < 36; ++y)
        for (int32_t x = 0; x < 64; ++x) {
          PixelState s = At(x, y, float((x * 7 + y) % 13) / 6.0f - 0.5f, float((x + y * 5) % 11) / 5.0f - 0.4f,
                            float((x * 3 + y * 2) % 9) / 4.0f - 0.6f);
          s.t = float(tv);
          kova::StageFinalComposition(ctx, s);
          if (c.type == 3) {
            ASSERT_EQ(s.R, s.G) << x << " " << y;
            ASSERT_EQ(s.G, s.B) << x << " " << y;
            continue;
          }
          // Y is the channel whose multiple is 1 (G for P31 taken as G/1.1).
          const float Y = c.type == 2 ? s.G / 1.1f : (c.type == 4 ? s.R : s.G);
          ASSERT_NEAR(s.R, c.r * Y, 1e-6f) << c.type << " " << x << " " << y;
          ASSERT_NEAR(s.G, c.g * Y, 1e-6f) << c.type << " " << x << " " << y;
          ASSERT_NEAR(s.B, c.b * Y, 1e-6f) << c.type << " " << x << " " << y;
        }
    }
  }
}

// Types 1 and 6 keep the colour; the stage group keeps it too with every
// control off (mid-frame, away from the shaded edges).
TEST(FinalComposition, NeutralControlsAndStandardPhosphorsKeepTheColour) {
  for (int32_t type : {1, 6}) {
    kova::KOVARenderContext ctx = Frame(64, 36);
    ctx.phosphorType = type;
    PixelState s = At(30, 10, 0.7f, 0.2f, 0.45f);
    kova::StageFinalComposition(ctx, s);
    EXPECT_EQ(s.R, 0.7f);
    EXPECT_EQ(s.G, 0.2f);
    EXPECT_EQ(s.B, 0.45f);
  }
}

// The 16-bit kernel's gain: glass speckle and glints vanish with gain 0 (a
// pixel outside the tube) and equal the 8-bit amounts with gain 1.
TEST(FinalComposition, SpeckleAndGlintsScaleWithTheirGain) {
  kova::KOVARenderContext ctx = Frame(64, 36);
  ctx.glassDirt = 80.0;
  ctx.glassScratches = 50.0;
  int speckled = 0;
  for (int32_t x = 0; x < 64; ++x) {
    PixelState off = At(x, 5, 0.5f, 0.5f, 0.5f), on = off;
    kova::ApplyGlassSpeckle<kova::Kernel16>(ctx, off, 0.0f);
    kova::AddScratchGlints<kova::Kernel16>(ctx, off, 0.0f);
    EXPECT_EQ(off.R, 0.5f);
    EXPECT_EQ(off.B, 0.5f);
    kova::ApplyGlassSpeckle<kova::Kernel16>(ctx, on, 1.0f);
    // n > 0.5: a = 0.8·(n − 0.5)·2, k = 1 − 0.8a, s = 0.5·a·3; R = k·0.5 + 0.9 s.
    const float n = kova::HashNoise(x, 5, 1234);
    if (n > 0.5f) {
      ++speckled;
      const float a = 0.8f * (n - 0.5f) * 2.0f;
      EXPECT_NEAR(on.R, (1.0f - 0.8f * a) * 0.5f + 0.9f * (0.5f * a * 3.0f), 1e-6f) << x;
    } else {
      EXPECT_EQ(on.R, 0.5f) << x;
    }
  }
  EXPECT_GT(speckled, 0);
}

// The end of a scratch glint's run of columns: the first column right of x
// whose x / 300 (toward zero) differs. Worked by hand: 0 and 299 run to 300,
// 300 to 600; -1 and -299 share 0 with 0..299 (to 300); -300 alone has -1 (to
// -299), as do -301 .. -599 (to -299); -600 has -2 (to -599); the last int32
// column's run ends past the int32 range.
TEST(FinalComposition, ScratchGlintRunEndsWhereTheColumnsRunChanges) {
  struct Case {
    int32_t x;
    int64_t end;
  };
  const Case cases[] = {{0, 300},     {299, 300},   {300, 600},   {-1, 300},      {-299, 300},
                        {-300, -299}, {-301, -299}, {-599, -299}, {-600, -599},
                        {2147483647, 2147483700LL}};
  for (const Case& c : cases) EXPECT_EQ(kova::ScratchGlintRunEnd(c.x), c.end) << "column " << c.x;
}

}  // namespace

// The screen mask: its coverage at points worked by hand, with and without the
// five HQ taps, for the rectangle (a super-ellipse of exponent 4) and the
// circle; the alpha it writes at either full scale; and over a whole frame of
// pixel states, alpha 0 wherever the radius is beyond the soft edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/support/DefaultPixelState.h"
#include "engine/kernels/PixelEntry.h"
#include "engine/kernels/PixelOutput.h"
#include "engine/formats/Quantize.h"
#include "engine/stages/ScreenMask.h"

namespace {

using kova::KOVARenderContext;
using kova::PixelState;

KOVARenderContext Masked(int32_t shape, double scale, double softness, bool hq = false) {
  KOVARenderContext ctx{};
  ctx.width = 40;  // one pixel = 0.05 in screen coordinates
  ctx.height = 40;
  ctx.screenMaskEnabled = true;
  ctx.screenMaskShape = shape;
  ctx.screenMaskScale = scale;
  ctx.screenMaskSoftness = softness;
  ctx.screenMaskHQ = hq;
  ctx.screenMaskMode = 1;
  return ctx;
}

PixelState At(float nx, float ny) {
  PixelState s = kova::test::DefaultPixelState();
  s.nx = nx;
  s.ny = ny;
  s.maskAlpha = 255;
  s.screenMaskCover = 1.0f;
  return s;
}

TEST(ScreenMask, CoverAtPointsByHand) {
  // e = softness/100 × 0.24 + 0.06; cover = 1 − S((ρ − 1)/e); rectangle
  // ρ = ((|a|/s)^4 + (|b|/s)^4)^¼, circle ρ = √(a² + b²)/s. HQ: the mean of the
  // taps at (a, b), (a ± 0.05, b), (a, b ± 0.05).
  struct Case {
    int32_t shape;
    double scale, softness;
    float nx, ny;
    float cover, coverHQ;
  };
  const Case cases[] = {
      {1, 100, 0, 0.5f, 0.5f, 1.0f, 1.0f},               // ρ 0.5946: well inside
      {1, 100, 0, 1.03f, 0.0f, 0.5f, 0.5f},              // ρ 1.03: half way across e = 0.06 (taps symmetric)
      {1, 100, 0, 1.03f, 0.5f, 0.1751998f, 0.3041499f},  // the corner rounds
      {1, 100, 50, 0.9f, 0.9f, 0.6616527f, 0.6403630f},  // e 0.18, ρ 1.0703
      {1, 60, 50, 0.6f, 0.3f, 0.9796268f, -1.0f},        // s 0.6
      {0, 100, 50, 0.9f, 0.9f, 0.6616527f, -1.0f},       // any shape but 2 is the rectangle
      {3, 100, 50, 0.9f, 0.9f, 0.6616527f, -1.0f},
      {2, 100, 0, 0.609f, 0.812f, 0.84375f, 0.6004889f},  // ρ 1.015: S(0.25) = 0.15625
      {2, 60, 50, 0.5f, 0.4f, 0.6860339f, -1.0f},         // s 0.6, ρ 1.0672
      {2, 250, 0, 1.4f, 0.45f, 1.0f, -1.0f},              // scale held at 1.5: ρ 0.9803
      {2, 100, 300, 1.2f, 0.0f, 0.2592593f, -1.0f},       // softness held at 100: e 0.3, 1 − S(2/3)
  };
  for (const Case& c : cases) {
    for (bool hq : {false, true}) {
      if (hq && c.coverHQ < 0.0f) continue;
      const KOVARenderContext ctx = Masked(c.shape, c.scale, c.softness, hq);
      PixelState s = At(c.nx, c.ny);
      kova::ApplyScreenMask(ctx, s, kova::kFull8);
      const float expected = hq ? c.coverHQ : c.cover;
      EXPECT_NEAR(s.screenMaskCover, expected, 1e-4f) << c.shape << " " << c.nx << "," << c.ny << " hq " << hq;
      EXPECT_NEAR(float(s.maskAlpha), expected * 255.0f, 0.501f) << c.shape << " " << c.nx << " hq " << hq;
    }
  }
}

TEST(ScreenMask, AlphaOnlyInTransparentOutsideAtTheCallersScale) {
  struct Case {
    int32_t mode, full;
    float nx;
    int32_t alpha;
  };
  const Case cases[] = {
      {1, kova::kFull8, 1.015f, 215},    // cover 0.84375: int(215.16 + 0.5)
      {1, kova::kFull8, 0.2f, 255},      // cover 1
      {1, kova::kFull8, 1.5f, 0},        // outside
      {1, kova::kFull16, 1.015f, 27648}, // int(27648 + 0.5)
      {1, kova::kFull16, 0.2f, 32768},
      {2, kova::kFull8, 1.015f, 255},    // Black Outside: the colour alone is masked
      {2, kova::kFull16, 1.5f, 32768},
  };
  for (const Case& c : cases) {
    KOVARenderContext ctx = Masked(1, 100, 0);
    ctx.screenMaskMode = c.mode;
    PixelState s = At(c.nx, 0.0f);
    s.maskAlpha = 7;  // whatever came before is replaced
    kova::ApplyScreenMask(ctx, s, c.full);
    EXPECT_EQ(s.maskAlpha, c.alpha) << c.mode << " " << c.full << " " << c.nx;
    EXPECT_LT(s.screenMaskCover, c.nx > 1.0f ? 0.85f : 1.01f);  // the cover is kept in both modes
  }
  KOVARenderContext off = Masked(1, 100, 0);
  off.screenMaskEnabled = false;
  PixelState s = At(1.5f, 0.0f);
  s.maskAlpha = 7;
  s.screenMaskCover = 0.25f;
  kova::ApplyScreenMask(off, s, kova::kFull16);
  EXPECT_EQ(s.screenMaskCover, 1.0f);
  EXPECT_EQ(s.maskAlpha, kova::kFull16);
  EXPECT_EQ(kova::ScreenMaskAlpha(1.2f, kova::kFull8), 255);  // limited to full scale
}

TEST(ScreenMask, TransparentOutsideFrameIsClearBeyondTheSoftEdge) {
  // Every pixel of a 64 × 48 frame, opaque centre sample, through the alpha
  // decision. Single tap: alpha 0 wherever ρ ≥ 1 + e. With the HQ taps one pixel
  // apart, wherever ρ ≥ 1 + e + one pixel / s (no tap reaches inside the edge).
  for (int32_t shape : {1, 2}) {
    for (bool hq : {false, true}) {
      KOVARenderContext ctx = Masked(shape, 80, 25, hq);
      ctx.width = 64;
      ctx.height = 48;
      const double s = 0.8, e = 0.25 * 0.24 + 0.06;
      const double reach = hq ? (2.0 / 48.0) / s : 0.0;
      int32_t clear = 0, opaque = 0, partial = 0;
      for (int32_t y = 0; y < ctx.height; ++y) {
        for (int32_t x = 0; x < ctx.width; ++x) {
          PixelState p = kova::test::DefaultPixelState();
          kova::BeginPixel(ctx, x, y, kova::kFull8, p);
          p.centerSample.a = 1.0f;
          p.R = p.G = p.B = 0.5f;
          kova::ApplyScreenMask(ctx, p, kova::kFull8);
          kova::DecideAlpha(false, kova::kFull8, p);
          const double a = std::fabs(p.nx) / s, b = std::fabs(p.ny) / s;
          const double rho = shape == 2 ? std::sqrt(a * a + b * b) : std::pow(a * a * a * a + b * b * b * b, 0.25);
          if (rho >= 1.0 + e + reach) {
            EXPECT_EQ(p.outAlpha, 0) << x << "," << y << " hq " << hq;
          }
          clear += p.outAlpha == 0;
          opaque += p.outAlpha == 255;
          partial += p.outAlpha > 0 && p.outAlpha < 255;
        }
      }
      EXPECT_GT(clear, 0);
      EXPECT_GT(opaque, 0);
      EXPECT_GT(partial, 0);
    }
  }
}

}  // namespace

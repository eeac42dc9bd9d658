// The screen mask's span form against the one-pixel form: rectangle and
// ellipse, with and without the HQ taps, both alpha modes, over partial and
// full spans whose screen positions include the centre, the corners, far
// outside and values that are not finite: the same coverage bits and alpha.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/PixelSpans.h"
#include "engine/kernels/PixelState.h"
#include "engine/kernels/ScreenMaskSpan.h"
#include "engine/stages/ScreenMask.h"

namespace kova {
namespace screen_mask_span_test {
namespace {

PixelState MaskStateFor(int32_t i) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  constexpr float kPlaces[][2] = {{0.0f, 0.0f},  {0.93f, 0.4f},  {-1.0f, 1.0f}, {0.999f, -0.999f}, {3.0f, 0.1f},
                                  {-0.0f, 0.7f}, {0.5f, -0.95f}, {1e-20f, 2.0f}, {0.3f, 0.3f}};
  PixelState s{};
  if (i % 11 == 9) {
    s.nx = nan;
    s.ny = 0.2f;
  } else if (i % 11 == 10) {
    s.nx = 0.1f;
    s.ny = -inf;
  } else {
    s.nx = kPlaces[i % 11][0];
    s.ny = kPlaces[i % 11][1];
  }
  s.screenMaskCover = -7.0f;  // overwritten by both forms
  s.maskAlpha = -7;
  return s;
}

TEST(ScreenMaskSpan, GivesTheOnePixelFormsCoverAndAlpha) {
  for (int shape : {1, 2})
    for (bool hq : {false, true})
      for (int mode : {0, 1})
        for (double scale : {100.0, 37.0}) {
          KOVARenderContext ctx{};
          ctx.width = 320;
          ctx.height = 180;
          ctx.screenMaskEnabled = true;
          ctx.screenMaskShape = shape;
          ctx.screenMaskHQ = hq;
          ctx.screenMaskMode = mode;
          ctx.screenMaskScale = scale;
          ctx.screenMaskSoftness = 40.0;
          for (int32_t n : {1, 5, kPixelSpanWidth}) {
            PixelState span[kPixelSpanWidth], alone[kPixelSpanWidth];
            for (int32_t i = 0; i < n; ++i) span[i] = alone[i] = MaskStateFor(i + n);
            ScreenMaskOverSpan(ctx, span, n, 255);
            for (int32_t i = 0; i < n; ++i) {
              ApplyScreenMask(ctx, alone[i], 255);
              EXPECT_EQ(std::bit_cast<uint32_t>(span[i].screenMaskCover),
                        std::bit_cast<uint32_t>(alone[i].screenMaskCover))
                  << "shape " << shape << " hq " << hq << " n " << n << " pixel " << i;
              EXPECT_EQ(span[i].maskAlpha, alone[i].maskAlpha) << "shape " << shape << " n " << n << " pixel " << i;
            }
          }
        }
}

// Around where the span form stops taking the powers (bases of 0.8, the
// radius there at most 0.952, inside the soft edge): every place still has the
// one-pixel form's coverage, which is exactly 1 until the radius reaches 1.
TEST(ScreenMaskSpan, PlacesAroundTheInnerShortcutKeepTheOnePixelFormsCover) {
  for (bool hq : {false, true}) {
    KOVARenderContext ctx{};
    ctx.width = 320;
    ctx.height = 180;
    ctx.screenMaskEnabled = true;
    ctx.screenMaskShape = 1;
    ctx.screenMaskHQ = hq;
    ctx.screenMaskMode = 1;
    ctx.screenMaskScale = 100.0;  // s = 1: the bases are |nx| and |ny|
    ctx.screenMaskSoftness = 0.0;
    for (float ny : {0.0f, 0.5f, 0.79f, 0.8f, 0.81f, 0.84f, 0.9f}) {
      PixelState span[kPixelSpanWidth], alone[kPixelSpanWidth];
      for (int32_t i = 0; i < kPixelSpanWidth; ++i) {
        span[i] = MaskStateFor(0);
        span[i].nx = 0.76f + 0.0015f * float(i);  // 0.76 .. 0.8545
        span[i].ny = i % 2 ? -ny : ny;
        alone[i] = span[i];
      }
      ScreenMaskOverSpan(ctx, span, kPixelSpanWidth, 255);
      for (int32_t i = 0; i < kPixelSpanWidth; ++i) {
        ApplyScreenMask(ctx, alone[i], 255);
        EXPECT_EQ(std::bit_cast<uint32_t>(span[i].screenMaskCover), std::bit_cast<uint32_t>(alone[i].screenMaskCover))
            << "hq " << hq << " nx " << span[i].nx << " ny " << ny;
        EXPECT_EQ(span[i].maskAlpha, alone[i].maskAlpha) << "nx " << span[i].nx << " ny " << ny;
        // (0.8545⁴ + 0.5⁴)^0.25 = 0.879, 0.886 at the HQ taps a pixel out: under 1,
        // so the whole row at ny 0.5 is inside the edge.
        if (ny <= 0.5f) EXPECT_EQ(span[i].screenMaskCover, 1.0f) << "nx " << span[i].nx;
      }
    }
  }
}

// Off, the mask covers everything: coverage 1 and the full alpha.
TEST(ScreenMaskSpan, OffCoversEverything) {
  KOVARenderContext ctx{};
  ctx.width = 320;
  ctx.height = 180;
  PixelState s[3] = {MaskStateFor(0), MaskStateFor(4), MaskStateFor(9)};
  ScreenMaskOverSpan(ctx, s, 3, 65535);
  for (const PixelState& p : s) {
    EXPECT_EQ(p.screenMaskCover, 1.0f);
    EXPECT_EQ(p.maskAlpha, 65535);
  }
}

}  // namespace
}  // namespace screen_mask_span_test
}  // namespace kova

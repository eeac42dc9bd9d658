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

// Across both lines where the span form stops taking the powers (a plain
// product of 0.999, the radius there 0.99975, and 1.05 (1 + e)^4, the radius
// 1.0123 (1 + e)), along an axis and the diagonal, for the narrowest and the
// widest soft edge (e = 0.06 and 0.30): every place keeps the one-pixel form's
// coverage and alpha, which is exactly 1 up to the radius 1 and exactly 0 from
// 1 + e on.
TEST(ScreenMaskSpan, PlacesAcrossTheShortcutsKeepTheOnePixelFormsCover) {
  const float diagonal = 0.8408964f;  // 2^-0.25: (2 (0.8409 r)^4)^0.25 = r
  for (double softness : {0.0, 100.0})
    for (bool hq : {false, true})
      for (bool onDiagonal : {false, true}) {
        KOVARenderContext ctx{};
        ctx.width = 3200;  // HQ taps 1/1600 apart
        ctx.height = 1800;
        ctx.screenMaskEnabled = true;
        ctx.screenMaskShape = 1;
        ctx.screenMaskHQ = hq;
        ctx.screenMaskMode = 1;
        ctx.screenMaskScale = 100.0;  // s = 1: the bases are |nx| and |ny|
        ctx.screenMaskSoftness = softness;
        const float e = softness > 0.0 ? 0.30f : 0.06f;
        // Radii in spans: 0.996 .. 1.004 finely, then 0.99 (1 + e) .. 1.03 (1 + e).
        for (int32_t part = 0; part < 2; ++part) {
          const float from = part == 0 ? 0.996f : 0.99f * (1.0f + e);
          const float step = part == 0 ? 0.008f / kPixelSpanWidth : 0.04f * (1.0f + e) / kPixelSpanWidth;
          PixelState span[kPixelSpanWidth], alone[kPixelSpanWidth];
          for (int32_t i = 0; i < kPixelSpanWidth; ++i) {
            const float r = from + step * float(i);
            span[i] = MaskStateFor(0);
            span[i].nx = onDiagonal ? r * diagonal : r;
            span[i].ny = onDiagonal ? -r * diagonal : 0.0f;
            alone[i] = span[i];
          }
          ScreenMaskOverSpan(ctx, span, kPixelSpanWidth, 255);
          for (int32_t i = 0; i < kPixelSpanWidth; ++i) {
            ApplyScreenMask(ctx, alone[i], 255);
            const float r = from + step * float(i);
            SCOPED_TRACE(testing::Message() << "e " << e << " hq " << hq << " diagonal " << onDiagonal << " r " << r);
            EXPECT_EQ(std::bit_cast<uint32_t>(span[i].screenMaskCover),
                      std::bit_cast<uint32_t>(alone[i].screenMaskCover));
            EXPECT_EQ(span[i].maskAlpha, alone[i].maskAlpha);
            // A pixel's taps lie within 1/1600 of it.
            if (r < 0.999f) EXPECT_EQ(span[i].screenMaskCover, 1.0f);
            if (r > (1.0f + e) * 1.001f) EXPECT_EQ(span[i].screenMaskCover, 0.0f);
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

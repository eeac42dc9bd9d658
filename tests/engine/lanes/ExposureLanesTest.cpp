// The lane-wide inline exposure against the one-pixel form: partial and full
// spans, pixel positions whose hash inputs wrap (negative, the int32 limits),
// wire seeds that change the third hash input, and colours that are not
// finite or lie outside 0..1 give the bits ApplyInlineExposure<Kernel8> gives.
#include <gtest/gtest.h>

#if KOVA_HAVE_HWY
#include <bit>
#include <cstdint>
#include <limits>

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/kernels/PixelSpans.h"
#include "engine/kernels/PixelState.h"
#include "engine/lanes/ExposureLanes.h"
#include "engine/stages/InlineExposure.h"

namespace kova {
namespace exposure_lanes_test {
namespace {

struct Look {
  double iso, noise, kelvin, ev;
  int32_t seed;
};

PixelState StateFor(int32_t i) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  constexpr float kColours[][3] = {{0.2f, 0.5f, 0.8f}, {0.0f, 1.0f, 0.999f}, {-0.25f, 1.5f, 0.5f},
                                   {nan, 0.3f, 0.3f}, {0.4f, inf, -inf},    {-0.0f, 0.0f, 1e-30f}};
  constexpr int32_t kXs[] = {0, 1, -1, 319, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min(),
                             77, -40000};
  PixelState s{};
  s.px = kXs[i % 8];
  s.py = i * 37 - 200;
  const float* c = kColours[i % 6];
  s.R = c[0];
  s.G = c[1];
  s.B = c[2];
  s.vignetteGain = i % 5 == 4 ? 0.0f : 1.0f - 0.03f * float(i);
  return s;
}

TEST(ExposureLanes, SpansGiveTheOnePixelFormsBitsForEveryLook) {
  const Look looks[] = {{1.0, 0.0, 6500.0, 0.0, 0},
                        {3.5, 40.0, 2500.0, 1.5, 12345},
                        {0.5, 100.0, 9000.0, -2.0, -7},
                        {8.0, 17.0, 4000.0, 0.25, std::numeric_limits<int32_t>::min()}};
  for (const Look& look : looks) {
    KOVARenderContext ctx{};
    ctx.width = 320;
    ctx.height = 180;
    ctx.isoGain = look.iso;
    ctx.sensorNoise = look.noise;
    ctx.wbKelvin = look.kelvin;
    ctx.exposureCompEV = look.ev;
    ctx.wireSeed = look.seed;
    for (int32_t n : {1, 3, 8, 13, kPixelSpanWidth}) {
      PixelState lanes[kPixelSpanWidth], alone[kPixelSpanWidth];
      for (int32_t i = 0; i < n; ++i) lanes[i] = alone[i] = StateFor(i + n);
      InlineExposure8Lanes(ctx, lanes, n);
      for (int32_t i = 0; i < n; ++i) {
        ApplyInlineExposure<Kernel8>(ctx, alone[i]);
        const float got[3] = {lanes[i].R, lanes[i].G, lanes[i].B}, want[3] = {alone[i].R, alone[i].G, alone[i].B};
        for (int32_t c = 0; c < 3; ++c)
          EXPECT_EQ(std::bit_cast<uint32_t>(got[c]), std::bit_cast<uint32_t>(want[c]))
              << "seed " << look.seed << " n " << n << " pixel " << i << " channel " << c;
      }
    }
  }
}

// The sensor noise's draws move the colour: with noise on, a mid grey pixel
// changes and stays in 0..1; with it off the colour is the gains' alone
// (0.5 × 2^1 × 1 = 1 for red, 0.25 × 2 = 0.5 for green, before the tint of
// 6500 K, which is 0).
TEST(ExposureLanes, GainsAloneWithoutNoise) {
  KOVARenderContext ctx{};
  ctx.isoGain = 1.0;
  ctx.sensorNoise = 0.0;
  ctx.wbKelvin = 6500.0;
  ctx.exposureCompEV = 1.0;
  PixelState s[2]{};
  s[0].R = 0.5f;
  s[0].G = 0.25f;
  s[0].B = 0.125f;
  s[0].vignetteGain = 1.0f;
  s[1] = s[0];
  s[1].px = 9;
  InlineExposure8Lanes(ctx, s, 2);
  for (const PixelState& p : s) {
    EXPECT_EQ(p.R, 1.0f);
    EXPECT_EQ(p.G, 0.5f);
    EXPECT_EQ(p.B, 0.25f);
  }
}

}  // namespace
}  // namespace exposure_lanes_test
}  // namespace kova
#endif  // KOVA_HAVE_HWY

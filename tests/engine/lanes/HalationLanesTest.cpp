// The halation in lanes against the one-pixel form (ApplyHalationFromTaps):
// colours and tap signals in and beyond 0..1, negative and NaN, around and far
// from the threshold, under several amounts, thresholds (clamped ones too) and
// radii, over partial and full spans: the same bits in every channel.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/PixelSpans.h"
#include "engine/stages/Halation.h"
#include "tests/support/DefaultPixelState.h"

#if KOVA_HAVE_HWY
#include "engine/lanes/HalationLanes.h"

namespace kova {
namespace halation_lanes_test {
namespace {

TEST(HalationLanes, GiveTheOnePixelFormsBits) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float values[] = {0.0f, 0.55f, 1.0f, 1.6f, -0.3f, nan, 0.62f, 0.9f, 0.48f, 0.7f, 0.75f, 0.2f, 0.66f};
  struct Setting {
    double halation, threshold, radius;
  };
  const Setting settings[] = {{50.0, 62.0, 100.0}, {100.0, 10.0, 5.0}, {20.0, 99.0, 250.0}, {75.0, 45.0, 60.0}};
  for (const Setting& setting : settings)
    for (int32_t n : {1, 11, kPixelSpanWidth}) {
      KOVARenderContext ctx{};
      ctx.halation = setting.halation;
      ctx.halationThreshold = setting.threshold;
      ctx.halationRadius = setting.radius;
      float red[4 * kPixelSpanWidth], green[4 * kPixelSpanWidth], blue[4 * kPixelSpanWidth];
      PixelState lanes[kPixelSpanWidth], alone[kPixelSpanWidth];
      for (int32_t p = 0; p < n; ++p) {
        for (int32_t i = 0; i < 4; ++i) {
          red[4 * p + i] = values[(p + 3 * i) % 13];
          green[4 * p + i] = values[(2 * p + i + 1) % 13];
          blue[4 * p + i] = values[(p * 5 + i + 7) % 13];
        }
        PixelState s = test::DefaultPixelState();
        s.R = values[(p + 6) % 13];
        s.G = values[(p * 3 + 2) % 13];
        s.B = values[(p + 9) % 13];
        lanes[p] = alone[p] = s;
      }
      HalationLanes(HalationTermsOf(ctx), red, green, blue, lanes, n);
      for (int32_t p = 0; p < n; ++p) {
        ApplyHalationFromTaps(ctx, alone[p], [&](int i) {
          return WorkPixel{0.0f, red[4 * p + i], green[4 * p + i], blue[4 * p + i]};
        });
        SCOPED_TRACE(testing::Message() << "halation " << setting.halation << " threshold " << setting.threshold
                                        << " n " << n << " pixel " << p);
        EXPECT_EQ(std::bit_cast<uint32_t>(lanes[p].R), std::bit_cast<uint32_t>(alone[p].R));
        EXPECT_EQ(std::bit_cast<uint32_t>(lanes[p].G), std::bit_cast<uint32_t>(alone[p].G));
        EXPECT_EQ(std::bit_cast<uint32_t>(lanes[p].B), std::bit_cast<uint32_t>(alone[p].B));
      }
    }
}

}  // namespace
}  // namespace halation_lanes_test
}  // namespace kova
#endif  // KOVA_HAVE_HWY

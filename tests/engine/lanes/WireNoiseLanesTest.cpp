// The halation group's wire noise in lanes against the one-pixel form
// (AddWireNoise<Kernel8> with the amount from the colour): pixels whose
// columns and rows reach the int32 edges (the draws' offsets wrap), colours in
// and beyond 0..1, negative and NaN, seeded and not, at two host times, over
// partial and full spans: the same bits in every channel.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/kernels/PixelSpans.h"
#include "engine/stages/WireNoise.h"
#include "tests/support/DefaultPixelState.h"

#if KOVA_HAVE_HWY
#include "engine/lanes/WireNoiseLanes.h"

namespace kova {
namespace wire_noise_lanes_test {
namespace {

TEST(WireNoiseLanes, GiveTheOnePixelFormsBits) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float values[] = {0.0f, 0.25f, 1.0f, 1.4f, -0.2f, nan, 0.6f, 0.002f, 0.5f};
  const int32_t places[] = {0, 17, -3, INT32_MAX, INT32_MIN, 2000, INT32_MAX - 60};
  for (int32_t seed : {0, 11})
    for (int32_t time : {0, 48013})
      for (int32_t n : {1, 6, kPixelSpanWidth}) {
        KOVARenderContext ctx{};
        ctx.wireSeed = seed;
        ctx.timeValue = time;
        const float wn = 0.3f;
        PixelState lanes[kPixelSpanWidth], alone[kPixelSpanWidth];
        for (int32_t i = 0; i < n; ++i) {
          PixelState s = test::DefaultPixelState();
          s.R = values[i % 9];
          s.G = values[(i + 3) % 9];
          s.B = values[(i * 2 + 1) % 9];
          s.px = int32_t(uint32_t(places[i % 7]) + uint32_t(i));  // wrapping past the int32 edge
          s.py = places[(i + 2) % 7];
          lanes[i] = alone[i] = s;
        }
        PictureWireNoise8Lanes(ctx, wn, lanes, n);
        for (int32_t i = 0; i < n; ++i) {
          AddWireNoise<Kernel8>(ctx, alone[i], PictureWireNoiseAmountOf(wn, alone[i].R, alone[i].G, alone[i].B));
          SCOPED_TRACE(testing::Message() << "seed " << seed << " time " << time << " n " << n << " pixel " << i);
          EXPECT_EQ(std::bit_cast<uint32_t>(lanes[i].R), std::bit_cast<uint32_t>(alone[i].R));
          EXPECT_EQ(std::bit_cast<uint32_t>(lanes[i].G), std::bit_cast<uint32_t>(alone[i].G));
          EXPECT_EQ(std::bit_cast<uint32_t>(lanes[i].B), std::bit_cast<uint32_t>(alone[i].B));
        }
      }
}

}  // namespace
}  // namespace wire_noise_lanes_test
}  // namespace kova
#endif  // KOVA_HAVE_HWY

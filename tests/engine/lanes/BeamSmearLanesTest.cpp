// The beam smear's mix in lanes against the one-pixel mix (MixBeamSmear):
// signals and colours in and beyond 0..1, negative and NaN, under beam gains
// that keep k below and at its 0.12 limit, over partial and full spans: the
// same bits in every channel; and one mix worked out by hand.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/PixelSpans.h"
#include "engine/stages/SmearRfBand.h"
#include "tests/support/DefaultPixelState.h"

#if KOVA_HAVE_HWY
#include "engine/lanes/BeamSmearLanes.h"

namespace kova {
namespace beam_smear_lanes_test {
namespace {

TEST(BeamSmearLanes, GiveTheOnePixelMixBits) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float values[] = {0.0f, 0.25f, 1.0f, 1.4f, -0.2f, nan, 0.6f, 0.9f, 0.05f, 0.5f, 0.33f};
  for (double beamGain : {0.0, 1.0, 3.0})
    for (int32_t n : {1, 9, kPixelSpanWidth}) {
      KOVARenderContext ctx{};
      ctx.beamGain = beamGain;
      float red[kPixelSpanWidth], green[kPixelSpanWidth], blue[kPixelSpanWidth];
      PixelState lanes[kPixelSpanWidth], alone[kPixelSpanWidth];
      for (int32_t i = 0; i < n; ++i) {
        red[i] = values[i % 11];
        green[i] = values[(i + 4) % 11];
        blue[i] = values[(i * 3 + 1) % 11];
        PixelState s = test::DefaultPixelState();
        s.R = values[(i + 7) % 11];
        s.G = values[(i * 5 + 2) % 11];
        s.B = values[(i + 1) % 11];
        lanes[i] = alone[i] = s;
      }
      BeamSmearLanes(BeamSmearGain(ctx), red, green, blue, lanes, n);
      for (int32_t i = 0; i < n; ++i) {
        MixBeamSmear(ctx, alone[i], WorkPixel{0.0f, red[i], green[i], blue[i]});
        SCOPED_TRACE(testing::Message() << "beam gain " << beamGain << " n " << n << " pixel " << i);
        EXPECT_EQ(std::bit_cast<uint32_t>(lanes[i].R), std::bit_cast<uint32_t>(alone[i].R));
        EXPECT_EQ(std::bit_cast<uint32_t>(lanes[i].G), std::bit_cast<uint32_t>(alone[i].G));
        EXPECT_EQ(std::bit_cast<uint32_t>(lanes[i].B), std::bit_cast<uint32_t>(alone[i].B));
      }
    }
}

TEST(BeamSmearLanes, MixWorkedOutByHand) {
  // Beam gain 1: gain 0.12; a grey signal 0.5 has L709 0.5, so
  // k = min(0.12, (0.5 × 0.4 + 0.6) × 0.12) = 0.096; 0.096 × 0.5 + 0.904 × 0.25 = 0.274.
  KOVARenderContext ctx{};
  ctx.beamGain = 1.0;
  const float grey[1] = {0.5f};
  PixelState s = test::DefaultPixelState();
  s.R = s.G = s.B = 0.25f;
  BeamSmearLanes(BeamSmearGain(ctx), grey, grey, grey, &s, 1);
  EXPECT_NEAR(s.R, 0.274f, 1e-6f);
  EXPECT_NEAR(s.G, 0.274f, 1e-6f);
  EXPECT_NEAR(s.B, 0.274f, 1e-6f);
}

}  // namespace
}  // namespace beam_smear_lanes_test
}  // namespace kova
#endif  // KOVA_HAVE_HWY

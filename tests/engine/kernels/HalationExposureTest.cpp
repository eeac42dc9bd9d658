// Inline camera exposure, interference bursts and wire noise of the 8-bit kernel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "tests/engine/PictureStageFixture.h"
#include "engine/stages/Halation.h"
#include "engine/stages/InlineExposure.h"
#include "engine/stages/InterferenceBurst.h"
#include "engine/kernels/PixelStages8.h"

namespace {

using kova_test::PictureFrame;

kova::PixelState Coloured(const PictureFrame& f, int32_t x, int32_t y, float r, float g, float b) {
  kova::PixelState s = f.Pixel(x, y, float(x), float(y));
  s.R = r;
  s.G = g;
  s.B = b;
  return s;
}

// iso 2 (or EV +1) doubles every channel before the clamp: 0.3 → 0.6, above 0.5 → 1.
TEST(InlineExposure, GainDoublesAndClips) {
  PictureFrame f(8, 8, 0, 0, 0);
  for (auto [iso, ev] : {std::pair{2.0, 0.0}, std::pair{1.0, 1.0}}) {
    f.ctx.isoGain = iso;
    f.ctx.exposureCompEV = ev;
    kova::PixelState s = Coloured(f, 2, 2, 0.3f, 0.55f, 0.8f);
    kova::ApplyInlineExposure<kova::Kernel8>(f.ctx, s);
    EXPECT_FLOAT_EQ(s.R, 0.6f) << iso << " " << ev;
    EXPECT_EQ(s.G, 1.0f);
    EXPECT_EQ(s.B, 1.0f);
  }
}

// tint = clamp((k − 6500)/2000, −1, 1)·0.06 with k in 2500..8000: R × (1 − tint), B × (1 + tint).
TEST(InlineExposure, WhiteBalance) {
  PictureFrame f(8, 8, 0, 0, 0);
  struct Case {
    double kelvin;
    float tint;
  };
  for (const Case& c : {Case{2000.0, -0.06f}, Case{2500.0, -0.06f}, Case{6500.0, 0.0f}, Case{8000.0, 0.045f},
                        Case{10000.0, 0.045f}}) {
    EXPECT_NEAR(kova::WhiteBalanceTint(c.kelvin), c.tint, 1e-7) << c.kelvin;
    f.ctx.wbKelvin = c.kelvin;
    kova::PixelState s = Coloured(f, 2, 2, 0.5f, 0.5f, 0.5f);
    kova::ApplyInlineExposure<kova::Kernel8>(f.ctx, s);
    EXPECT_NEAR(s.R, 0.5f * (1.0f - c.tint), 1e-7) << c.kelvin;  // 2500 K: 0.53, 8000 K: 0.4775
    EXPECT_EQ(s.G, 0.5f) << c.kelvin;
    EXPECT_NEAR(s.B, 0.5f * (1.0f + c.tint), 1e-7) << c.kelvin;  // 2500 K: 0.47, 8000 K: 0.5225
  }
}

// Outside the tube the vignette gain is 0: black here, plus at most the clamped sensor
// noise (sensor noise 50 at iso 1: n = (1·0.6 + 0.4)·0.5·0.02 = 0.01, so below 0.006).
TEST(InlineExposure, OutsideTheTubeGoesBlack) {
  PictureFrame f(8, 8, 0, 0, 0);
  kova::PixelState s = Coloured(f, 2, 2, 0.9f, 0.7f, 0.5f);
  s.vignetteGain = 0.0f;
  s.insideTube = 0.0f;
  kova::ApplyInlineExposure<kova::Kernel8>(f.ctx, s);
  EXPECT_EQ(s.R, 0.0f);
  EXPECT_EQ(s.G, 0.0f);
  EXPECT_EQ(s.B, 0.0f);
  f.ctx.sensorNoise = 50.0;
  for (int32_t x = 0; x < 8; ++x) {
    kova::PixelState n = Coloured(f, x, 3, 0.9f, 0.7f, 0.5f);
    n.vignetteGain = 0.0f;
    kova::ApplyInlineExposure<kova::Kernel8>(f.ctx, n);
    EXPECT_LE(std::max({n.R, n.G, n.B}), 0.006f) << x;
  }
}

// Every noise control 0 and beam gain 0.8: p = 0.08, a frame bursts when
// H(int(tBase·131), 0, 389) < 0.012, about 1.2 % of the frames.
TEST(InterferenceBurst, BeamGainAloneGivesAboutOnePercentOfTheFrames) {
  PictureFrame f(200, 16, 153, 102, 51);
  f.ctx.beamGain = 0.8;
  const kova::PixelState s0 = f.Pixel(100, 10, 100.0f, 5.0f);
  const float p = kova::InterferenceBurstChance(f.ctx, s0);
  EXPECT_NEAR(p, 0.08f, 1e-7);
  int32_t bursts = 0;
  for (int32_t slot = 0; slot < 20000; ++slot) {
    kova::PixelState s = s0;
    s.tBase = (float(slot) + 0.5f) / 131.0f;
    bursts += kova::IsInterferenceBurstFrame<kova::Kernel8>(f.ctx, s, p) ? 1 : 0;
  }
  EXPECT_NEAR(double(bursts) / 20000.0, 0.012, 0.0015);
}

// Slot 189 is the first burst frame (H(189, 0, 389) < 0.012); slot 188 is not
// (H(188, 0, 389) = 0.1176). At tBase = 189.5/131 = 1.4465649, row 10, tubeY 0, W 200:
// sl = H(10, 131, 29)·0.6 + 0.4 = 0.4098708; fx moves by (|sin(tBase·0.7·2π)|·0.6 +
// 0.4)·sl·(H(10, 73, 7) − 0.5)·200·0.02 = −0.3186247. The flat colour (0.6, 0.4, 0.2)
// (Y 0.437, I 0.1834, Q −0.0198) keeps 1 − (0.4·sl + 0.6) = 0.236 of its chroma and
// Y′ = (1 − (0.45·sl + 0.3))·Y = 0.2252989: RGB (0.2637835, 0.2165475, 0.1694586).
TEST(InterferenceBurst, ABurstFrameDarkensAndBleachesAndMovesTheSamplePosition) {
  PictureFrame f(200, 16, 153, 102, 51);
  f.ctx.beamGain = 0.8;
  auto atSlot = [&](float slot) {
    kova::PixelState s = Coloured(f, 100, 10, 0.6f, 0.4f, 0.2f);
    s.fy = 5.0f;
    s.tBase = (slot + 0.5f) / 131.0f;
    return s;
  };
  const float p = 0.08f;
  kova::PixelState calm = atSlot(188.0f);
  kova::ApplyInterferenceBurst<kova::Kernel8>(f.ctx, calm, p, true);
  EXPECT_EQ(calm.R, 0.6f);
  EXPECT_EQ(calm.G, 0.4f);
  EXPECT_EQ(calm.B, 0.2f);
  EXPECT_EQ(calm.fx, 100.0f);

  kova::PixelState burst = atSlot(189.0f);
  kova::ApplyInterferenceBurst<kova::Kernel8>(f.ctx, burst, p, true);
  EXPECT_NEAR(burst.fx, 100.0f - 0.3186247f, 2e-5);
  EXPECT_NEAR(burst.R, 0.2637835f, 2e-6);
  EXPECT_NEAR(burst.G, 0.2165475f, 2e-6);
  EXPECT_NEAR(burst.B, 0.1694586f, 2e-6);

  // Through the whole group (iso 1, 6500 K, no halation, RF or wire noise) the moved
  // position holds for the later stages.
  kova::PixelState group = atSlot(189.0f);
  kova::StageHalationExposure(f.ctx, group);
  EXPECT_NEAR(group.fx, 100.0f - 0.3186247f, 2e-5);
  EXPECT_LT(group.R + group.G + group.B, 0.75f);
}

// Wire noise draws on the raw host time: two host frames inside one posterised frame
// (same tBase) get different noise. Grey v = 128/255 at (4, 3), wire noise 50:
// n = (3v·0.5/3 + 0.5)·0.5; R = v + (H(4, 3, tv) − 0.5)·n = 0.6676303 at tv 1000 and
// 0.3273849 at tv 1001.
TEST(WireNoise, ChangesWithEveryHostFrameEvenWhenPosterised) {
  PictureFrame f(8, 8, 128, 128, 128);
  f.ctx.beamGain = 0.0;  // no burst frame at tBase 0
  f.ctx.wireNoise = 50.0;
  f.ctx.posterizeFPS = 1.0;
  const float v = 128.0f / 255.0f;
  struct Case {
    int32_t tv;
    float r;
  };
  float tBase = -1.0f;
  for (const Case& c : {Case{1000, 0.6676303f}, Case{1001, 0.3273849f}}) {
    f.ctx.timeValue = c.tv;
    kova::PixelState s = Coloured(f, 4, 3, v, v, v);
    if (tBase >= 0.0f) {
      EXPECT_EQ(s.tBase, tBase);
    }
    tBase = s.tBase;
    kova::StageHalationExposure(f.ctx, s);
    EXPECT_NEAR(s.R, c.r, 2e-6) << c.tv;
  }
}

// Halation lifts a pixel whose surroundings are bright (h 0.5, threshold 0.5, radius
// factor 1; taps 3 px away on a white source); on a black source nothing changes.
TEST(Halation, LiftsBrightSurroundingsOnly) {
  PictureFrame f(64, 16, 255, 255, 255);
  f.ctx.halation = 50.0;
  f.ctx.halationThreshold = 50.0;
  f.ctx.halationRadius = 100.0;
  kova::PixelState s = Coloured(f, 32, 8, 0.5f, 0.5f, 0.5f);
  kova::ApplyHalation<kova::Kernel8>(f.ctx, s);
  // m = (0.5 + 4)/5 = 0.9 per channel, L = 0.9: k = S((0.9 − 0.45)/0.2 → 1)·0.3·(0.63 + 0.3)
  // = 0.279; R = 0.5 + 0.9·0.279·1.1 = 0.77621, G = 0.5 + 0.9·0.279·0.95 = 0.738545,
  // B = 0.5 + 0.9·0.279·0.8 = 0.70088.
  EXPECT_NEAR(s.R, 0.77621f, 2e-6);
  EXPECT_NEAR(s.G, 0.738545f, 2e-6);
  EXPECT_NEAR(s.B, 0.70088f, 2e-6);

  PictureFrame dark(64, 16, 0, 0, 0);
  dark.ctx.halation = 50.0;
  dark.ctx.halationThreshold = 50.0;
  dark.ctx.halationRadius = 100.0;
  kova::PixelState d = Coloured(dark, 32, 8, 0.5f, 0.5f, 0.5f);
  kova::ApplyHalation<kova::Kernel8>(dark.ctx, d);
  EXPECT_EQ(d.R, 0.5f);
}

}  // namespace

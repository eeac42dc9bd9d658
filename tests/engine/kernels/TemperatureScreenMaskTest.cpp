// The group after the phosphor mask: colour temperature and tint, the local
// vignette, the camera shutter per channel, the damper wires and the phosphor
// grain, on a hand-made context and pixel state (the screen mask has a file of
// its own).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "tests/support/DefaultPixelState.h"
#include "engine/stages/CameraShutterChannels.h"
#include "engine/stages/ColourTemperature.h"
#include "engine/stages/DamperWires.h"
#if KOVA_HAVE_HWY
#include "engine/lanes/DamperWiresLanes.h"
#endif
#include "engine/kernels/PixelSpans.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/stages/LocalVignette.h"
#include "engine/stages/PhosphorGrain.h"
#include "engine/kernels/PixelStages8.h"
#include "engine/stages/ShutterRefresh.h"
#include "tests/support/TestImage.h"

namespace temperature_screen_mask_test {
namespace {

using kova::KOVARenderContext;
using kova::PixelState;

KOVARenderContext Context() {
  KOVARenderContext ctx{};
  ctx.width = 16;
  ctx.height = 16;
  ctx.beamGain = 1.0;
  ctx.ctR = ctx.ctG = ctx.ctB = 1.0;
  ctx.tintR = ctx.tintG = ctx.tintB = 1.0;
  ctx.maskPitch = 3.0;
  return ctx;
}

PixelState Grey(float v, float tubeR = 0.0f) {
  PixelState s = kova::test::DefaultPixelState();
  s.R = s.G = s.B = v;
  s.tubeR = tubeR;
  s.tBase = 100.0f;  // a whole multiple of 100 s: the drift sines sit at 0 (within 1.2e-6)
  s.fx = s.fy = 8.0f;
  return s;
}

TEST(ColourTemperature, TemperatureAndTintMultiplyTheChannels) {
  // Flat grey 0.5 at the centre, beam gain 1: each channel × ct × tint, then the
  // centre's desaturation k = 1.0 × 0.04 mixes in 4 % of the luma; no edge shift.
  struct Case {
    double ct[3], tint[3];
    float r, g, b;
  };
  const Case cases[] = {
      {{1, 1, 1}, {1, 1, 1}, 0.5f, 0.5f, 0.5f},
      {{1.06, 1, 0.93}, {1, 1, 1}, 0.5289540f, 0.5001540f, 0.4665540f},   // warm
      {{0.9, 1, 1.12}, {1, 1, 1}, 0.4517481f, 0.4997481f, 0.5573481f},    // cool
      {{1, 1, 1}, {0.8, 1.1, 1.0}, 0.4045800f, 0.5485800f, 0.5005800f},   // tint
      {{0, 1, 1}, {1, 1, 1}, 0.0157480f, 0.4957480f, 0.4957480f},         // no red but its share of the luma
  };
  for (const Case& c : cases) {
    KOVARenderContext ctx = Context();
    ctx.ctR = c.ct[0], ctx.ctG = c.ct[1], ctx.ctB = c.ct[2];
    ctx.tintR = c.tint[0], ctx.tintG = c.tint[1], ctx.tintB = c.tint[2];
    PixelState s = Grey(0.5f);
    kova::ApplyColourTemperature(ctx, s);
    EXPECT_NEAR(s.R, c.r, 1e-5f);
    EXPECT_NEAR(s.G, c.g, 1e-5f);
    EXPECT_NEAR(s.B, c.b, 1e-5f);
  }
}

TEST(ColourTemperature, EdgesShiftTowardsRedWhenWarmAndBlueWhenCoolByAtMostFourPercent) {
  // At the rim (tubeR 1): k = 0.12 and s = min(0.04, (ctB − ctR) × 0.02); red × (1 − s), blue × (1 + s).
  struct Case {
    double ctR, ctB;
    float r, g, b;
  };
  const Case cases[] = {
      {1.06, 0.93, 0.5282320f, 0.5004621f, 0.4684410f},  // warm: s = −0.0026, red up, blue down
      {0.9, 1.12, 0.4532412f, 0.4992442f, 0.5544732f},   // cool: s = +0.0044, blue up, red down
      {0.5, 4.0, 0.2751533f, 0.5066180f, 1.8996827f},    // s would be 0.07: held at 0.04
  };
  for (const Case& c : cases) {
    KOVARenderContext ctx = Context();
    ctx.ctR = c.ctR;
    ctx.ctB = c.ctB;
    PixelState s = Grey(0.5f, 1.0f);
    kova::ApplyColourTemperature(ctx, s);
    EXPECT_NEAR(s.R, c.r, 1e-5f) << c.ctR;
    EXPECT_NEAR(s.G, c.g, 1e-5f) << c.ctR;
    EXPECT_NEAR(s.B, c.b, 1e-5f) << c.ctR;
  }
}

TEST(LocalVignette, DarkensOnlyBeyondSixtyFivePercentAndMostInFlatDarkAreas) {
  KOVARenderContext ctx = Context();
  ctx.vignette = 50.0;
  kova_test::TestImage black(16, 16, 64, 0), white(16, 16, 64, 255), split(16, 16, 64, 255);
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 8; ++x) split.SetPixel<uint8_t>(x, y, 255, 0, 0, 0);
  // v = 1 − (((1 − min(1, g)) × 0.3 + 0.7) × (1 − a) × 0.4 + 0.6) × q × 0.5, q = (r − 0.65)/0.35.
  struct Case {
    kova_test::TestImage* image;
    float tubeR, v;
  };
  const Case cases[] = {
      {&black, 0.6f, 1.0f},     // inside 65 %: nothing
      {&black, 0.65f, 1.0f},
      {&black, 1.0f, 0.5f},     // flat black: g 0, a 0
      {&black, 1.4f, 0.5f},     // the radius counts up to 1
      {&black, 0.825f, 0.75f},  // q 0.5
      {&white, 1.0f, 0.7f},     // flat white: a 1
      {&split, 1.0f, 0.665f},   // left black, right and up/down white: g 3 → 1, a 0.75
  };
  for (const Case& c : cases) {
    ctx.srcWorld = &c.image->world;
    PixelState s = Grey(0.4f, c.tubeR);
    kova::ApplyLocalVignette<kova::Kernel8>(ctx, s);
    EXPECT_NEAR(s.R, 0.4f * c.v, 1e-6f) << c.tubeR;
    EXPECT_NEAR(s.B, 0.4f * c.v, 1e-6f) << c.tubeR;
  }
}

TEST(CameraShutter, EachChannelFollowsItsOwnPhosphorDecay) {
  KOVARenderContext ctx = Context();
  ctx.height = 100;
  PixelState s = Grey(0.5f);
  s.fy = 25.0f;
  kova::ApplyCameraShutter(ctx, s);  // shutter off: nothing
  EXPECT_EQ(s.R, 0.5f);
  EXPECT_EQ(s.B, 0.5f);

  ctx.shutterEnabled = true;
  ctx.shutterType = 1;
  ctx.shutterSpeedMs = 1.0;
  ctx.shutterStrength = 100.0;
  ctx.refreshRate = 1;
  ctx.phosphorDecayR = 0.3, ctx.phosphorDecayG = 2.0, ctx.phosphorDecayB = 8.0;
  for (bool phosphor : {false, true}) {
    ctx.phosphorEnable = phosphor;
    PixelState p = Grey(0.5f);
    p.fy = 25.0f;
    kova::ApplyCameraShutter(ctx, p);
    const float y = 0.25f;  // fy / height
    EXPECT_FLOAT_EQ(p.R, 0.5f * kova::ShutterRefreshFactor(&ctx, y, phosphor ? 0.3f : 0.5f));
    EXPECT_FLOAT_EQ(p.G, 0.5f * kova::ShutterRefreshFactor(&ctx, y, phosphor ? 2.0f : 0.5f));
    EXPECT_FLOAT_EQ(p.B, 0.5f * kova::ShutterRefreshFactor(&ctx, y, phosphor ? 8.0f : 0.5f));
    if (phosphor) {
      EXPECT_NE(p.R, p.B);
    }
  }
}

TEST(DamperWires, OnlyWithTheApertureGrilleAndNeverBelowPointEightyFive) {
  KOVARenderContext ctx = Context();
  ctx.height = 1000;  // wires at rows 330 and 660, w = 1.8
  for (int32_t type : {0, 1, 3}) {
    ctx.maskType = type;
    PixelState s = Grey(0.5f);
    s.fy = 330.0f;
    kova::ApplyDamperWires(ctx, s);
    EXPECT_EQ(s.R, 0.5f) << type;
  }
  ctx.maskType = 2;
  const std::pair<float, float> rows[] = {{330.0f, 0.96f}, {660.0f, 0.96f}, {331.8f, 0.9852848f}, {500.0f, 1.0f}};
  for (auto [fy, f] : rows) {
    PixelState s = Grey(0.5f);
    s.fy = fy;
    kova::ApplyDamperWires(ctx, s);
    EXPECT_NEAR(s.G, 0.5f * f, 1e-6f) << fy;
  }
  for (int32_t h : {1, 2, 3, 50}) {  // small pictures bring both wires together
    ctx.height = h;
    for (float fy = -2.0f; fy < float(h) + 2.0f; fy += 0.05f) {
      PixelState s = Grey(1.0f);
      s.fy = fy;
      kova::ApplyDamperWires(ctx, s);
      EXPECT_GE(s.R, 0.85f) << h << " " << fy;
    }
  }
}

TEST(DamperWires, RowsFarFromBothWiresKeepTheirColourExactlyAndNearOnesStillDim) {
  KOVARenderContext ctx = Context();
  ctx.height = 1000;  // wires at rows 330 and 660, w² = 3.24
  ctx.maskType = 2;
  // 12 rows off a wire the exponent is −144/3.24 = −44.4: the factor is exactly 1.
  for (float fy : {318.0f, 342.0f, 500.0f, 672.0f, 0.0f}) {
    PixelState s = Grey(0.7f);
    s.fy = fy;
    kova::ApplyDamperWires(ctx, s);
    EXPECT_EQ(s.R, 0.7f) << fy;
  }
#if KOVA_HAVE_HWY
  // A span whose pixels all miss but one: that one dims to 0.96 on the wire
  // (and 1 − 0.04 e^(−1/3.24) = 0.9706223 a row off it), the rest stay exactly.
  PixelState span[kova::kPixelSpanWidth];
  for (auto& s : span) {
    s = Grey(0.5f);
    s.fy = 400.0f;
  }
  span[37].fy = 330.0f;
  span[63].fy = 661.0f;
  kova::DamperWiresLanes(ctx, span, kova::kPixelSpanWidth);
  for (int32_t i = 0; i < kova::kPixelSpanWidth; ++i) {
    const float want = i == 37 ? 0.5f * 0.96f : i == 63 ? 0.5f * 0.9706223f : 0.5f;
    if (i == 37 || i == 63)
      EXPECT_NEAR(span[i].B, want, 1e-6f) << i;
    else
      EXPECT_EQ(span[i].B, want) << i;
  }
#endif
}

TEST(PhosphorGrain, HashInputsAreTheCallersAndTheRowParityIsABitTest) {
  // px 3, py 4 (even: × 0.96), PF 0, fx 0, tilt 0: stripe = cos 0 = 1;
  // k = min(0.03, (0.5 × 0.5 + 0.5) × 1 × 0.02 × 0.96) = 0.0144;
  // each channel = 0.5 + (H − 0.5) × k + 0.0072, H(3, 4, 0) = 0.4578900.
  KOVARenderContext ctx = Context();
  ctx.phosphorEnable = true;
  ctx.phosphor = 100.0;
  PixelState s = Grey(0.5f);
  s.px = 3, s.py = 4, s.pf = 0, s.fx = 0.0f, s.fy = 5.0f;

  PixelState a = s;
  kova::ApplyPhosphorGrain<kova::Kernel8>(ctx, a, kova::kPhosphorGrainTaps8);
  EXPECT_NEAR(a.R, 0.5065936f, 1e-6f);
  EXPECT_NEAR(a.G, 0.5100480f, 1e-6f);  // H(8, 1, 0)
  EXPECT_NEAR(a.B, 0.5032797f, 1e-6f);  // H(−4, 6, 0)
  PixelState b = s;
  kova::ApplyPhosphorGrain<kova::Kernel16>(ctx, b, kova::kPhosphorGrainTaps16);
  EXPECT_NEAR(b.R, 0.5065936f, 1e-6f);
  EXPECT_NEAR(b.G, 0.5060346f, 1e-6f);  // H(10, −1, 0)
  EXPECT_NEAR(b.B, 0.5046618f, 1e-6f);  // H(−6, 7, 0)

  ctx.wireSeed = 7;  // the 8-bit hash is seeded, the 16-bit one is not
  PixelState c = s, d = s;
  kova::ApplyPhosphorGrain<kova::Kernel8>(ctx, c, kova::kPhosphorGrainTaps8);
  kova::ApplyPhosphorGrain<kova::Kernel16>(ctx, d, kova::kPhosphorGrainTaps16);
  EXPECT_NEAR(c.R, 0.5096134f, 1e-6f);
  EXPECT_EQ(d.R, b.R);

  // Odd rows, negative ones included, take the full k: 0.015 against 0.0144.
  ctx.wireSeed = 0;
  ctx.phosphor = 0.0;  // k = 0: only the clamp acts
  for (int32_t py : {-3, 5}) {
    PixelState e = s;
    e.py = py;
    e.R = 1.5f;
    kova::ApplyPhosphorGrain<kova::Kernel8>(ctx, e, kova::kPhosphorGrainTaps8);
    EXPECT_EQ(e.R, 1.0f);
  }
  ctx.phosphor = 100.0;
  s.fx = 1.5f;  // maskPitch 3: stripe = cos(π) = −1, so each channel = 0.5 + (H − 0.5) × k − k/2
  for (int32_t py : {-3, 5}) {
    PixelState e = s;
    e.py = py;
    kova::ApplyPhosphorGrain<kova::Kernel8>(ctx, e, kova::kPhosphorGrainTaps8);
    const float h = kova::HashNoise(3, py, 0);
    EXPECT_NEAR(e.R, 0.5f + (h - 0.5f) * 0.015f - 0.0075f, 1e-6f) << py;
  }
  ctx.phosphorEnable = false;  // off: nothing, not even the clamp
  PixelState off = s;
  off.R = 1.5f;
  kova::ApplyPhosphorGrain<kova::Kernel8>(ctx, off, kova::kPhosphorGrainTaps8);
  EXPECT_EQ(off.R, 1.5f);
}

// The span form (lanes on the 8-bit kernel) against the one-pixel form, over
// partial and full spans whose pixels vary in place (columns at the int32 edge,
// where the taps' offsets wrap), row parity (negative rows too), field, stripe
// phase and colour (over-range, negative and NaN channels), seeded and not,
// with the stripe tilted: the same bits in every channel.
TEST(PhosphorGrain, SpanFormGivesTheOnePixelFormsBits) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float colours[][3] = {{0.5f, 0.25f, 0.75f}, {1.2f, -0.1f, 0.0f}, {nan, 0.3f, 1.0f}, {0.0f, 0.0f, 0.0f},
                              {0.999f, 0.6f, 0.01f}};
  const int32_t columns[] = {0, 3, -7, INT32_MAX, INT32_MIN + 2, 1919};
  for (int32_t seed : {0, 7})
    for (double tilt : {0.0, 35.0})
      for (int32_t n : {1, 7, kova::kPixelSpanWidth}) {
        KOVARenderContext ctx = Context();
        ctx.phosphorEnable = true;
        ctx.phosphor = 80.0;
        ctx.wireSeed = seed;
        ctx.glassTilt = tilt;
        PixelState span[kova::kPixelSpanWidth], alone[kova::kPixelSpanWidth];
        for (int32_t i = 0; i < n; ++i) {
          PixelState p = Grey(0.5f);
          const float* c = colours[i % 5];
          p.R = c[0], p.G = c[1], p.B = c[2];
          p.px = int32_t(uint32_t(columns[i % 6]) + uint32_t(i));  // wrapping past the int32 edge
          p.py = (i % 4) - 2;  // -2, -1, 0, 1
          p.pf = i % 3;
          p.fx = 0.37f * float(i) - 3.0f;
          p.fy = 100.25f - 1.5f * float(i);
          span[i] = alone[i] = p;
        }
        kova::PhosphorGrainOverSpan<kova::Kernel8>(ctx, span, n, kova::kPhosphorGrainTaps8);
        for (int32_t i = 0; i < n; ++i) {
          kova::ApplyPhosphorGrain<kova::Kernel8>(ctx, alone[i], kova::kPhosphorGrainTaps8);
          SCOPED_TRACE(testing::Message() << "seed " << seed << " tilt " << tilt << " n " << n << " pixel " << i);
          EXPECT_EQ(std::bit_cast<uint32_t>(span[i].R), std::bit_cast<uint32_t>(alone[i].R));
          EXPECT_EQ(std::bit_cast<uint32_t>(span[i].G), std::bit_cast<uint32_t>(alone[i].G));
          EXPECT_EQ(std::bit_cast<uint32_t>(span[i].B), std::bit_cast<uint32_t>(alone[i].B));
        }
      }
}

}  // namespace
}  // namespace temperature_screen_mask_test

// The sync disturbances and line displacements that move the sample position:
// roll, field shift and field offset, quality jitter, the areas that the tear,
// sync chew and head switching keep to, and the resolution quantise.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "tests/engine/stages/DisplacementFixture.h"
#include "engine/stages/LineDisplacement.h"
#include "engine/stages/SyncDisturbance.h"

namespace {

using kova_test::PlainContext;
using kova_test::RunGroups;
using kova_test::SetSeconds;

// Roll at 60 fields a second, seed 0: x = (|v| × 0.15 + 0.2) × t, k = floor(x), f = x − k;
// z0 = H(k, 77, 611) = 0.948773 and z1 = H(k + 1, 77, 611) = 0.293933 for k = 0;
// s = (z1 − z0)(3 − 2f)f² + z0 − 0.5; fy = fmod((0.015 s + v t) × 50 + fy + half, 50),
// plus 50 when negative, half = 0.5 on odd fields floor(60 t).
TEST(SyncDisturbance, RollPositionsAndWrap) {
  struct Case { const char* what; int32_t hundredths; double speed; float fy; };
  const Case cases[] = {
      // t 1.25, v 0.5: f = 0.34375, s = 0.269835; field 75 is odd:
      // (0.0040475 + 0.625) × 50 + 10 + 0.5 = 41.95238.
      {"one position", 125, 0.5, 41.952377f},
      // t 2.5: f = 0.6875, s = −0.0541875; field 150 even: 72.45937 wraps to 22.45937.
      {"wrapped", 250, 0.5, 22.459366f},
      // v −0.5 at t 1.25: −20.54762 plus 50.
      {"backwards", 125, -0.5, 29.452375f},
      // Speed 0 still wanders, s × 0.015 × 50, and adds the half line of odd fields:
      // t 1.26 (field 75): s = 0.344977, 10 + 0.258733 + 0.5;
      // t 1.27 (field 76): s = 0.343492, 10 + 0.257619.
      {"speed 0, odd field", 126, 0.0, 10.758733f},
      {"speed 0, even field", 127, 0.0, 10.257619f},
  };
  for (const Case& c : cases) {
    kova::KOVARenderContext ctx = PlainContext(100, 50);
    SetSeconds(ctx, c.hundredths);
    ctx.rollEnabled = true;
    ctx.rollSpeed = c.speed;
    EXPECT_NEAR(RunGroups(ctx, 50, 10, 4).fy, c.fy, 1e-4f) << c.what;
  }
  // Any row, any time, any speed: fy stays within 0..Hgt.
  kova::KOVARenderContext ctx = PlainContext(100, 50);
  ctx.rollEnabled = true;
  for (double speed : {-3.7, -0.2, 0.0, 1.3, 9.0})
    for (int32_t tv : {-777, -1, 0, 33, 1234, 99999})
      for (int32_t y : {0, 13, 49}) {
        ctx.rollSpeed = speed;
        SetSeconds(ctx, tv);
        const float fy = RunGroups(ctx, 50, y, 4).fy;
        EXPECT_GE(fy, 0.0f) << speed << " " << tv << " " << y;
        EXPECT_LE(fy, 50.0f) << speed << " " << tv << " " << y;
      }
}

// The roll's remainder of x by the height h = 180: x itself inside ±h, one
// height off just outside, the sign of x kept at ±h and its multiples (the
// remainder is exact, as fmod's always is), NaN for NaN and infinities.
TEST(SyncDisturbance, RollRowRemainderIsTheExactRemainder) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  struct Case { float x, want; };
  const Case cases[] = {
      {10.0f, 10.0f}, {179.75f, 179.75f}, {0.0f, 0.0f}, {-0.0f, -0.0f}, {-10.0f, -10.0f},
      {-179.75f, -179.75f},
      // One height off: 200 − 180, 359.5 − 180, −200 + 180, −359.5 + 180.
      {200.0f, 20.0f}, {359.5f, 179.5f}, {-200.0f, -20.0f}, {-359.5f, -179.5f},
      // 180.00002 (the float after 180) − 180 = 2^−16 (0.0000153), exactly.
      {180.00002f, 0.0000152587890625f},
      // Multiples of h leave a zero of the sign of x.
      {180.0f, 0.0f}, {-180.0f, -0.0f}, {360.0f, 0.0f}, {-360.0f, -0.0f},
      // Farther out: 540.5 − 3 × 180, −1000 + 5 × 180.
      {540.5f, 0.5f}, {-1000.0f, -100.0f},
  };
  for (const Case& c : cases) {
    const float got = kova::RollRowRemainder(c.x, 180.0f);
    EXPECT_EQ(got, c.want) << c.x;
    EXPECT_EQ(std::signbit(got), std::signbit(c.want)) << c.x;
  }
  for (const float x : {nan, inf, -inf}) EXPECT_TRUE(std::isnan(kova::RollRowRemainder(x, 180.0f))) << x;
  // Every float from −2h to 2h in steps of 1/64 (and its neighbours) gives libm's bits.
  for (int32_t i = -180 * 2 * 64; i <= 180 * 2 * 64; ++i) {
    const float x = float(i) / 64.0f;
    for (const float y : {std::nextafter(x, -inf), x, std::nextafter(x, inf)}) {
      const float got = kova::RollRowRemainder(y, 180.0f), want = std::fmod(y, 180.0f);
      ASSERT_EQ(std::memcmp(&got, &want, sizeof got), 0) << y;
    }
  }
}

TEST(SyncDisturbance, FieldShiftMovesRowsApartAndFieldOffsetByField) {
  // The field shift: a = (sin((tBase × 0.1 + tubeY × 0.15) × 2π) × 0.4 + 0.6) × fieldShift,
  // odd rows right, even rows left. At t 0, row 25 (tubeY 0): +0.6 × 2; row 24 (tubeY −0.04):
  // w = sin(−0.006 × 2π) = −0.0376902, a = 1.169848, to the left.
  kova::KOVARenderContext ctx = PlainContext(100, 50);
  ctx.fieldShiftEnabled = true;
  ctx.fieldShift = 2;
  for (auto [row, dx] : {std::pair{25, 1.2f}, std::pair{24, -1.169848f}}) {
    kova::PixelState s = RunGroups(ctx, 50, row, 3);
    kova::FieldShift(ctx, s, s.tBase);
    EXPECT_NEAR(s.fx - s.baseFx, dx, 1e-5f) << row;
  }

  // The field offset moves every row by +0.5 on odd fields floor(60 t) and −0.5 on even
  // ones, before zero too: t −0.01 is field −1 (odd), −0.02 field −2, 0.01 field 0, 0.02
  // field 1. With the shift amount 0 only the offset acts on fy.
  ctx.fieldShift = 0;
  struct Case { int32_t hundredths; float dy; };
  for (const Case& c : {Case{-1, 0.5f}, Case{-2, -0.5f}, Case{1, -0.5f}, Case{2, 0.5f}}) {
    SetSeconds(ctx, c.hundredths);
    for (int32_t row : {10, 11}) {
      const kova::PixelState s = RunGroups(ctx, 50, row, 4);
      EXPECT_NEAR(s.fy - s.baseFy, c.dy, 1e-5f) << c.hundredths << " row " << row;
    }
  }
  // Without the field shift switch the 8-bit kernel has no field offset.
  ctx.fieldShiftEnabled = false;
  SetSeconds(ctx, 2);
  const kova::PixelState s = RunGroups(ctx, 50, 10, 4);
  EXPECT_EQ(s.fy, s.baseFy);
  // The other kernels' form applies it always.
  kova::PixelState f = RunGroups(ctx, 50, 10, 3);
  kova::FieldOffset(f, /*on=*/true);
  EXPECT_NEAR(f.fy - f.baseFy, 0.5f, 1e-5f);
}

TEST(SyncDisturbance, QualityJitterAlwaysOnAndProportionalToQuality) {
  // Row 25 (tubeY 0) at t 0: ((H(25, 0, 5) − 0.5) × 0.3 + sin(0) × 0.7) × q × 100 with
  // H(25, 0, 5) = 0.162484: −0.1012548 × q × 100, q = 0.012 (Low), 0.006 (Medium), 0.003 (High).
  struct Case { int32_t quality; float dx; };
  for (const Case& c : {Case{1, -0.12150574f}, Case{2, -0.06075287f}, Case{3, -0.030376436f}}) {
    kova::KOVARenderContext ctx = PlainContext(100, 50);
    ctx.quality = c.quality;
    // Every other disturbance off: the whole stage moves fx by the quality jitter alone.
    const kova::PixelState s = RunGroups(ctx, 50, 25, 4);
    EXPECT_NEAR(s.fx - s.baseFx, c.dx, 1e-6f) << c.quality;
    EXPECT_EQ(s.fy, s.baseFy) << c.quality;
  }
}

TEST(SyncDisturbance, TearBandsAreAtLeastEightRows) {
  // Density 1000 asks for 50/8001-row bands; a band is at least 8 rows. At tBase 0 with speed
  // 0 and noise 0 a band idx tears when H(idx, 0, 311) < 0.6: bands 0, 2, 3, 4, 6 tear
  // (0.234, 0.537, 0.038, 0.390, 0.040) and bands 1 and 5 do not (0.854, 0.709).
  kova::KOVARenderContext ctx = PlainContext(100, 50);
  ctx.tearEnabled = true;
  ctx.tearStrength = 5;
  ctx.tearDensity = 1000;
  for (int32_t row = 0; row < 50; ++row) {
    kova::PixelState s = RunGroups(ctx, 50, row, 3);
    s.fy = float(row);
    const float before = s.fx;
    kova::SyncTear<kova::Kernel8>(ctx, s);
    const int32_t band = row / 8;
    const bool torn = band != 1 && band != 5;
    EXPECT_EQ(s.fx != before, torn) << "row " << row;
  }
}

TEST(SyncDisturbance, SyncChewOnlyInTheLeftmostWidth) {
  // Width 20 %: columns below 20 of 100 move by (H(py, int(tBase × 83), 777) − 0.5) ×
  // strength/100 × (1 − (px/W)/0.2) × W × 0.02; row 7 at tBase 0: H(7, 0, 777) = 0.833629, so
  // column 10 moves by 0.333629 × 0.5 × 2 and column 20 and beyond not at all.
  kova::KOVARenderContext ctx = PlainContext(100, 50);
  ctx.syncChewStrength = 100;
  ctx.syncChewWidth = 20;
  struct Case { int32_t column; float dx; };
  for (const Case& c : {Case{0, 0.6672573f}, Case{10, 0.33362865f}, Case{20, 0.0f}, Case{60, 0.0f}}) {
    kova::PixelState s = RunGroups(ctx, c.column, 7, 3);
    const float before = s.fx;
    kova::SyncChew<kova::Kernel8>(ctx, s, s.tBase);
    EXPECT_NEAR(s.fx - before, c.dx, 1e-6f) << c.column;
  }
  kova::PixelState s = RunGroups(ctx, 19, 7, 3);
  const float before = s.fx;
  kova::SyncChew<kova::Kernel8>(ctx, s, s.tBase);
  EXPECT_NE(s.fx, before);  // still inside the width
}

TEST(SyncDisturbance, HeadSwitchingOnlyInTheLastRowsOfTheGeometryPosition) {
  // Height 10 (rows): 0 < Hgt − fy < 10, so geometry rows 41..49 of 50 are torn, 40 not.
  kova::KOVARenderContext ctx = PlainContext(100, 50);
  ctx.headSwitchStrength = 100;
  ctx.headSwitchHeight = 10;
  for (int32_t row : {0, 25, 40}) {
    const kova::PixelState s = RunGroups(ctx, 50, row, 2);
    EXPECT_EQ(s.fx, s.baseFx) << row;
    EXPECT_EQ(s.fy, s.baseFy) << row;
  }
  for (int32_t row : {41, 45, 49}) EXPECT_NE(RunGroups(ctx, 50, row, 2).fx, RunGroups(ctx, 50, row, 1).fx) << row;

  // With overscan 100 the geometry halves the picture: output row 49 looks at geometry row
  // 25 × 0.48 + 25 = 37, outside the band, so it is not torn although it is an output row
  // within 10 of the bottom.
  ctx.overscan = 100;
  ctx.breathingScale = 1;
  const kova::PixelState s = RunGroups(ctx, 50, 49, 2);
  EXPECT_NEAR(s.baseFy, 37.0f, 1e-4f);
  EXPECT_EQ(s.fx, s.baseFx);
}

TEST(SyncDisturbance, ResolutionQuantiseSnapsToTheScale) {
  struct Case { double scale; float x, y, qx, qy; };
  const Case cases[] = {
      {4.0, 13.7f, 7.9f, 12.0f, 4.0f},
      {2.5, 13.7f, 7.9f, 12.5f, 7.5f},   // floor(5.48) × 2.5, floor(3.16) × 2.5
      {1.0, -0.5f, 3.0f, -1.0f, 3.0f},
      {0.0, 13.7f, 7.9f, 13.0f, 7.0f},   // divided by max(1, 0): no NaN
      {-3.0, 13.7f, 7.9f, 13.0f, 7.0f},
      {std::nan(""), 13.7f, 7.9f, 13.0f, 7.0f},
  };
  kova::KOVARenderContext ctx = PlainContext();
  ctx.drsEnabled = true;
  for (const Case& c : cases) {
    ctx.drsScale = c.scale;
    kova::PixelState s;
    s.fx = c.x;
    s.fy = c.y;
    kova::ResolutionQuantise(ctx, s);
    EXPECT_EQ(s.fx, c.qx) << c.scale;
    EXPECT_EQ(s.fy, c.qy) << c.scale;
  }
  ctx.drsEnabled = false;
  kova::PixelState s;
  s.fx = 13.7f;
  s.fy = 7.9f;
  kova::ResolutionQuantise(ctx, s);
  EXPECT_EQ(s.fx, 13.7f);
}

TEST(SyncDisturbance, EachSidewaysMoveByHandAtOnePixel) {
  // Pixel (30, 20) of 100 × 50 at t = tBase = 0.5 s (no posterising, PF = timeValue 50):
  // tubeX −0.4, tubeY −0.2, fx 30, fy 20; each step alone on the geometry position.
  using Ctx = kova::KOVARenderContext;
  using State = kova::PixelState;
  struct Case {
    const char* what;
    void (*set)(Ctx&);
    void (*step)(const Ctx&, State&);
    float dx, dy;
  };
  const Case cases[] = {
      // sin(0.5 × 3 + (−0.2) × 3 × 2) × 0.5 × 0.05 × 100 = sin(0.3) × 2.5
      {"chroma warp", [](Ctx& c) { c.bendMode = 7; c.bendAmount = 50; c.bendScale = 2; c.bendSpeed = 3; },
       [](const Ctx& c, State& s) { kova::CircuitBendDisplacement<kova::Kernel8>(c, s); }, 0.7388004f, 0.0f},
      // k = (0.2 × 50 + 5) × 1 = 15, ts = 1.5: w1 = sin(−3 + 7.5) = −0.977530,
      // w2 = sin(15 × 2.3 × (−0.2) − 10.5) = 0.992659; scale 1 has no hash term:
      // (w2 × 0.5 + w1) × 0.5 × 0.1 × 100
      {"sync mash", [](Ctx& c) { c.bendMode = 4; c.bendAmount = 50; c.bendScale = 1; c.bendScramble = 20; c.bendSpeed = 3; },
       [](const Ctx& c, State& s) { kova::CircuitBendDisplacement<kova::Kernel8>(c, s); }, -2.406002f, 0.0f},
      // band = floor((20 + 20) × (−0.2)) = −8; H(−8, int(1.5 × 60), 123) − 0.5 + sin(3 − 80) × 0.5,
      // × 0.5 × 0.2 × 100
      {"analog shred", [](Ctx& c) { c.bendMode = 9; c.bendAmount = 50; c.bendScale = 1; c.bendScramble = 20; c.bendSpeed = 3; },
       [](const Ctx& c, State& s) { kova::CircuitBendDisplacement<kova::Kernel8>(c, s); }, -3.68524f, 0.0f},
      {"invert moves nothing", [](Ctx& c) { c.bendMode = 2; c.bendAmount = 50; },
       [](const Ctx& c, State& s) { kova::CircuitBendDisplacement<kova::Kernel8>(c, s); }, 0.0f, 0.0f},
      // a = 0.5: sin(20 × 0.1 + 0.5 × 20) × 5 + sin(25) × 10
      {"degauss", [](Ctx& c) { c.deGaussState = 50; }, [](const Ctx& c, State& s) { kova::DegaussWobble(c, s); },
       -4.006382f, 0.0f},
      // (sin(0.5 × 3.7 + 2) × 0.5 + sin(0.75)) × 10 × 100 × 0.0005
      {"warp sway", [](Ctx& c) { c.warpStrength = 10; }, [](const Ctx& c, State& s) { kova::WarpSway(c, s); },
       0.17816313f, 0.0f},
      // (H(20, 0, 50) − 0.5) × (50 × 0.0008) × 100 × 0.05, H = 0.375832
      {"sync noise", [](Ctx& c) { c.noise = 50; },
       [](const Ctx& c, State& s) { kova::SyncNoise<kova::Kernel8>(c, s); }, -0.024833638f, 0.0f},
  };
  for (const Case& c : cases) {
    Ctx ctx = PlainContext(100, 50);
    SetSeconds(ctx, 50);
    c.set(ctx);
    State s = RunGroups(ctx, 30, 20, 1);
    c.step(ctx, s);
    EXPECT_NEAR(s.fx - s.baseFx, c.dx, 2e-5f) << c.what;
    EXPECT_NEAR(s.fy - s.baseFy, c.dy, 2e-5f) << c.what;
  }

  // Head-switch band, strength 100, height 10 % (bh 5 rows), row 48: z = 48 − 47.5;
  // n = H(48, int(0.5 × 51), 9) = 0.022980, s = sin((−0.4 × 0.3 + 0.5 × 0.9) × 2π) = 0.876308;
  // ((n − 0.5) × 0.4 + s × 0.6) × exp(−0.25/25) × 1 × 2.
  Ctx ctx = PlainContext(100, 50);
  SetSeconds(ctx, 50);
  ctx.headSwitchStrength = 100;
  ctx.headSwitchHeight = 10;
  State s = RunGroups(ctx, 30, 48, 1);
  kova::HeadSwitchBand<kova::Kernel8>(ctx, s, s.tBase);
  EXPECT_NEAR(s.fx - s.baseFx, 0.6632873f, 2e-5f);

  // RF spikes with noise 100 (p = 0.35), tear 1: row 12 fires (H(12, int(0.5 × 67), 903) < p);
  // pos = H(12, 29, 37) = 0.238751, wd = max(10, 6.5) = 10, g = exp(−(30 − 23.8751)²/100)
  // = 0.687191 (sign +); fx += 0.5 × g; H(12, 35, 29) < 0.3 so also
  // fy += (H(30, 12, 11) × 1.5 + 0.5) × g = 1.2967. Row 0 does not fire.
  ctx = PlainContext(100, 50);
  SetSeconds(ctx, 50);
  ctx.noise = 100;
  ctx.tearStrength = 1;
  s = RunGroups(ctx, 30, 12, 1);
  kova::RfSpikes<kova::Kernel8>(ctx, s, s.tBase);
  EXPECT_NEAR(s.fx - s.baseFx, 0.34359568f, 2e-5f);
  EXPECT_NEAR(s.fy - s.baseFy, 1.2967f, 2e-4f);
  s = RunGroups(ctx, 30, 0, 1);
  kova::RfSpikes<kova::Kernel8>(ctx, s, s.tBase);
  EXPECT_EQ(s.fx, s.baseFx);
  EXPECT_EQ(s.fy, s.baseFy);
}

TEST(SyncDisturbance, LineJitterValueNoiseAndSyncKick) {
  // Jitter 1, frequency 1, row 21 of 50 at tBase 0.53: rows = 50/26 → max(2, ·) = 2,
  // b = 10.5 (j 10, sb = S(0.5) = 0.5); tt = 10 × 0.53 = 5.3 (k 5, st = S(0.3) = 0.216);
  // salted hashes h00 0.129665, h10 0.796222, h01 0.902140, h11 0.231380 give
  // v = −0.0146321; with gL, severity and noise 0 the top term is 0: fx += v × 1 × 2.
  kova::KOVARenderContext ctx = PlainContext(100, 50);
  SetSeconds(ctx, 53);
  ctx.jitter = 1;
  ctx.jitterFreq = 1;
  kova::PixelState s = RunGroups(ctx, 50, 21, 3);
  kova::LineJitter<kova::Kernel8>(ctx, s);
  EXPECT_NEAR(s.fx - s.baseFx, -0.029264212f, 2e-6f);

  // The sync kick with glitch intensity 100 (chance ≥ 0.7, threshold min(0.18, ·) ≥ 0.048):
  // at tBase 0.29 the field k2 = 17 kicks (H(17, 91, 901) below it); at = 0.608869,
  // start 0.396953 × 50 = 19.8477, length 7.64565; amp = 1 × 0.35 (tear off), full weight in
  // the middle columns. Row 10 (above the start): (at − 0.5) × 2 × 0.35 = 0.0762081;
  // row 30: × exp(−(30 − 19.8477)/7.64565) = 0.0201985.
  ctx = PlainContext(100, 50);
  SetSeconds(ctx, 29);
  ctx.jitter = 1;
  ctx.glitchIntensity = 100;
  for (auto [row, dx] : {std::pair{10, 0.07620814f}, std::pair{30, 0.020198522f}}) {
    kova::PixelState k = RunGroups(ctx, 50, row, 3);
    const float before = k.fx;
    kova::SyncKick<kova::Kernel8>(ctx, k);
    EXPECT_NEAR(k.fx - before, dx, 2e-6f) << row;
  }
}

}  // namespace

// The wiring and sync-glitch model: the contact event of a time slot and its
// severity, the glitch event of a field, the wrap of the line jump and the
// vertical bounce, and the tear's edge fade. Hashes worked out by hand with the
// seeded hash (the wire seed folded into the third input).
#include <gtest/gtest.h>

#include "tests/engine/stages/DisplacementFixture.h"
#include "engine/stages/WiringGlitch.h"

namespace {

using kova_test::PlainContext;
using kova_test::RunGroups;

TEST(WiringGlitch, ContactEventOfTheSlotAndItsSeverity) {
  // slot = floor(t × (wSpd × 1.4 + 0.6 + wDrop × 4)); seedKey = int(wSeed × 100000);
  // evtOn when H(slot, 17, seedKey) < min(0.95, wDrop × 0.35 + 0.04 + badWire × 0.2 + gL × 0.08);
  // severity = min(1, (H(slot, 18, seedKey) × 0.75 + 0.25) × evtOn × (badWire × 0.8 + 0.2) + badWire).
  struct Case {
    const char* what;
    int32_t hundredths;
    double strength, dropouts, noise;
    int32_t seed;
    float evtOn, severity;
  };
  const Case cases[] = {
      // All off, speed 50 (rate 2): t 26.75 s is slot 53, where H(53, 17, 0) = 0.0339 lies
      // below the base chance 0.04; with nothing to open the gate there is no event.
      {"all off, slot 53", 2675, 0, 0, 0, 0, 0.0f, 0.0f},
      // Wire noise alone does not open the gate either.
      {"wire noise only", 2675, 0, 0, 100, 0, 0.0f, 0.0f},
      // Strength 50, dropouts 20: badWire 0.5, rate 2.8, chance 0.07 + 0.04 + 0.1 = 0.21.
      // Slot 0: H(0, 17, 0) = 0.10675 fires; (0.16584 × 0.75 + 0.25) × 0.6 + 0.5 = 0.72463.
      {"slot 0 fires", 0, 50, 20, 0, 0, 1.0f, 0.7246261f},
      // Slot 2 (t 0.72): H(2, 17, 0) = 0.81915, no event; the severity is badWire.
      {"slot 2 quiet", 72, 50, 20, 0, 0, 0.0f, 0.5f},
      // Seed 3: seedKey 300 and the seed in the hash; H(2, 17, 300) = 0.12229 fires,
      // (0.66367 × 0.75 + 0.25) × 0.6 + 0.5 = 0.94865.
      {"slot 2 seed 3", 72, 50, 20, 0, 3, 1.0f, 0.9486532f},
  };
  for (const Case& c : cases) {
    kova::KOVARenderContext ctx = PlainContext();
    kova_test::SetSeconds(ctx, c.hundredths);
    ctx.wireSpeed = 50;
    ctx.wireStrength = c.strength;
    ctx.wireDropouts = c.dropouts;
    ctx.wireNoise = c.noise;
    ctx.wireSeed = c.seed;
    const kova::PixelState s = RunGroups(ctx, 30, 20, 3);
    EXPECT_EQ(s.evtOn, c.evtOn) << c.what;
    EXPECT_NEAR(s.wireSeverity, c.severity, 1e-6f) << c.what;
    if (c.severity == 0.0f) {
      EXPECT_EQ(s.glitchEvent, 0) << c.what;
      EXPECT_EQ(s.wireTear, 0.0f) << c.what;  // the displacement did not run
      EXPECT_EQ(s.fx, s.baseFx) << c.what;
    } else {
      EXPECT_NE(s.fx, s.baseFx) << c.what;  // torn
    }
  }
}

TEST(WiringGlitch, GlitchEventOfTheField) {
  // Glitch intensity 100 (gL 1), wiring off: the gate is open through gL; slot 0 fires
  // (H 0.10675 < 0.12) with severity 0.16584 × 0.75 + 0.25) × 0.2 = 0.07488, slot 1
  // (t 0.65) with 0.16403. A field fi = floor(60 t) has an event when
  // (severity × 0.2 + 0.1) × gL > H(fi, 0, 999); then v = H(fi, 1, 888) picks it.
  struct Case { int32_t hundredths, field, event; };
  const Case cases[] = {
      {0, 0, 0},    // H(0, 0, 999) = 0.508: no event
      {2, 1, 4},    // r0 0.060; v 0.7715
      {17, 10, 2},  // r0 0.042; v 0.4607
      {39, 23, 1},  // r0 0.068; v 0.0289
      {49, 29, 5},  // r0 0.022; v 0.9525
      {65, 39, 3},  // r0 0.122 < 0.1328; v 0.6129
  };
  for (const Case& c : cases) {
    kova::KOVARenderContext ctx = PlainContext();
    kova_test::SetSeconds(ctx, c.hundredths);
    ctx.glitchIntensity = 100;
    ctx.wireSpeed = 50;
    const kova::PixelState s = RunGroups(ctx, 30, 20, 3);
    EXPECT_EQ(s.fieldIndex, float(c.field)) << c.hundredths;
    EXPECT_EQ(s.glitchEvent, c.event) << c.hundredths;
    EXPECT_EQ(s.halfLineOffset, (c.field & 1) ? 0.5f : 0.0f) << c.hundredths;
    EXPECT_EQ(s.gL, 1.0f);
  }
}

TEST(WiringGlitch, LineJumpWrapsAcrossTheWidthAndBounceDownTheHeight) {
  kova::KOVARenderContext ctx = PlainContext(100, 50);
  ctx.glitchIntensity = 100;
  ctx.wireSpeed = 50;

  // Event 2 in field 10 (t 0.17): p = H(10, 2, 777) = 0.50013, q = H(10, 9, 222) = 0.52040.
  // The outermost column (px 0, the tear faded to 0), row 10: wv = sin((q × 10 + 5) × 10/50
  // + 0.17 × 10) = −0.56399; fx = fmod(100 × 0.05 × 2 × wv + (p − 0.5) × 100 × 1.3 + 0, 100)
  // = −5.62288, plus 100: 94.37712. Row 10 is far from the jump row H(10, 8, 444) × 50 = 47.34.
  kova_test::SetSeconds(ctx, 17);
  kova::PixelState s = RunGroups(ctx, 0, 10, 3);
  ASSERT_EQ(s.glitchEvent, 2);
  EXPECT_NEAR(s.fx, 94.37712f, 2e-4f);
  EXPECT_NEAR(s.fy, 10.0f, 1e-5f);
  EXPECT_EQ(s.wireTear, 0.0f);
  // Row 45 lies within 0.2 × 50 of 47.34: it jumps by (H(45, 10, 99) − 0.5) × 50 × 0.05 × 1.
  EXPECT_NEAR(RunGroups(ctx, 0, 45, 3).fy, 45.638924f, 1e-4f);
  // Every column ends inside 0..W after the jump (the tear is added afterwards, so this is
  // the jump step alone).
  for (int32_t x = 0; x < 100; x += 3) {
    kova::PixelState p = RunGroups(ctx, x, 10, 2);
    kova::WiringState<kova::Kernel8>(ctx, p);
    kova::WiringTearWave<kova::Kernel8>(ctx, p);
    kova::GlitchLineJump<kova::Kernel8>(ctx, p);
    EXPECT_GE(p.fx, 0.0f) << x;
    EXPECT_LE(p.fx, 100.0f) << x;
  }

  // Event 3 in field 39 (t 0.65): fy += (H(39, 3, 666) − 0.5) × 50 × (1 × 0.2 + 0.1) = 3.02920;
  // row 48 goes to 51.0292 and wraps to 1.0292.
  kova_test::SetSeconds(ctx, 65);
  s = RunGroups(ctx, 30, 48, 3);
  ASSERT_EQ(s.glitchEvent, 3);
  EXPECT_NEAR(s.fy, 1.0291977f, 1e-4f);
  EXPECT_NEAR(RunGroups(ctx, 30, 20, 3).fy, 23.029199f, 1e-4f);  // no wrap needed
}

TEST(WiringGlitch, TearFadesOutAtTheLeftAndRightEdges) {
  // wireTear = Smoothstep(0, 0.1, 1 − |nx|) × tear, added to fx.
  struct Case { float nx, faded; };
  const Case cases[] = {{0.0f, 2.0f}, {0.5f, 2.0f}, {-0.95f, 1.0f}, {0.95f, 1.0f}, {1.0f, 0.0f}};
  for (const Case& c : cases) {
    kova::PixelState s;
    s.nx = c.nx;
    s.fx = 10.0f;
    kova::ApplyWiringTear(s, 2.0f);
    EXPECT_NEAR(s.wireTear, c.faded, 2e-6f) << c.nx;
    EXPECT_NEAR(s.fx, 10.0f + c.faded, 2e-6f) << c.nx;
  }
}

}  // namespace

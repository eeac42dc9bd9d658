// The tube position's turn kept in the pixel's state: a later stage takes the
// kept cosine and sine only while the position is bit for bit the one they
// were taken at and only where the curvature fringe (which keeps them) reached
// the pixel; everywhere else it works the turn out again with libm.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/stages/SignalPath.h"
#include "engine/stages/SourceBlends.h"
#include "engine/stages/TubeTurn.h"
#include "tests/support/DefaultPixelState.h"

namespace tube_turn_test {
namespace {

using kova::PixelState;
using kova::TubeTurn;

// A turn no position has (cos² + sin² far from 1): where a stage gives it
// back, it took the kept one.
constexpr float kPlantedCos = 0.125f, kPlantedSin = 0.375f;

uint32_t Bits(float v) { return std::bit_cast<uint32_t>(v); }

// libm's turn of (x, y), as the stages worked it out before keeping it.
TubeTurn LibmTurn(float x, float y) {
  const float th = std::atan2(y, x);
  return {std::cos(th), std::sin(th)};
}

void ExpectSameBits(const TubeTurn& got, const TubeTurn& want) {
  EXPECT_EQ(Bits(got.c), Bits(want.c));
  EXPECT_EQ(Bits(got.s), Bits(want.s));
}

// A state whose kept turn is the planted one, taken at (keptX, keptY), now at (x, y).
PixelState PlantedAt(float keptX, float keptY, float x, float y) {
  PixelState s = kova::test::DefaultPixelState();
  s.tubeX = x;
  s.tubeY = y;
  s.tubeTurnCos = kPlantedCos;
  s.tubeTurnSin = kPlantedSin;
  s.tubeTurnX = keptX;
  s.tubeTurnY = keptY;
  return s;
}

TEST(TubeTurn, KeptTurnIsTakenOnlyWhereKeptAtTheSamePositionBits) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    float keptX, keptY, x, y;
    bool kept, takesKept;
  };
  const Case cases[] = {
      {"same position", 0.5f, -0.25f, 0.5f, -0.25f, true, true},
      {"same position, nothing kept", 0.5f, -0.25f, 0.5f, -0.25f, false, false},
      {"x one step on", 0.5f, -0.25f, std::nextafter(0.5f, 1.0f), -0.25f, true, false},
      {"y one step on", 0.5f, -0.25f, 0.5f, std::nextafter(-0.25f, 0.0f), true, false},
      // +0 and -0 compare equal but turn by half a circle: atan2(0, -0) = pi.
      {"x's sign of zero", 0.0f, 0.0f, -0.0f, 0.0f, true, false},
      {"y's sign of zero", -1.0f, 0.0f, -1.0f, -0.0f, true, false},
      {"not a number, the same bits", nan, 0.5f, nan, 0.5f, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PixelState s = PlantedAt(c.keptX, c.keptY, c.x, c.y);
    ExpectSameBits(kova::KeptTubeTurnOr(s, c.kept),
                   c.takesKept ? TubeTurn{kPlantedCos, kPlantedSin} : LibmTurn(c.x, c.y));
  }
}

TEST(TubeTurn, WorkedOutTurnIsLibmsWithTheHalfTurnsOfSignedZeros) {
  // cos and sin of atan2: on the axes by hand (atan2(±0, -1) = ±pi in float,
  // 3.14159274; its sine is -8.742278e-8, the float pi's overshoot), else libm's.
  struct Case {
    float x, y, c, s;
  };
  const Case cases[] = {
      {1.0f, 0.0f, 1.0f, 0.0f},
      {0.0f, 0.0f, 1.0f, 0.0f},
      {-1.0f, 0.0f, -1.0f, -8.742278e-8f},
      {-1.0f, -0.0f, -1.0f, 8.742278e-8f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
    const TubeTurn t = kova::TubeTurnAt(c.x, c.y);
    EXPECT_EQ(t.c, c.c);
    EXPECT_FLOAT_EQ(t.s, c.s);
    EXPECT_EQ(std::signbit(t.s), std::signbit(c.s));
  }
  ExpectSameBits(kova::TubeTurnAt(0.6f, -0.8f), LibmTurn(0.6f, -0.8f));
}

// A 320 x 180 context with the tube curved by `curvature`, 10 s in (the
// power-up split at its floor).
kova::KOVARenderContext CurvedContext(double curvature) {
  kova::KOVARenderContext ctx{};
  ctx.width = 320;
  ctx.height = 180;
  ctx.curvature = curvature;
  ctx.beamGain = 1.0;
  return ctx;
}

TEST(TubeTurn, FringeKeepsTheTurnThePowerUpSplitTakesWhereTheFringeReached) {
  // The fringe reaches where the curvature is on and tubeR2 is above 0.2.
  struct Case {
    const char* name;
    double curvature;
    float tubeR2;
    bool splitTakesKept;
  };
  const Case cases[] = {
      {"fringe reached", 40.0, 0.61f, true},
      {"flat tube: no fringe", 0.0, 0.61f, false},
      {"near the centre: no fringe", 40.0, 0.2f, false},
  };
  const float x = 0.6f, y = -0.5f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const kova::KOVARenderContext ctx = CurvedContext(c.curvature);
    PixelState s = kova::test::DefaultPixelState();
    s.tubeX = x;
    s.tubeY = y;
    s.tubeR2 = c.tubeR2;
    // The fringe keeps libm's turn with the position it was taken at.
    kova::CurvatureFringePlaceOf(ctx, s, kova::CurvatureFringeStrength(ctx));
    ExpectSameBits(TubeTurn{s.tubeTurnCos, s.tubeTurnSin}, LibmTurn(x, y));
    EXPECT_EQ(Bits(s.tubeTurnX), Bits(x));
    EXPECT_EQ(Bits(s.tubeTurnY), Bits(y));
    // A planted turn shows whether the split's turn is the kept one (the
    // 8-bit kernel's; the float kernel keeps none, so takes none).
    s.tubeTurnCos = kPlantedCos;
    s.tubeTurnSin = kPlantedSin;
    const TubeTurn want = c.splitTakesKept ? TubeTurn{kPlantedCos, kPlantedSin} : LibmTurn(x, y);
    ExpectSameBits(kova::CurvatureFringeTurnOf<kova::Kernel8>(ctx, s), want);
    ExpectSameBits(kova::CurvatureFringeTurnOf<kova::Kernel8>(kova::CurvatureFringeStrength(ctx), s), want);
    ExpectSameBits(kova::CurvatureFringeTurnOf<kova::KernelFloat>(ctx, s), LibmTurn(x, y));
    // The split along it: zc = z·cos, zs = z·sin.
    kova::PowerUpSplit split;
    kova::PowerUpSplitAlong(want, 2.0f, 0.05f, split);
    EXPECT_EQ(split.zc, 2.0f * want.c);
    EXPECT_EQ(split.zs, 2.0f * want.s);
    EXPECT_EQ(split.a, 0.05f);
  }
}

}  // namespace
}  // namespace tube_turn_test

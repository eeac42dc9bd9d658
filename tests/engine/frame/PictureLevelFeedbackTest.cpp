/*
 * Checks how average picture level feeds back into beam gain, bloom, scan opacity and breathing
 * scale, with the results held at full scale.
 */
#include <gtest/gtest.h>

#include "engine/frame/PictureLevelFeedback.h"

namespace kova {
namespace {

TEST(PictureLevelFeedback, ContextFeedbackInPercent) {
  struct Case { double apl, beamGain, bloom, scanOpacity, breathingScale; };
  // Start: beamGain 2, bloom 95, scan opacity 50 %, breathing strength 40.
  const Case cases[] = {
      {0.0, 2.0, 95.0, 50.0, 1.0},
      {0.5, 1.65, 100.0, 54.0, 1.06},   // bloom 100 clamped
      {1.0, 1.3, 100.0, 58.0, 1.12},    // all-white: gain x 0.65, opacity + 8 points
  };
  for (const Case& c : cases) {
    // The feedback overwrites its own inputs, so a second call on the same context would compound;
    // each case starts afresh.
    KOVARenderContext ctx{};
    ctx.beamGain = 2.0;
    ctx.bloom = 95.0;
    ctx.scanOpacity = 50.0;
    ctx.breathingStr = 40.0;
    ctx.apl = c.apl;
    ApplyPictureLevelFeedback(ctx);
    EXPECT_NEAR(ctx.beamGain, c.beamGain, 1e-12) << c.apl;
    EXPECT_NEAR(ctx.bloom, c.bloom, 1e-12) << c.apl;
    EXPECT_NEAR(ctx.scanOpacity, c.scanOpacity, 1e-12) << c.apl;
    EXPECT_NEAR(ctx.scanOpacityN, c.scanOpacity / 100.0, 1e-12) << c.apl;
    EXPECT_NEAR(ctx.breathingScale, c.breathingScale, 1e-12) << c.apl;
  }
}

TEST(PictureLevelFeedback, OpacityStaysWithinFullScale) {
  KOVARenderContext ctx{};
  ctx.scanOpacity = 97.0;
  ctx.apl = 1.0;
  // 97 + 8 gives 105, capped at 100; the normalised opacity must follow the capped value, not
  // 1.05.
  ApplyPictureLevelFeedback(ctx);
  EXPECT_EQ(ctx.scanOpacity, 100.0);
  EXPECT_EQ(ctx.scanOpacityN, 1.0);
}

}  // namespace
}  // namespace kova

/*
 * Runs the functions that fill a parameter block's derived fields in place and compares the
 * results with numbers worked by hand: picture-level feedback, tube physics and the glitch plan.
 * Two further tests give the same inputs to a render context and to a block, run each side's own
 * derivation and require matching fields, so a change to one side alone shows up here. Blocks
 * start zero-filled, so an input a test does not set is 0. The feedback reads fields it also
 * writes, which makes the number and order of calls matter there.
 */
#include <gtest/gtest.h>

#include "engine/frame/GlitchPlan.h"
#include "engine/frame/TubePhysics.h"
#include "gpu/BlockDerivations.h"

namespace kova {
namespace {

// There is nothing to compare: the test passes when all three calls return without touching the
// null pointer.
TEST(BlockDerivations, NullBlockIsIgnored) {
  ApplyAPLFeedback(nullptr);
  DeriveTubeParamsGPU(nullptr);
  PlanGlitchEvent(nullptr);
}

TEST(BlockDerivations, PictureLevelFeedback) {
  KOVAGPUParams b{};
  // Bloom starts close to its ceiling so that the raise at picture level 0.5 runs into the clamp
  // at 100.
  b.beamGain = 2.0f;
  b.bloom = 95.0f;
  b.scanOpacity = 0.3f;  // replaced: the feedback starts from scanOpacityN
  b.scanOpacityN = 0.5f;
  b.breathingStr = 50.0f;
  b.breathingScale = 1.0f;

  // Picture level 0 is the neutral point, hence the exact comparisons: gain, bloom and breathing
  // keep their values, and scanOpacity still changes from 0.3 to the 0.5 held in scanOpacityN.
  b.apl = 0.0f;
  ApplyAPLFeedback(&b);
  EXPECT_EQ(b.beamGain, 2.0f);
  EXPECT_EQ(b.bloom, 95.0f);
  EXPECT_EQ(b.breathingScale, 1.0f);
  EXPECT_EQ(b.scanOpacity, 0.5f);

  // apl 0.5: gain 2 x 0.825, bloom 100 (clamped), opacity 0.54, breathing 1 + 0.003 x 50 x 0.5.
  b.apl = 0.5f;
  ApplyAPLFeedback(&b);
  EXPECT_FLOAT_EQ(b.beamGain, 1.65f);
  EXPECT_FLOAT_EQ(b.bloom, 100.0f);
  EXPECT_FLOAT_EQ(b.scanOpacity, 0.54f);
  EXPECT_FLOAT_EQ(b.scanOpacityN, 0.54f);
  EXPECT_FLOAT_EQ(b.breathingScale, 1.075f);

  // A second application compounds.
  ApplyAPLFeedback(&b);
  // Gain and opacity build on their last result: 1.65 x 0.825 = 1.36125 and 0.54 + 0.04 = 0.58.
  // Breathing is worked out afresh from breathingStr and the picture level, so it stays at 1.075.
  EXPECT_FLOAT_EQ(b.beamGain, 1.36125f);
  EXPECT_FLOAT_EQ(b.scanOpacityN, 0.58f);
  EXPECT_FLOAT_EQ(b.breathingScale, 1.075f);

  // Even the 0.04 step seen at picture level 0.5 would carry 0.99 past 1, so this reaches the
  // upper limit of the opacity.
  b.scanOpacityN = 0.99f;
  b.apl = 1.0f;
  ApplyAPLFeedback(&b);
  EXPECT_EQ(b.scanOpacity, 1.0f);
}

TEST(BlockDerivations, TubePhysicsFields) {
  KOVAGPUParams b{};
  b.beamGain = 1.6f;
  b.warmupGlow = 40;
  b.halation = 30;
  b.glow = 25;
  b.diffusion = 15;
  b.bloom = 20;
  b.phosphor = 35;
  b.signalLoss = 12;
  b.voltageSagCoupling = 50;
  b.focusBreathing = 10;
  b.tubeAging = 45;
  b.retraceLeakGain = 30;
  b.vBlankLines = 1;
  b.dynamicFocus = 20;
  b.gridBiasDrift = 5;
  DeriveTubeParamsGPU(&b);
  // g = 0.45, warm-up term 4.
  EXPECT_FLOAT_EQ(b.halationThreshold, 49.0f);
  EXPECT_FLOAT_EQ(b.halationRadius, 102.25f);
  EXPECT_FLOAT_EQ(b.beamCurrentLimit, 27.92f);
  EXPECT_FLOAT_EQ(b.psuSag, 32.9f);
  EXPECT_FLOAT_EQ(b.rasterBloom, 18.5f);
  EXPECT_FLOAT_EQ(b.colorTempShift, 28.7f);
  EXPECT_FLOAT_EQ(b.hRetraceLine, 12.16f);
  EXPECT_FLOAT_EQ(b.focusDrift, 17.75f);

  // The block still holds 12.16 from the first call, so a result of 0 also proves that the field
  // is rewritten and not left stale.
  b.vBlankLines = 0.5f;  // exactly 0.5: no retrace line
  DeriveTubeParamsGPU(&b);
  EXPECT_EQ(b.hRetraceLine, 0.0f);
}

TEST(BlockDerivations, TubePhysicsAtBeamGainOneLeavesTheThresholdToHalationAndGlow) {
  KOVAGPUParams b{};
  b.beamGain = 1.0f;
  b.halation = 40;
  b.glow = 20;
  DeriveTubeParamsGPU(&b);
  EXPECT_FLOAT_EQ(b.halationThreshold, 52.0f);  // 62 - 8 - 2
}

// Sets just the five inputs the glitch tests vary. Window and source fields stay 0, so a default
// of 1 found later must have been written by the planner.
KOVAGPUParams GlitchBlock(float intensity, float timeValue, float timeScale, float fps, float refresh) {
  KOVAGPUParams b{};
  b.glitchIntensity = intensity;
  b.timeValue = timeValue;
  b.timeScale = timeScale;
  b.posterizeFPS = fps;
  b.refreshRate = refresh;
  return b;
}

TEST(BlockDerivations, GlitchPlanHandWorked) {
  // Intensity 60, NTSC, 800 / 3000 s: frame 16, covered by the two-frame event of frame 15.
  KOVAGPUParams b = GlitchBlock(60, 800, 2999, 0, 1);
  PlanGlitchEvent(&b);
  EXPECT_EQ(b.glitchFrameIdx, 16.0f);
  EXPECT_EQ(b.glitchHold, 1.0f);
  EXPECT_EQ(b.glitchMode, 2.0f);
  // The window is 0.24 wide (0.2527 - 0.0127) and 0.51 high (0.7322 - 0.0222), in fractions of the
  // frame.
  EXPECT_FLOAT_EQ(b.glitchWinX0, 0.0127328336f);
  EXPECT_FLOAT_EQ(b.glitchWinX1, 0.252732843f);
  EXPECT_FLOAT_EQ(b.glitchWinY0, 0.0222235322f);
  EXPECT_FLOAT_EQ(b.glitchWinY1, 0.73222357f);
  EXPECT_FLOAT_EQ(b.glitchSrcOffX, -0.276427984f);
  EXPECT_FLOAT_EQ(b.glitchSrcOffY, 0.151343137f);
  EXPECT_FLOAT_EQ(b.glitchSrcScaleX, 1.24f);
  EXPECT_FLOAT_EQ(b.glitchSrcScaleY, 1.24f);

  // Intensity 0: every field at its default, frame index 0.
  b = GlitchBlock(0, 800, 2999, 0, 1);
  // Stale values from an earlier event, put there so the zeros expected below show a real reset.
  b.glitchMode = 3;
  b.glitchHold = 2;
  PlanGlitchEvent(&b);
  EXPECT_EQ(b.glitchFrameIdx, 0.0f);
  EXPECT_EQ(b.glitchHold, 0.0f);
  EXPECT_EQ(b.glitchMode, 0.0f);
  EXPECT_EQ(b.glitchWinX1, 1.0f);
  EXPECT_EQ(b.glitchSrcScaleY, 1.0f);
}

TEST(BlockDerivations, GlitchTimeScaleZeroGivesFrameZero) {
  // Intensity is 100 because intensity 0 gives frame 0 by itself; here the zero time scale must be
  // the cause, whatever the time value.
  for (float tv : {0.0f, 1001.0f, 250000.0f}) {
    KOVAGPUParams b = GlitchBlock(100, tv, 0, 0, 1);
    PlanGlitchEvent(&b);
    EXPECT_EQ(b.glitchFrameIdx, 0.0f) << tv;
  }
}

TEST(BlockDerivations, SamePlanFromContextAndBlock) {
  struct Setting { float intensity, fps; int32_t refresh; };
  const Setting settings[] = {{0, 0, 1}, {15, 0, 1}, {60, 0, 2}, {100, 0, 3}, {80, 12, 1}, {45, 24, 2}};
  int events = 0;
  for (const Setting& s : settings) {
    // Steps of 97 give 310 times for each setting, about ten seconds at this time scale. The times
    // are small enough for a float to hold exactly, so converting them for the block loses
    // nothing.
    for (int32_t tv = 0; tv < 30000; tv += 97) {
      KOVARenderContext ctx{};
      ctx.glitchIntensity = s.intensity;
      ctx.timeValue = tv;
      ctx.timeScale = 2999;
      ctx.posterizeFPS = s.fps;
      ctx.refreshRate = s.refresh;
      DeriveGlitchPlan(ctx);
      KOVAGPUParams b = GlitchBlock(s.intensity, float(tv), 2999, s.fps, float(s.refresh));
      PlanGlitchEvent(&b);

      SCOPED_TRACE(testing::Message() << "intensity " << s.intensity << " time " << tv);
      // Equality is exact, without a rounding margin, so both planners must arrive at the same
      // float values. ASSERT ends the test at the first mismatch, and the trace above names its
      // intensity and time.
      ASSERT_EQ(float(ctx.glitchFrameIdx), b.glitchFrameIdx);
      ASSERT_EQ(float(ctx.glitchHold), b.glitchHold);
      ASSERT_EQ(float(ctx.glitchMode), b.glitchMode);
      ASSERT_EQ(ctx.glitchWinX0, b.glitchWinX0);
      ASSERT_EQ(ctx.glitchWinX1, b.glitchWinX1);
      ASSERT_EQ(ctx.glitchWinY0, b.glitchWinY0);
      ASSERT_EQ(ctx.glitchWinY1, b.glitchWinY1);
      ASSERT_EQ(ctx.glitchSrcOffX, b.glitchSrcOffX);
      ASSERT_EQ(ctx.glitchSrcOffY, b.glitchSrcOffY);
      ASSERT_EQ(ctx.glitchSrcScaleX, b.glitchSrcScaleX);
      ASSERT_EQ(ctx.glitchSrcScaleY, b.glitchSrcScaleY);
      events += ctx.glitchHold > 0;
    }
  }
  EXPECT_GT(events, 50);  // the sweep covers many planned events, not only the defaults
}

TEST(BlockDerivations, SameTubePhysicsFromContextAndBlock) {
  KOVARenderContext ctx{};
  KOVAGPUParams b{};
  ctx.beamGain = b.beamGain = 1.25f;
  ctx.halation = b.halation = 70;
  ctx.glow = b.glow = 55;
  ctx.bloom = b.bloom = 35;
  ctx.signalLoss = b.signalLoss = 64;
  ctx.retraceLeakGain = b.retraceLeakGain = 18;
  // Above the 0.5 limit, so the retrace line is compared while it is switched on.
  ctx.vBlankLines = 3;
  b.vBlankLines = 3;
  ctx.warmupGlow = b.warmupGlow = 12;
  ctx.tubeAging = b.tubeAging = 80;
  DeriveTubeParams(ctx);
  DeriveTubeParamsGPU(&b);
  // Context results are brought to float first, and EXPECT_FLOAT_EQ then allows a difference of a
  // few last-place units, unlike the exact glitch comparison.
  EXPECT_FLOAT_EQ(float(ctx.halationThreshold), b.halationThreshold);
  EXPECT_FLOAT_EQ(float(ctx.halationRadius), b.halationRadius);
  EXPECT_FLOAT_EQ(float(ctx.beamCurrentLimit), b.beamCurrentLimit);
  EXPECT_FLOAT_EQ(float(ctx.psuSag), b.psuSag);
  EXPECT_FLOAT_EQ(float(ctx.rasterBloom), b.rasterBloom);
  EXPECT_FLOAT_EQ(float(ctx.colorTempShift), b.colorTempShift);
  EXPECT_FLOAT_EQ(float(ctx.hRetraceLine), b.hRetraceLine);
  EXPECT_FLOAT_EQ(float(ctx.focusDrift), b.focusDrift);
}

}  // namespace
}  // namespace kova

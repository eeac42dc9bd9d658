// Expected plans were worked out with a throwaway single-precision (numpy.float32)
// calculation of the planner's steps.
#include <gtest/gtest.h>

#include <limits>

#include "engine/frame/GlitchPlan.h"

namespace kova {
namespace {

// Rows are filled by position: inputs first, then the expected frame index, hold and mode, then
// window edges, source offset and source scale. A field moved or inserted here shifts the values
// after it in kCases.
struct PlanCase {
  const char* what;
  double intensity;
  // Seconds are timeValue over timeScale + 1, so 300 with 2999 is 0.1 s, frame 6 at 60 Hz, and 900
  // is 0.3 s, frame 15 at 50 Hz.
  int32_t timeValue, timeScale;
  double posterizeFPS;
  int32_t refreshRate;
  // hold counts the frames left, this one included: the event seen at frame 15 with hold 2 has
  // hold 1 at frame 16, its window, offset and scale unchanged. Posterising to 12 steps takes
  // 0.2667 s back to 0.25 s, hence frame 15.
  int32_t frame, hold, mode;
  float x0, x1, y0, y1, offX, offY, scaleX, scaleY;
};

const PlanCase kCases[] = {
    {"intensity 0 keeps the defaults", 0, 300, 2999, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 1},
    {"event starts this frame", 60, 300, 2999, 0, 1, 6, 1, 2,
     0.502228081f, 0.742228091f, 0.0183641315f, 0.72836417f, 0.288764685f, 0.169300273f, 1.24000001f, 1.24000001f},
    {"two-frame event seen one frame later", 60, 800, 2999, 0, 1, 16, 1, 2,
     0.0127328336f, 0.252732843f, 0.0222235322f, 0.73222357f, -0.276427984f, 0.151343137f, 1.24000001f, 1.24000001f},
    {"no event: frame index kept, defaults", 60, 350, 2999, 0, 1, 7, 0, 0, 0, 1, 0, 1, 0, 0, 1, 1},
    {"vertical-wave event, window shifted inside", 60, 7200, 2999, 0, 1, 144, 2, 3,
     0.25999999f, 1, 0, 0.710000038f, 0.186899334f, 0.131532699f, 1.24000001f, 1.5f},
    {"posterised to 12 steps per second", 60, 800, 2999, 12, 1, 15, 2, 2,
     0.0127328336f, 0.252732843f, 0.0222235322f, 0.73222357f, -0.276427984f, 0.151343137f, 1.24000001f, 1.24000001f},
    {"PAL at full intensity, vertical wave", 100, 4750, 2999, 0, 2, 79, 1, 3,
     0.100000024f, 1, 0, 0.850000024f, 0.237802655f, -0.253762752f, 1.39999998f, 1.70000005f},
    {"SECAM refreshes at 50 Hz, window shifted right", 100, 900, 2999, 0, 3, 15, 2, 2,
     0, 0.280000031f, 0, 0.850000024f, -0.34553501f, 0.189178929f, 1.39999998f, 1.39999998f},
};

TEST(GlitchPlan, HandWorkedPlansOnTheContext) {
  for (const PlanCase& c : kCases) {
    // A zeroed context for each row keeps one row's plan from leaking into the next.
    KOVARenderContext ctx{};
    ctx.glitchIntensity = c.intensity;
    ctx.timeValue = c.timeValue;
    ctx.timeScale = c.timeScale;
    ctx.posterizeFPS = c.posterizeFPS;
    ctx.refreshRate = c.refreshRate;
    DeriveGlitchPlan(ctx);
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ctx.glitchFrameIdx, c.frame);
    EXPECT_EQ(ctx.glitchHold, c.hold);
    EXPECT_EQ(ctx.glitchMode, c.mode);
    EXPECT_FLOAT_EQ(ctx.glitchWinX0, c.x0);
    EXPECT_FLOAT_EQ(ctx.glitchWinX1, c.x1);
    EXPECT_FLOAT_EQ(ctx.glitchWinY0, c.y0);
    EXPECT_FLOAT_EQ(ctx.glitchWinY1, c.y1);
    EXPECT_FLOAT_EQ(ctx.glitchSrcOffX, c.offX);
    EXPECT_FLOAT_EQ(ctx.glitchSrcOffY, c.offY);
    EXPECT_FLOAT_EQ(ctx.glitchSrcScaleX, c.scaleX);
    EXPECT_FLOAT_EQ(ctx.glitchSrcScaleY, c.scaleY);
  }
}

// NaN compares false with every number, so it must still end in the empty plan. The frame index is
// 0 too, as at intensity 0, whereas a frame that merely has no event keeps its index.
TEST(GlitchPlan, NanIntensityPlansNothing) {
  const GlitchPlan p = ComputeGlitchPlan({std::numeric_limits<float>::quiet_NaN(), 0.1f, 0.0f, true});
  EXPECT_EQ(p.hold, 0);
  EXPECT_EQ(p.mode, 0);
  EXPECT_EQ(p.frameIndex, 0.0f);
}

}  // namespace
}  // namespace kova

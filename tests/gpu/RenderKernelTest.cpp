// The render kernel's first half: the tube geometry against the CPU's, the
// composite decoder worked by hand, the neutral block reproducing its input, the
// composite and direct paths, and the time effects (roll, posterised time, the
// blue screen's flicker). The first stages run as a whole, through a probe kernel
// that writes their colour, on the C++ stand-in, and the neutral block also on PoCL.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "StoredProgramFixture.h"
#include "engine/base/FloatToInt.h"
#include "engine/frame/KOVARenderContext.h"
#include "engine/stages/TubeGeometry.h"

namespace kova::render {
#include "gpu/kernels/KOVA_KernelSupport.h"
#include "gpu/kernels/KOVA_KernelHelpers.h"
#include "gpu/kernels/KOVA_RenderPixel.h"
#include "gpu/kernels/KOVA_RenderGeometry.h"
#include "gpu/kernels/KOVA_RenderDecode.h"
#include "RenderFirstHalfProbe.h"
}  // namespace kova::render

namespace kova {
namespace {

using test::Buf;
using test::StoredProgramTest;
using test::At;
using test::RGBA;
using test::SetRGBA;
using test::TestFrame;

// The neutral block: no geometry, fit and breathing 1, RGB, opaque black edges,
// every fault off, time 0.
KOVAGPUParams NeutralBlock() {
  KOVAGPUParams p{};
  p.fitScale = 1.0f;
  p.breathingScale = 1.0f;
  p.connType = 4.0f;
  p.signalType = 1.0f;
  p.edgeMode = 2.0f;
  p.quality = 3.0f;
  p.downsampleScale = 1.0f;
  p.refreshRate = 1.0f;
  return p;
}


// A picture with smooth gradients, colour edges and an alpha that varies.
TestFrame Picture(uint32_t w, uint32_t h) {
  TestFrame f(w, h, int(w) + 3, 0.0f);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      const float u = float(x) / float(w), v = float(y) / float(h);
      const float bar = ((x / 8 + y / 6) % 3 == 0) ? 0.35f : 0.0f;
      SetRGBA(f, x, y, 0.1f + 0.6f * u + bar, 0.8f - 0.5f * v, 0.3f + 0.4f * u * v + 0.5f * bar,
              0.25f + 0.5f * v);
    }
  return f;
}

// The first stages on the stand-in, through the probe kernel that writes their colour.
TestFrame RenderStandIn(const TestFrame& src, const KOVAGPUParams& p) {
  TestFrame out(src.w, src.h, int(src.w) + 1, -9.0f);
  render::CpuKovaRenderFirstHalf(src.data.data(), out.data.data(), src.pitch, out.pitch, src.w, src.h, p);
  return out;
}

void ExpectFramesNear(const TestFrame& got, const TestFrame& want, float tol, const char* what) {
  int bad = 0;
  for (uint32_t y = 0; y < want.h; ++y)
    for (uint32_t x = 0; x < want.w; ++x) {
      const RGBA g = At(got, x, y), w = At(want, x, y);
      const bool near = std::fabs(g.r - w.r) <= tol && std::fabs(g.g - w.g) <= tol && std::fabs(g.b - w.b) <= tol &&
                        std::fabs(g.a - w.a) <= tol;
      if (!near && ++bad <= 3)
        ADD_FAILURE() << what << " at (" << x << ", " << y << "): got " << g.r << " " << g.g << " " << g.b << " "
                      << g.a << ", want " << w.r << " " << w.g << " " << w.b << " " << w.a;
    }
  EXPECT_EQ(bad, 0) << what;
}

// ---- geometry

TEST(RenderKernelGeometry, WarpMatchesTheCpuTubeWithoutKeystoneTiltOrRipple) {
  struct Setting {
    float curvature, barrelPin, pincushion, rotation, hLin, vLin, overscan, breathing, fit;
    int shape;
  };
  const Setting settings[] = {
      {0, 0, 0, 0, 0, 0, 0, 1, 1, 1},          {30, 0, 0, 0, 0, 0, 0, 1, 1, 1},
      {60, 40, 0, 0, 0, 0, 0, 1, 0.93f, 2},    {-25, -30, 20, 0, 0, 0, 5, 1, 1, 3},
      {100, 10, 50, 3.5f, 20, -15, 8, 1.02f, 1, 4}, {45, 0, 0, -12, -30, 25, -4, 0.97f, 1.08f, 1},
  };
  for (const Setting& s : settings) {
    KOVARenderContext ctx{};
    ctx.curvature = s.curvature, ctx.barrelPin = s.barrelPin, ctx.pincushion = s.pincushion;
    ctx.rotation = s.rotation, ctx.hLinearity = s.hLin, ctx.vLinearity = s.vLin, ctx.overscan = s.overscan;
    ctx.breathingScale = s.breathing, ctx.fitScale = s.fit, ctx.tubeShape = s.shape, ctx.refreshRate = 1;
    KOVAGPUParams p = NeutralBlock();
    p.curvature = s.curvature, p.barrelPin = s.barrelPin, p.pincushion = s.pincushion, p.rotation = s.rotation;
    p.hLinearity = s.hLin, p.vLinearity = s.vLin, p.overscan = s.overscan, p.breathingScale = s.breathing;
    p.fitScale = s.fit, p.tubeShape = float(s.shape);
    for (int j = -10; j <= 10; ++j)
      for (int i = -10; i <= 10; ++i) {
        const float x = float(i) / 10.0f, y = float(j) / 10.0f;
        float wantX, wantY;
        MapCurvature(ctx, x, y, wantX, wantY);
        const render::float2 got = render::crt_warp(p, render::float2{x, y}, 0.0f);
        ASSERT_NEAR(got.x, wantX, 1e-5f) << "shape " << s.shape << " curvature " << s.curvature << " at " << x << ", " << y;
        ASSERT_NEAR(got.y, wantY, 1e-5f) << "shape " << s.shape << " curvature " << s.curvature << " at " << x << ", " << y;
      }
  }
}

TEST(RenderKernelGeometry, TubeShapeTakesTheIntegerPart) {
  KOVAGPUParams p = NeutralBlock();
  p.curvature = 80.0f;
  p.tubeShape = 2.0f;
  const render::float2 two = render::crt_warp(p, render::float2{0.7f, -0.6f}, 0.0f);
  p.tubeShape = 2.9f;
  const render::float2 nearlyThree = render::crt_warp(p, render::float2{0.7f, -0.6f}, 0.0f);
  p.tubeShape = 3.0f;
  const render::float2 three = render::crt_warp(p, render::float2{0.7f, -0.6f}, 0.0f);
  EXPECT_EQ(nearlyThree.x, two.x);
  EXPECT_EQ(nearlyThree.y, two.y);
  EXPECT_NE(nearlyThree.x, three.x);
}

// Magnetic ripple 100 (m = 1) at the centre (w = 0.5), tBase 0.005 s: at 50 Hz the
// phase is pi/2, nx moves 0.003 x 0.5 x sin = 0.0015 and ny 0.0015 x 0.5 x cos(pi/4)
// = 0.00053033; at 60 Hz the phase is 0.6 pi: 0.0015 x 0.951057 = 0.00142659 and
// 0.00075 x cos(0.3 pi) = 0.00075 x 0.587785 = 0.00044084.
TEST(RenderKernelGeometry, RippleRunsAt50HzForPalAndSecam) {
  const struct {
    float refresh, dx, dy;
  } cases[] = {{1.0f, 0.00142659f, 0.00044084f}, {2.0f, 0.0015f, 0.00053033f}, {3.0f, 0.0015f, 0.00053033f}};
  for (const auto& c : cases) {
    KOVAGPUParams p = NeutralBlock();
    p.magRipple = 100.0f;
    p.refreshRate = c.refresh;
    const render::float2 n = render::crt_warp(p, render::float2{0.0f, 0.0f}, 0.005f);
    EXPECT_NEAR(n.x, c.dx, 2e-7f) << "refresh " << c.refresh;
    EXPECT_NEAR(n.y, c.dy, 2e-7f) << "refresh " << c.refresh;
  }
}

// Modes 4 and 5 act in the blue screen: without a bad wire or a glitch intensity
// the wiggle's amplitude is 0 and the position stays; modes 2 and 3 jump it.
TEST(RenderKernelGeometry, GlitchModesFourAndFiveLeaveThePositionAlone) {
  for (float mode : {2.0f, 3.0f, 4.0f, 5.0f, 4.4f}) {
    KOVAGPUParams p = NeutralBlock();
    p.glitchMode = mode;
    const render::float2 n = render::crt_sync_disturb(p, render::float2{0.3f, -0.2f}, 10, 20, 64, 48, 0.5f, 0.0f);
    const bool moved = n.x != 0.3f || n.y != -0.2f;
    EXPECT_EQ(moved, mode < 3.5f) << "mode " << mode;
  }
}

// ---- the composite decoder

// A flat grey 0.5 (mirrored edges, so the frame is flat everywhere), quality 1,
// width 1920, NTSC, fx = fy = tRaw = 0: omega x step = 6.28318 / 4, so the side taps
// see cos 0 and sin +-1. Weights 1 and e^-0.125 = 0.882497 twice, sum 2.764994.
// I = 2 x 0.5 x 1 / 2.764994 = 0.361664; Q = 2 x 0.5 x 0.882497 (1 - 1) / sum = 0;
// Y = the centre's composite value 0.5.
TEST(RenderKernelComposite, FlatGreyWorkedByHand) {
  TestFrame grey(1920, 2, 1920, 0.5f);
  const render::float4 yiq =
      render::crt_composite_decode(grey.data.data(), grey.pitch, grey.w, grey.h, 0.0f, 0.0f, 0.0f, 0, 1, 1, 3.0f);
  EXPECT_NEAR(yiq.x, 0.5f, 1e-6f);
  EXPECT_NEAR(yiq.y, 0.361664f, 1e-5f);
  EXPECT_NEAR(yiq.z, 0.0f, 1e-5f);
}

// The taps at -period/4, 0 and +period/4 (period 1920 / 227.5): on a grey ramp
// Y(x) = x / 1920 at fx = 100, a throwaway calculation of the three taps gives
// Y 0.0520833, I 0.0230825, Q -0.0298070.
TEST(RenderKernelComposite, QualityOneTapsAQuarterPeriodApart) {
  TestFrame ramp(1920, 2, 1920, 0.0f);
  for (uint32_t y = 0; y < 2; ++y)
    for (uint32_t x = 0; x < 1920; ++x) {
      const float g = float(x) / 1920.0f;
      SetRGBA(ramp, x, y, g, g, g, 1.0f);
    }
  const render::float4 yiq =
      render::crt_composite_decode(ramp.data.data(), ramp.pitch, ramp.w, ramp.h, 100.0f, 0.0f, 0.0f, 0, 1, 1, 2.0f);
  EXPECT_NEAR(yiq.x, 0.0520833f, 1e-6f);
  EXPECT_NEAR(yiq.y, 0.0230825f, 1e-5f);
  EXPECT_NEAR(yiq.z, -0.0298070f, 1e-5f);
}

// ---- whole passes

TEST(RenderKernelPasses, NeutralBlockReproducesTheInput) {
  const TestFrame src = Picture(64, 48);
  ExpectFramesNear(RenderStandIn(src, NeutralBlock()), src, 1e-5f, "neutral block");
}

TEST_F(StoredProgramTest, RenderKernelNeutralBlockReproducesTheInput) {
  std::ifstream in(std::filesystem::path(KOVA_SOURCE_DIR) / "tests" / "gpu" / "RenderFirstHalfProbe.h");
  std::stringstream probe;
  probe << "\n" << in.rdbuf();
  test::StoredOpenCLProgram* withProbe = test::StoredOpenCLProgram::GetWithAppended(probe.str());
  ASSERT_TRUE(withProbe->built()) << withProbe->log();
  TestFrame src = Picture(64, 48);
  TestFrame out(src.w, src.h, int(src.w) + 1, -9.0f);
  const KOVAGPUParams p = NeutralBlock();
  ASSERT_EQ(withProbe->Run("KovaRenderFirstHalf", src.w, src.h, Buf(src.data), Buf(out.data), src.pitch, out.pitch, src.w,
                     src.h, p),
            CL_SUCCESS);
  ExpectFramesNear(out, src, 1e-4f, "neutral block on PoCL");
}

TEST(RenderKernelPasses, RfAndCompositeSignalsTakeTheCompositePath) {
  const TestFrame src = Picture(48, 16);  // alpha 0.25 .. 0.72
  for (float conn : {1.0f, 2.0f})
    for (float type : {1.0f, 2.0f, 3.0f}) {
      KOVAGPUParams p = NeutralBlock();
      p.connType = conn, p.signalType = type;
      const TestFrame out = RenderStandIn(src, p);
      int differs = 0;
      for (uint32_t y = 0; y < src.h; ++y)
        for (uint32_t x = 0; x < src.w; ++x) {
          ASSERT_EQ(At(out, x, y).a, 1.0f) << "connection " << conn << " signal " << type;
          differs += std::fabs(At(out, x, y).r - At(src, x, y).r) > 0.01f;
        }
      EXPECT_GT(differs, 0) << "connection " << conn << " signal " << type << ": the decoder left no trace";
    }
}

// S-Video, RGB, or a Component signal on a composite connection: the source as it
// is, its alpha kept, and neither dot crawl nor (on RGB) scan-velocity modulation.
TEST(RenderKernelPasses, DirectPathKeepsTheSource) {
  const TestFrame src = Picture(48, 16);
  const struct {
    float conn, type;
  } paths[] = {{3.0f, 1.0f}, {4.0f, 2.0f}, {1.0f, 4.0f}, {2.0f, 4.0f}};
  for (const auto& path : paths) {
    KOVAGPUParams p = NeutralBlock();
    p.connType = path.conn, p.signalType = path.type;
    p.dotCrawlStrength = 100.0f, p.dotCrawlFreq = 1.0f, p.dotCrawlSpeed = 1.0f;
    if (path.conn == 4.0f) p.svmStrength = 100.0f;
    ExpectFramesNear(RenderStandIn(src, p), src, 1e-5f, "direct path");
  }
}

// (0.6, 0.4, 0.2): Y 0.437, I 0.1834, Q -0.0198. At 180 degrees I and Q change
// sign: R = 0.437 - 0.956 x 0.1834 + 0.621 x 0.0198 = 0.273966, G = 0.437 + 0.272 x
// 0.1834 - 0.647 x 0.0198 = 0.474074, B = 0.437 + 1.106 x 0.1834 + 1.703 x 0.0198
// = 0.673559.
TEST(RenderKernelPasses, PhaseErrorOf180DegreesNegatesIAndQ) {
  TestFrame src(16, 16, 16, 0.0f);
  for (uint32_t y = 0; y < 16; ++y)
    for (uint32_t x = 0; x < 16; ++x) SetRGBA(src, x, y, 0.6f, 0.4f, 0.2f, 1.0f);
  KOVAGPUParams p = NeutralBlock();
  p.phaseError = 180.0f;
  const TestFrame out = RenderStandIn(src, p);
  const RGBA c = At(out, 5, 7);
  EXPECT_NEAR(c.r, 0.273966f, 1e-4f);
  EXPECT_NEAR(c.g, 0.474074f, 1e-4f);
  EXPECT_NEAR(c.b, 0.673559f, 1e-4f);
}

// Roll 1 at 1001 s: ny gains 500.5, so sv gains 250.25 and wraps to a quarter
// frame: output row y shows source row (y + 8) mod 32. Rows 23 and 24 sit on the
// wrap itself.
TEST(RenderKernelTime, RollWrapsThePicture) {
  TestFrame src(16, 32, 16, 0.0f);
  for (uint32_t y = 0; y < 32; ++y)
    for (uint32_t x = 0; x < 16; ++x) SetRGBA(src, x, y, float(y) / 32.0f, 0.5f, 0.25f, 1.0f);
  KOVAGPUParams p = NeutralBlock();
  p.rollSpeed = 1.0f;
  p.timeValue = 1001.0f, p.timeScale = 1.0f;
  const TestFrame out = RenderStandIn(src, p);
  for (uint32_t y = 0; y < 32; ++y) {
    if (y == 23 || y == 24) continue;
    EXPECT_NEAR(At(out, 7, y).r, float((y + 8) % 32) / 32.0f, 1e-3f) << "row " << y;
    EXPECT_NEAR(At(out, 7, y).g, 0.5f, 1e-5f) << "row " << y;
  }
}

// At 12 frames a second, 1.01 s and 1.07 s share the step 12 / 12: the wave warp,
// driven by the posterised time, stands still; at 1.09 s it has moved. Jitter,
// driven by the raw time, moves within the step.
TEST(RenderKernelTime, PosterisedTimeHoldsTheWaveWarpWithinAStep) {
  const TestFrame src = Picture(64, 32);
  auto render = [&](float timeValue, bool jitter) {
    KOVAGPUParams p = NeutralBlock();
    p.posterizeFPS = 12.0f;
    p.warpStrength = 100.0f, p.warpFreqY = 10.0f, p.warpSpeed = 5.0f;
    if (jitter) p.jitter = 100.0f, p.jitterFreq = 1.0f;
    p.timeValue = timeValue, p.timeScale = 100.0f;
    return RenderStandIn(src, p).data;
  };
  EXPECT_EQ(render(101.0f, false), render(107.0f, false));
  EXPECT_NE(render(107.0f, false), render(109.0f, false));
  EXPECT_NE(render(101.0f, true), render(107.0f, true));
}

// Signal loss 100 at t = 0 and t = 5/18 s (both in wire event 0, whose hash31(0, 0, 0)
// is 0): health 1 - 1 + 0.08 sin(2t) - 0.06 stays below 0.06, so the screen is blue.
// On the middle row (ny = 0) the flicker is 0.75 + 0.2 sin(6.28318 x 0.9 t): 0.75 at
// t = 0, 0.95 at 5/18 s. Snow (the value hash31(x, y, 0)) where hash31(x, y, 0) > 0.82.
TEST(RenderKernelTime, BlueScreenColourFollowsItsFlicker) {
  const TestFrame src = Picture(32, 16);
  const struct {
    float timeValue, timeScale, flicker;
  } times[] = {{0.0f, 0.0f, 0.75f}, {5.0f, 18.0f, 0.95f}};
  for (const auto& t : times) {
    KOVAGPUParams p = NeutralBlock();
    p.blueScreenEnable = 1.0f, p.signalLoss = 100.0f;
    p.timeValue = t.timeValue, p.timeScale = t.timeScale;
    const TestFrame out = RenderStandIn(src, p);
    int blue = 0;
    for (uint32_t x = 0; x < 32; ++x) {
      const RGBA c = At(out, x, 8);
      const float snow = render::hash31(float(x), 8.0f, 0.0f);
      if (snow > 0.82f) {
        EXPECT_NEAR(c.r, snow, 1e-6f) << x;
        EXPECT_NEAR(c.b, snow, 1e-6f) << x;
        continue;
      }
      ++blue;
      EXPECT_NEAR(c.r, 0.02f * t.flicker, 1e-5f) << "t " << t.timeValue << " x " << x;
      EXPECT_NEAR(c.g, 0.05f * t.flicker, 1e-5f) << "t " << t.timeValue << " x " << x;
      EXPECT_NEAR(c.b, 0.78f * t.flicker, 1e-5f) << "t " << t.timeValue << " x " << x;
    }
    EXPECT_GT(blue, 16);
  }
}

}  // namespace
}  // namespace kova

// The 16-bit pixel kernel: alpha and packing (its whole pixel shared with the
// float kernel is in WholePixelDeepTest.cpp), the glitch window with a hand-set plan, the
// glow on a uniform image, fast mode, and the one-rule astigmatic spot.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/support/DefaultPixelState.h"
#include "tests/support/NeutralRenderContext.h"
#include "TestImage.h"
#include "engine/stages/BeamSpot.h"
#include "engine/stages/GlitchWindow.h"
#include "engine/stages/Glow16.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/kernels/PixelOutput.h"
#include "engine/kernels/PixelStages16.h"
#include "engine/formats/Quantize.h"
#include "engine/kernels/RenderPixel16.h"
#include "engine/base/SamplerState.h"
#include "engine/stages/ScreenMask.h"
#include "tests/engine/kernels/Source16Fixture.h"

namespace render_pixel16_test {
namespace {

using kova::KOVARenderContext;
using kova::PixelState;
using kova_test::TestImage;

using kova_test::ContextOver;
using kova_test::Source16;
using kova_test::StateAt;

// ---- alpha and packing

// Effect and editing host × transparent and opaque centre sample × inside and
// outside the tube, with the screen mask off and in Transparent Outside mode.
// Colour (0.5, 1, 1.5): 0.5 packs to int(0.5 × 32768) = 16384; exactly 1 and
// anything above 1 pack to 32768. The Transparent Outside cover is the circle
// at (0.609, 0.812), scale 1, softness 0: e = 0.06, ρ = √(0.609² + 0.812²) =
// 1.015, cover = 1 − S(0.015/0.06) = 1 − S(0.25) = 1 − 0.15625 = 0.84375, alpha
// int(0.84375 × 32768 + 0.5) = int(27648.5) = 27648.
TEST(RenderPixel16, AlphaAndPackingTable) {
  struct Case {
    bool editingHost, opaque, inside, transparentOutside;
    uint16_t a, r, g, b;
  };
  const Case cases[] = {
      {false, true, true, false, 32768, 16384, 32768, 32768},
      {false, true, false, false, 32768, 0, 0, 0},
      {false, false, true, false, 0, 0, 0, 0},
      {false, false, false, false, 0, 0, 0, 0},
      {true, true, true, false, 32768, 16384, 32768, 32768},
      {true, true, false, false, 32768, 0, 0, 0},
      {true, false, true, false, 32768, 16384, 32768, 32768},  // colour kept, alpha full
      {true, false, false, false, 32768, 0, 0, 0},
      {false, true, true, true, 27648, 16384, 32768, 32768},
      {false, true, false, true, 27648, 0, 0, 0},
      {false, false, true, true, 0, 0, 0, 0},
      {true, true, true, true, 27648, 16384, 32768, 32768},
      {true, false, true, true, 32768, 16384, 32768, 32768},  // a transparent sample ignores the mask's alpha
  };
  for (const Case& c : cases) {
    KOVARenderContext ctx{};
    ctx.width = ctx.height = 40;
    ctx.isPremiere = c.editingHost;
    ctx.screenMaskEnabled = c.transparentOutside;
    ctx.screenMaskShape = 2;
    ctx.screenMaskScale = 100;
    ctx.screenMaskSoftness = 0;
    ctx.screenMaskMode = 1;
    PixelState s = kova::test::DefaultPixelState();
    s.nx = 0.609f;
    s.ny = 0.812f;
    s.maskAlpha = kova::kFull16;
    s.centerSample.a = c.opaque ? 1.0f : 0.0f;
    s.insideTube = c.inside ? 1.0f : 0.0f;
    s.R = 0.5f;
    s.G = 1.0f;
    s.B = 1.5f;
    kova::ApplyScreenMask(ctx, s, kova::kFull16);
    kova::DecideAlpha(ctx.isPremiere, kova::kFull16, s);
    const PF_Pixel16 p = kova::PackPixel16(s);
    const std::string what = std::string(c.editingHost ? "editing" : "effect") + (c.opaque ? " opaque" : " clear") +
                             (c.inside ? " inside" : " outside") + (c.transparentOutside ? " TO" : "");
    EXPECT_EQ(p.alpha, c.a) << what;
    EXPECT_EQ(p.red, c.r) << what;
    EXPECT_EQ(p.green, c.g) << what;
    EXPECT_EQ(p.blue, c.b) << what;
  }
}

// ---- glitch window

// A horizontal gradient of 8 × 4 pixels: red = x/8, green 0.5, blue 0 (the
// bilinear sampler reads pixel k exactly at integer position k).
struct GlitchBench {
  Source16 src{8, 4};
  KOVARenderContext ctx;
  GlitchBench(int32_t mode) {
    for (int32_t y = 0; y < 4; ++y)
      for (int32_t x = 0; x < 8; ++x) src.Set(x, y, uint16_t(x * 4096), 16384, 0);
    ctx = ContextOver(src);
    ctx.glitchIntensity = 50;  // g = 0.5
    ctx.glitchHold = 1;
    ctx.glitchMode = mode;
    ctx.glitchWinX0 = 0.25f;
    ctx.glitchWinX1 = 0.75f;
    ctx.glitchWinY0 = 0.0f;
    ctx.glitchWinY1 = 1.0f;
    ctx.glitchSrcScaleX = ctx.glitchSrcScaleY = 1.0f;
  }
  PixelState Run(int32_t px, int32_t py) const {
    PixelState s = StateAt(ctx, px, py, 1.0f, 1.0f, 1.0f);
    kova::ApplyGlitchWindow(ctx, s);
    return s;
  }
};

// Mode 1 at g = 0.5: m = 0.85. px 4 (xn 0.5): u = 0.5, su = 0.5, source column
// 4 (red 0.5): R = 0.85 × 0.5 + 0.15 = 0.575, G = 0.575, B = 0.15. px 3 (xn
// 0.375): u = 0.25, column 2 (red 0.25): R = 0.85 × 0.25 + 0.15 = 0.3625.
TEST(GlitchWindow, ModeOneMixesTheRemappedSource) {
  const GlitchBench b(1);
  const PixelState s4 = b.Run(4, 1);
  EXPECT_NEAR(s4.R, 0.575f, 1e-6f);
  EXPECT_NEAR(s4.G, 0.575f, 1e-6f);
  EXPECT_NEAR(s4.B, 0.15f, 1e-6f);
  EXPECT_NEAR(b.Run(3, 2).R, 0.3625f, 1e-6f);
}

// Intensity 0 or hold 0 (or mode 0): nothing changes, inside or outside.
TEST(GlitchWindow, OffWithoutIntensityHoldOrMode) {
  for (int32_t which = 0; which < 3; ++which) {
    GlitchBench b(2);
    if (which == 0) b.ctx.glitchIntensity = 0;
    if (which == 1) b.ctx.glitchHold = 0;
    if (which == 2) b.ctx.glitchMode = 0;
    for (int32_t px : {0, 4}) {
      const PixelState s = b.Run(px, 1);
      EXPECT_EQ(s.R, 1.0f) << which << " " << px;
      EXPECT_EQ(s.G, 1.0f);
      EXPECT_EQ(s.B, 1.0f);
    }
  }
}

// Outside the window (px 0, xn 0 < 0.25): modes 2 and 4 keep 1 − (0.15 × 0.5 +
// 0.85) = 0.075 of the colour; modes 1 and 3 keep it unchanged.
TEST(GlitchWindow, OutsideDimsInModesTwoAndFourOnly) {
  for (int32_t mode : {1, 2, 3, 4}) {
    const PixelState s = GlitchBench(mode).Run(0, 2);
    const float keep = (mode == 2 || mode == 4) ? 0.075f : 1.0f;
    EXPECT_NEAR(s.R, keep, 1e-6f) << mode;
    EXPECT_NEAR(s.B, keep, 1e-6f) << mode;
  }
}

// A window of zero width at x 0.5: px 4 is inside on every row, u = 0/0.000001
// = 0, su = 0: column 0 (red 0) on each row: R = 0.15.
TEST(GlitchWindow, ZeroWidthWindowReadsOneColumn) {
  GlitchBench b(1);
  b.ctx.glitchWinX0 = b.ctx.glitchWinX1 = 0.5f;
  for (int32_t py : {0, 1, 3}) EXPECT_NEAR(b.Run(4, py).R, 0.15f, 1e-6f) << py;
  EXPECT_EQ(b.Run(3, 1).R, 1.0f);  // beside it: outside, mode 1 leaves it
}

// su and sv are held to −0.2..1.2: at px 4 (u 0.5) an offset of 0.7 gives su
// 1.2 exactly, and any larger offset the same; −0.7 and below give −0.2. The
// same for sv at py 2 (v 0.5).
TEST(GlitchWindow, SourcePositionIsLimited) {
  auto redWith = [](float offX, float offY) {
    GlitchBench b(1);
    b.ctx.edgeMode = 3;  // edge pixels repeat, so the held positions read real values
    b.ctx.glitchSrcOffX = offX;
    b.ctx.glitchSrcOffY = offY;
    const PixelState s = b.Run(4, 2);
    return std::vector<float>{s.R, s.G, s.B};
  };
  EXPECT_EQ(redWith(5.0f, 0.0f), redWith(0.7f, 0.0f));
  EXPECT_EQ(redWith(-5.0f, 0.0f), redWith(-0.7f, 0.0f));
  EXPECT_EQ(redWith(0.0f, 9.0f), redWith(0.0f, 0.7f));
  EXPECT_EQ(redWith(0.0f, -9.0f), redWith(0.0f, -0.7f));
  EXPECT_NE(redWith(0.5f, 0.0f), redWith(0.7f, 0.0f));  // inside the limits the offset moves the read
}

// ---- glow and fast mode

// A uniform 32 × 32 image (0.5, 0.25, 0.125): every tap is the colour, so gc is
// the colour itself (the weights 0.25 + 4 × 0.15 + 4 × 0.1 = 1.25 divide out).
// L709(gc) = 0.2126 × 0.5 + 0.7152 × 0.25 + 0.0722 × 0.125 = 0.294125; glow 50,
// beam gain 1, skirt 0: v = (0.294125 × 0.7 × 1.5 + 0.3) × 0.5 × 0.5 =
// 0.152208; each channel += v × gc.
TEST(Glow16, UniformImageAddsVTimesTheColour) {
  Source16 src(32, 32);
  src.Fill(16384, 8192, 4096);
  KOVARenderContext ctx = ContextOver(src);
  ctx.glow = 50;
  PixelState s = StateAt(ctx, 16, 16, 0.2f, 0.3f, 0.4f);
  kova::ApplyGlow16(ctx, s);
  const float v = 0.152208f;
  EXPECT_NEAR(s.R, 0.2f + v * 0.5f, 2e-6f);
  EXPECT_NEAR(s.G, 0.3f + v * 0.25f, 2e-6f);
  EXPECT_NEAR(s.B, 0.4f + v * 0.125f, 2e-6f);
}

// The glow adds light only; at glow 0.1 % or in fast mode nothing changes.
TEST(Glow16, NeverDarkensAndOffAtTinyGlowOrFastMode) {
  Source16 src(32, 32);
  for (int32_t y = 0; y < 32; ++y)
    for (int32_t x = 0; x < 32; ++x) src.Set(x, y, uint16_t((x * 997 + y * 131) % 32768), 0, uint16_t(x * 1000));
  for (int32_t which = 0; which < 3; ++which) {
    KOVARenderContext ctx = ContextOver(src);
    ctx.glow = which == 1 ? 0.1 : 80;
    ctx.fastMode = which == 2;
    ctx.beamSkirtGain = 50;
    PixelState s = StateAt(ctx, 13, 17, 0.6f, 0.1f, 0.9f);
    kova::ApplyGlow16(ctx, s);
    if (which == 0) {
      EXPECT_GT(s.R, 0.6f);
      EXPECT_GE(s.G, 0.1f);
      EXPECT_GT(s.B, 0.9f);
    } else {
      EXPECT_EQ(s.R, 0.6f) << which;
      EXPECT_EQ(s.G, 0.1f) << which;
      EXPECT_EQ(s.B, 0.9f) << which;
    }
  }
}

// Fast mode also skips the reflectivity band and the glow spread: with them
// set strongly the two steps leave the colour as it was. Without fast mode the
// band adds light at the centre of the glass (band 1 at p = 0).
TEST(FastMode16, SkipsReflectivityBandAndGlowSpread) {
  Source16 src(32, 32);
  for (int32_t y = 0; y < 32; ++y)
    for (int32_t x = 0; x < 32; ++x) src.Set(x, y, uint16_t(x * 1000), uint16_t(y * 1000), 9000);
  auto step = [](int32_t number) {
    for (const kova::PixelStage16& st : kova::PixelStages16())
      if (st.number == number) return st.run;
    return static_cast<void (*)(const KOVARenderContext&, PixelState&)>(nullptr);
  };
  for (bool fast : {false, true}) {
    KOVARenderContext ctx = ContextOver(src);
    ctx.fastMode = fast;
    ctx.reflectivity = 80;
    ctx.diffusion = 90;
    for (int32_t number : {53, 56}) {
      ASSERT_NE(step(number), nullptr);
      PixelState s = StateAt(ctx, 16, 16, 0.3f, 0.3f, 0.3f);
      s.nx = s.ny = 0.0f;
      step(number)(ctx, s);
      if (fast) {
        EXPECT_EQ(s.R, 0.3f) << number;
        EXPECT_EQ(s.G, 0.3f) << number;
        EXPECT_EQ(s.B, 0.3f) << number;
      } else if (number == 53) {
        EXPECT_GT(s.R, 0.3f);
      }
    }
  }
}

// ---- beam spot

// A negative astigmatism takes hx = (2a + 1) r, hy = (1 − a/2) r: a = −0.25, r
// = 2: hx = 1, hy = 2.25 (the 8-bit rule would give 1.75 and 3). On its own it
// never selects the defocused spot: with focusRadius 0 the spot is the focused
// one, the same as without astigmatism; a positive one does select it.
TEST(BeamSpot16, NegativeAstigmatismOneRuleAndNoDefocusOnItsOwn) {
  const kova::AstigmaticOffsets h = kova::AstigmaticOffsetsOneRule(-0.25f, 2.0f);
  EXPECT_FLOAT_EQ(h.hx, 1.0f);
  EXPECT_FLOAT_EQ(h.hy, 2.25f);

  Source16 src(32, 32);
  for (int32_t y = 0; y < 32; ++y)
    for (int32_t x = 0; x < 32; ++x) src.Set(x, y, uint16_t((x * 3001 + y * 17) % 32768), uint16_t(y * 900), 5000);
  auto spotWith = [&](double astigmatism) {
    KOVARenderContext ctx = ContextOver(src);
    ctx.connType = 4;
    ctx.spotSigma = 0.8;
    ctx.astigmatism = astigmatism;
    PixelState s = StateAt(ctx, 15, 14, 0.0f, 0.0f, 0.0f);
    s.focusRadius = 0.0f;
    const kova::BeamColour c = kova::BeamSpotPlain<kova::Kernel16>(ctx, s, 15.3f, 14.6f);
    return std::vector<float>{c.r, c.g, c.b};
  };
  EXPECT_EQ(spotWith(-50.0), spotWith(0.0));
  EXPECT_NE(spotWith(50.0), spotWith(0.0));
}

}  // namespace
}  // namespace render_pixel16_test

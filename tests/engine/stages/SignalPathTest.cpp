// Ghost, chroma smear, ringing and left-edge tint of the 8-bit kernel's signal path.
#include <gtest/gtest.h>

#include <tuple>
#include <utility>

#include "tests/engine/PictureStageFixture.h"
#include "engine/stages/BeamSpot.h"
#include "engine/kernels/PixelStages8.h"
#include "engine/stages/SignalPath.h"

namespace {

using kova_test::PictureFrame;

// Grey 102 (0.4) with a red last column (x = 19), read through the RGB spot (σ 0.3: one
// tap, gain 1, shaped ^1.15): the main colour at (10, 5) is 0.4^1.15 = 0.3486334. The
// ghost at half strength mixes its colour in: red gives R = 0.5 + 0.5·0.3486334 =
// 0.6743167, G = B = 0.1743167; black gives 0.1743167 everywhere.
TEST(SignalPath, GhostNearMissIsClampedAndAFarOffsetFollowsTheEdgeMode) {
  PictureFrame f(20, 10, 102, 102, 102);
  for (int32_t y = 0; y < 10; ++y) f.Set(19, y, 255, 0, 0);
  f.ctx.ghostEnabled = true;
  f.ctx.ghostStrength = 50.0;
  struct Case {
    double offX;
    int32_t mode;
    float r, g;
  };
  const Case cases[] = {
      {15.0, kova::kEdgeOpaqueBlack, 0.6743167f, 0.1743167f},  // gx 25 ≤ 19 + 8: onto column 19
      {15.0, kova::kEdgeTransparent, 0.6743167f, 0.1743167f},
      {15.0, kova::kEdgeMirror, 0.6743167f, 0.1743167f},
      {20.0, kova::kEdgeOpaqueBlack, 0.1743167f, 0.1743167f},  // gx 30: black outside
      {20.0, kova::kEdgeTransparent, 0.1743167f, 0.1743167f},  // transparent: no colour
      {20.0, kova::kEdgeMirror, 0.3486334f, 0.3486334f},       // mirrored onto column 8: grey
  };
  for (const Case& c : cases) {
    f.ctx.edgeMode = c.mode;
    f.ctx.ghostOffX = c.offX;
    kova::PixelState s = f.Pixel(10, 5, 10.0f, 5.0f);
    kova::StageBeamSpot(f.ctx, s);
    EXPECT_NEAR(s.R, 0.3486334f, 1e-6);
    kova::ApplyGhost(f.ctx, s, [&](float gx, float gy, float phase) {
      return kova::MainPathColour<kova::Kernel8>(f.ctx, s, gx, gy, phase, nullptr);
    });
    EXPECT_NEAR(s.R, c.r, 1e-6) << c.offX << " mode " << c.mode;
    EXPECT_NEAR(s.G, c.g, 1e-6) << c.offX << " mode " << c.mode;
    EXPECT_NEAR(s.B, c.g, 1e-6) << c.offX << " mode " << c.mode;
  }
}

TEST(SignalPath, GhostPositionClampsOnlyWithinEightPixels) {
  PictureFrame f(20, 10, 0, 0, 0);
  const kova::PixelState s = f.Pixel(0, 0, 10.0f, 5.0f);
  struct Case {
    double offX, offY;
    float gx, gy;
  };
  for (const Case& c : {Case{-18.0, 0.0, 0.0f, 5.0f}, Case{-19.0, 0.0, -9.0f, 5.0f}, Case{0.0, 12.0, 10.0f, 9.0f},
                        Case{0.0, 12.5, 10.0f, 17.5f}, Case{3.0, -13.0, 13.0f, 0.0f}}) {
    f.ctx.ghostOffX = c.offX;
    f.ctx.ghostOffY = c.offY;
    float gx, gy;
    kova::GhostPosition(f.ctx, s, gx, gy);
    EXPECT_EQ(gx, c.gx) << c.offX << "," << c.offY;
    EXPECT_EQ(gy, c.gy) << c.offX << "," << c.offY;
  }
}

// Grey 0.5, W = 200. At px 0: S(0) = 0, k = 0.88, e = 0.02: G = 0.44, R = 0.46 (0.02 above
// the darkened grey), B = 0.43 (0.01 below). At px 3 (1.5 %): S(0.5) = 0.5, k = 0.94,
// e = 0.01: G = 0.47, R = 0.48, B = 0.465. From px 6 (3 %) on nothing changes.
TEST(SignalPath, LeftEdgeTint) {
  PictureFrame f(200, 4, 0, 0, 0);
  struct Case {
    int32_t px;
    float r, g, b;
  };
  for (const Case& c : {Case{0, 0.46f, 0.44f, 0.43f}, Case{3, 0.48f, 0.47f, 0.465f}, Case{6, 0.5f, 0.5f, 0.5f},
                        Case{150, 0.5f, 0.5f, 0.5f}}) {
    kova::PixelState s = f.Pixel(c.px, 1, float(c.px), 1.0f);
    s.R = s.G = s.B = 0.5f;
    kova::ApplyLeftEdgeTint(f.ctx, s);
    EXPECT_NEAR(s.R, c.r, 1e-6) << c.px;
    EXPECT_NEAR(s.G, c.g, 1e-6) << c.px;
    EXPECT_NEAR(s.B, c.b, 1e-6) << c.px;
  }
}

// On a flat field the chroma smear and the ringing of every connection leave the colour
// (their neighbour taps equal the colour; the smear's luma gain is then 1).
TEST(SignalPath, FlatFieldPassesSmearAndRinging) {
  PictureFrame f(40, 4, 153, 102, 51);
  for (int32_t conn : {1, 2, 3, 4}) {
    f.ctx.connType = conn;
    kova::PixelState s = f.Pixel(20, 1, 20.0f, 1.0f);
    s.R = 0.6f;
    s.G = 0.4f;
    s.B = 0.2f;
    kova::ApplyChromaSmear<kova::Kernel8>(f.ctx, s);
    kova::ApplyRinging<kova::Kernel8>(f.ctx, s);
    EXPECT_NEAR(s.R, 0.6f, 1e-6) << conn;
    EXPECT_NEAR(s.G, 0.4f, 1e-6) << conn;
    EXPECT_NEAR(s.B, 0.2f, 1e-6) << conn;
  }
}

// Ringing at a step: black left of x = 10, white from x = 10 on, read at x = 10 (white)
// on RGB (k 0.025): taps −2, −1 are black, +1, +2 white; v = −(0.5 − 1)·0.025 +
// (0.5 − 1)·0.025·0.35 = 0.008125, so white stays 1 (clamped); a grey colour 0.6 there
// gets the smaller overshoot below.
TEST(SignalPath, RingingOvershootsAtAStep) {
  PictureFrame f(20, 4, 0, 0, 0);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 10; x < 20; ++x) f.Set(x, y, 255, 255, 255);
  kova::PixelState s = f.Pixel(10, 1, 10.0f, 1.0f);
  s.R = s.G = s.B = 1.0f;
  kova::ApplyRinging<kova::Kernel8>(f.ctx, s);
  EXPECT_EQ(s.R, 1.0f);
  s.R = s.G = s.B = 0.6f;  // Lc = 0.6: v = −(0.5 − 0.6)·0.025 + (0.5 − 0.6)·0.025·0.35 = 0.001625
  kova::ApplyRinging<kova::Kernel8>(f.ctx, s);
  EXPECT_NEAR(s.R, 0.601625f, 1e-6);
}

// Curvature 400: f = 0.06; at the rim (tubeX 1, tubeY 0, tubeR2 1) a = 1, θ = 0, dx = 0.06·100
// = 6 px, e = 0.6. Blue columns 0..49, red 50..99, read at fx 50: red comes from fx + 3
// (red, 1) and blue from fx − 1.8 (blue, 1): R = 0.4 + 0.6·0.2 = 0.52, B = 0.4 + 0.6·0.4 =
// 0.64, G stays. Inside tubeR2 0.2 nothing changes.
TEST(SignalPath, CurvatureFringeAtTheRim) {
  PictureFrame f(100, 4, 0, 0, 255);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 50; x < 100; ++x) f.Set(x, y, 255, 0, 0);
  f.ctx.curvature = 400.0;
  for (auto [r2, r, b] : {std::tuple{1.0f, 0.52f, 0.64f}, std::tuple{0.2f, 0.2f, 0.4f}}) {
    kova::PixelState s = f.Pixel(50, 1, 50.0f, 1.0f);
    s.tubeX = 1.0f;
    s.tubeY = 0.0f;
    s.tubeR2 = r2;
    s.R = 0.2f;
    s.G = 0.3f;
    s.B = 0.4f;
    kova::ApplyCurvatureFringe<kova::Kernel8>(f.ctx, s);
    EXPECT_NEAR(s.R, r, 1e-6) << r2;
    EXPECT_EQ(s.G, 0.3f) << r2;
    EXPECT_NEAR(s.B, b, 1e-6) << r2;
  }
}

// Edge brightness 10 (k 0.1) on white from x = 10, read at x = 10: the centre sample is
// white, the tap 1.5 px left black, the tap 2 px right white: v = 1·0.1·5 + 0 = 0.5; at
// x = 15 (all white) v = 0.
TEST(SignalPath, EdgeBrightnessFromTheSource) {
  PictureFrame f(20, 4, 0, 0, 0);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 10; x < 20; ++x) f.Set(x, y, 255, 255, 255);
  f.ctx.edgeBrightness = 10.0;
  for (auto [x, expected] : {std::pair{10, 0.7f}, std::pair{15, 0.2f}}) {
    kova::PixelState s = f.Pixel(x, 1, float(x), 1.0f);
    kova::StageBeamSpot(f.ctx, s);  // the centre sample
    s.R = s.G = s.B = 0.2f;
    kova::ApplySourceEdgeBrightness<kova::Kernel8>(f.ctx, s);
    EXPECT_NEAR(s.R, expected, 1e-6) << x;
  }
}

}  // namespace

// Signal-loss degradation and the blue screen of the 8-bit kernel.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/PictureStageFixture.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/kernels/PixelStages8.h"
#include "engine/stages/SignalLoss.h"

namespace {

using kova_test::PictureFrame;

// No wiring severity and no glitch event: the stage does not run, and the colour is
// bit-identical even with the blue screen enabled.
TEST(SignalLoss, CleanSignalIsUnchangedWithTheBlueScreenOn) {
  PictureFrame f(16, 16, 153, 102, 51);
  f.ctx.blueScreenEnable = true;
  f.ctx.timeValue = 70685;  // tBase 2.356 s, a blue moment had the model been active
  kova::PixelState s = f.Pixel(5, 7, 5.0f, 7.0f);
  s.R = 0.6123f;
  s.G = 0.4001f;
  s.B = 0.1999f;
  s.wDrop = 0.5f;
  s.wNoise = 0.5f;  // the controls alone do not open the stage
  kova::StageSignalLoss(f.ctx, s);
  EXPECT_EQ(s.R, 0.6123f);
  EXPECT_EQ(s.G, 0.4001f);
  EXPECT_EQ(s.B, 0.1999f);

  s.glitchEvent = 4;  // a glitch event alone opens it
  kova::StageSignalLoss(f.ctx, s);
  EXPECT_NE(s.R, 0.6123f);
}

// Full wiring severity (what a full Bad Wire Strength gives) makes the loss 1: a = 0, the
// chroma is gone (RGB, which has no edge cross-colour, comes out grey) and the luminance
// does not fall below 0.1 (a black picture becomes exactly 0.1 grey).
TEST(SignalLoss, FullSeverityRemovesChromaAndFloorsTheLuminance) {
  for (uint8_t level : {uint8_t(0), uint8_t(153)}) {
    PictureFrame f(16, 16, level, 102, 51);
    for (int32_t frame : {0, 1234, 99999}) {
      f.ctx.timeValue = frame;
      kova::PixelState s = f.Pixel(5, 7, 5.0f, 7.0f);
      s.R = level / 255.0f;
      s.G = level ? 0.4f : 0.0f;
      s.B = level ? 0.2f : 0.0f;
      s.wireSeverity = 1.0f;
      kova::StageSignalLoss(f.ctx, s);
      EXPECT_EQ(s.R, s.G) << int(level) << " @" << frame;
      EXPECT_EQ(s.G, s.B) << int(level) << " @" << frame;
      EXPECT_GE(s.R, 0.1f) << int(level) << " @" << frame;
      if (level == 0) {
        EXPECT_EQ(s.R, 0.1f) << frame;
      }
    }
  }
}

// wDrop 1, severity 0.3, tBase 1, speed 0, seed 0: slot = floor(4.8) = 4; r = H(4, 21, 0)
// = 0.68915, no burst, loss 0.3; the chance is min(0.95, (0.18 + 0.01 + 0.018)·0.35) =
// 0.0728 per row pair (py >> 1). Rows 14 and 15 (pair 7) drop: o = (H(py, 4, 914)·0.75 +
// 0.25)·1 = 0.933087 and 0.917814, so Y′ 0.5 → 0.0334566 and 0.0410931 and the chroma
// (× (1 − min(1, 1.1·o))) is gone; rows 13 and 16 are untouched.
TEST(SignalLoss, DropoutsActOnRowPairs) {
  PictureFrame f(16, 256, 128, 128, 128);
  auto dropRow = [&](int32_t py, kova::SignalLossWork& w) {
    kova::PixelState s = f.Pixel(3, py, 3.0f, float(py));
    s.t = s.tBase = 1.0f;
    s.wDrop = 1.0f;
    s.wireSeverity = 0.3f;
    kova::SignalLossSlotAndLoss<kova::Kernel8>(f.ctx, s, w);
    kova::SignalLossKeep(w);
    w.c = kova::YIQ{0.5f, 0.1f, -0.05f};
    return kova::SignalLossLinePairDropout<kova::Kernel8>(f.ctx, s, w);
  };
  kova::SignalLossWork w;
  int32_t dropped = 0;
  for (int32_t py = 0; py < 256; py += 2) {
    kova::SignalLossWork w0, w1;
    const bool a = dropRow(py, w0), b = dropRow(py + 1, w1);
    EXPECT_EQ(a, b) << py;
    dropped += a ? 1 : 0;
  }
  EXPECT_GT(dropped, 0);
  EXPECT_LT(dropped, 128);

  ASSERT_TRUE(dropRow(14, w));
  EXPECT_EQ(w.slotI, 4);
  EXPECT_NEAR(w.loss, 0.3f, 1e-7);
  EXPECT_NEAR(w.c.y, 0.0334566f, 1e-6);
  EXPECT_EQ(w.c.i, 0.0f);
  EXPECT_EQ(w.c.q, 0.0f);
  ASSERT_TRUE(dropRow(15, w));
  EXPECT_NEAR(w.c.y, 0.0410931f, 1e-6);
  for (int32_t py : {13, 16}) {
    EXPECT_FALSE(dropRow(py, w)) << py;
    EXPECT_EQ(w.c.y, 0.5f) << py;
  }
}

// Severity 1 (keep 0), tBase = 3π/4 (sin 2t = −1), speed, drops and noise 0: slot 1, q =
// (H(1, 0, 0) − 0.5)·0.12 − 0.08 = −0.0375 < lim 0.06, so the screen is blue: level =
// sin(tBase·0.9·2π)·0.2 + 0.75 = 0.8874336, R = 0.0177487, G = 0.0443717, B = 0.6921982;
// snow where H(px, py, 41) > 0.82 (18 of the 100 pixels of row 7), grey H(px, py, 43)
// there (px 8: 0.9790422, px 32: 0.0014399).
TEST(SignalLoss, BlueScreenShowsItsColourWithSnow) {
  PictureFrame f(100, 16, 200, 30, 30);
  f.ctx.blueScreenEnable = true;
  f.ctx.timeValue = 70686;  // 70686/30000 = 2.3562 s
  int32_t snow = 0;
  for (int32_t px = 0; px < 100; ++px) {
    kova::PixelState s = f.Pixel(px, 7, float(px), 7.0f);
    s.tBase = 2.3561945f;  // exactly 3π/4 in single precision
    s.R = 0.78f;
    s.G = s.B = 0.12f;
    s.wireSeverity = 1.0f;
    kova::StageSignalLoss(f.ctx, s);
    if (s.R == s.G && s.G == s.B) {
      ++snow;
      if (px == 8) {
        EXPECT_NEAR(s.R, 0.9790422f, 1e-7);
      }
      if (px == 32) {
        EXPECT_NEAR(s.R, 0.0014399f, 1e-7);
      }
    } else {
      EXPECT_NEAR(s.R, 0.0177487f, 1e-6) << px;
      EXPECT_NEAR(s.G, 0.0443717f, 1e-6) << px;
      EXPECT_NEAR(s.B, 0.6921982f, 1e-6) << px;
    }
  }
  EXPECT_EQ(snow, 18);
}

// The blue screen replaces the signal: on a red picture, once the pixel is blue
// (the setting of the test above, px 10, not snow), every later read of the
// source for it is the blue field, wherever it reads, and the beam skirt (8 taps
// of the field, tapCount 8) and the neighbour samples leave the blue colour as it
// is. A pixel the screen does not cover (severity 0) still reads the red picture.
TEST(SignalLoss, BlueScreenReplacesTheSignalForLaterReads) {
  PictureFrame f(100, 16, 200, 30, 30);
  f.ctx.blueScreenEnable = true;
  f.ctx.timeValue = 70686;
  f.ctx.tapCount = 8;
  f.ctx.beamSkirtGain = 100;
  kova::PixelState s = f.Pixel(10, 7, 10.0f, 7.0f);
  s.tBase = 2.3561945f;
  s.R = 0.78f;
  s.G = s.B = 0.12f;
  s.wireSeverity = 1.0f;
  kova::StageSignalLoss(f.ctx, s);
  ASSERT_NEAR(s.B, 0.6921982f, 1e-6);
  const struct {
    float x, y;
  } reads[] = {{10.0f, 7.0f}, {11.0f, 7.0f}, {6.5f, 7.25f}, {40.0f, 2.0f}, {-3.0f, 7.0f}};
  for (const auto& r : reads) {
    const kova::WorkPixel p = kova::SampleSignal<kova::Kernel8>(f.ctx, s, r.x, r.y);
    EXPECT_NEAR(p.r, 0.0177487f, 1e-6) << r.x << ", " << r.y;
    EXPECT_NEAR(p.g, 0.0443717f, 1e-6) << r.x << ", " << r.y;
    EXPECT_NEAR(p.b, 0.6921982f, 1e-6) << r.x << ", " << r.y;
  }
  kova::StageBeamSkirtTrail(f.ctx, s);
  EXPECT_NEAR(s.R, 0.0177487f, 1e-5);
  EXPECT_NEAR(s.G, 0.0443717f, 1e-5);
  EXPECT_NEAR(s.B, 0.6921982f, 1e-5);
  EXPECT_NEAR(s.nL.b, 0.6921982f, 1e-6);
  EXPECT_NEAR(s.nD.r, 0.0177487f, 1e-6);

  kova::PixelState clean = f.Pixel(10, 7, 10.0f, 7.0f);
  const kova::WorkPixel p = kova::SampleSignal<kova::Kernel8>(f.ctx, clean, 11.0f, 7.0f);
  EXPECT_NEAR(p.r, 200.0f / 255.0f, 1e-6);
  EXPECT_NEAR(p.b, 30.0f / 255.0f, 1e-6);
}

}  // namespace

// The composite encode-decode of the RF and composite connections.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "TestImage.h"
#include "engine/stages/CompositeDecode.h"
#include "engine/base/PixelShared.h"
#include "engine/base/SamplerState.h"

namespace composite_decode_test {
namespace {

using kova_test::TestImage;

// k = 2(1 − 2e^−1/2) / (1 + 2(e^−1/8 + e^−1/2 + e^−9/8)): a flat grey Y decodes to
// I = k·Y·cos φ0, Q = k·Y·sin φ0 and luma Y.
constexpr double kFlatChroma = -0.09208763385358165;

struct Rgb {
  float r, g, b;
};

Rgb Decode8(const TestImage& img, int32_t w, int32_t h, float x, float phase, bool pal) {
  Rgb c{};
  kova::CompositeDecode(&img.world, w, h, x, 1.0f, phase, pal ? 1 : 0, 0, &c.r, &c.g, &c.b);
  return c;
}

struct Grey8 : TestImage {
  Grey8(int32_t w, int32_t h, uint8_t v) : TestImage(w, h, w * 4) {
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) SetPixel<uint8_t>(x, y, 255, v, v, v);
  }
};

class CompositeDecodeTest : public ::testing::Test {
 protected:
  void SetUp() override { kova::SetSamplerEdgeMode(kova::kEdgeOpaqueBlack); }
  void TearDown() override { kova::SetSamplerEdgeMode(kova::kEdgeOpaqueBlack); }
};

// W = 910 with 227.5 cycles: one cycle is 4 pixels, the taps are 1 pixel apart, and
// 100 pixels are 25 whole cycles, so at x = 100 the carrier phase φ0 is the phase passed.
TEST_F(CompositeDecodeTest, FlatGreyKeepsItsLumaAndCarriesAFaintChromaAtTheCarrierPhase) {
  const Grey8 img(910, 3, 102);  // Y = 0.4
  // r = Y + 0.956·I + 0.621·Q, g = Y − 0.272·I − 0.647·Q, b = Y − 1.106·I + 1.703·Q.
  struct Case {
    double phase, r, g, b;
  };
  const Case cases[] = {
      {0.0, 0.3647856888, 0.4100191346, 0.4407395692},
      {1.0471975512, 0.3625828872, 0.4256489269, 0.3660439277},  // π/3
      {1.5707963268, 0.3771254318, 0.4238322796, 0.3372699038},  // π/2
      {2.0, 0.3938545382, 0.4175011994, 0.3260060421},
  };
  for (const Case& c : cases) {
    const Rgb out = Decode8(img, 910, 3, 100.0f, float(c.phase), false);
    EXPECT_NEAR(out.r, c.r, 1e-5) << c.phase;
    EXPECT_NEAR(out.g, c.g, 1e-5) << c.phase;
    EXPECT_NEAR(out.b, c.b, 1e-5) << c.phase;
    const kova::YIQ yiq = kova::ToYIQ(out.r, out.g, out.b);
    EXPECT_NEAR(yiq.y, 0.4, 1e-5) << c.phase;                                   // luma stays Y
    EXPECT_NEAR(std::hypot(yiq.i, yiq.q), 0.0921 * 0.4, 2e-4) << c.phase;       // |k|·Y
    EXPECT_NEAR(yiq.i, kFlatChroma * 0.4 * std::cos(c.phase), 1e-4) << c.phase;  // follows φ0
    EXPECT_NEAR(yiq.q, kFlatChroma * 0.4 * std::sin(c.phase), 1e-4) << c.phase;
  }
}

// PAL's 283.75 cycles give the finer pattern: W/283.75 pixels a cycle against W/227.5.
TEST_F(CompositeDecodeTest, PalFlagGivesTheFinerCarrier) {
  const Grey8 img(1135, 3, 102);  // PAL: 1135/283.75 = 4 px; NTSC: 4.989 px
  const float x = 200.0f;
  const Rgb pal0 = Decode8(img, 1135, 3, x, 0.3f, true);
  const Rgb pal4 = Decode8(img, 1135, 3, x + 4.0f, 0.3f, true);
  const Rgb pal2 = Decode8(img, 1135, 3, x + 2.0f, 0.3f, true);
  EXPECT_NEAR(pal4.r, pal0.r, 1e-5);
  EXPECT_NEAR(pal4.b, pal0.b, 1e-5);
  // Half a cycle on, the chroma is reversed: r − Y changes sign.
  EXPECT_NEAR(pal2.r - 0.4f, -(pal0.r - 0.4f), 1e-5);

  const Rgb ntsc0 = Decode8(img, 1135, 3, x, 0.3f, false);
  const Rgb ntscCycle = Decode8(img, 1135, 3, x + 1135.0f / 227.5f, 0.3f, false);
  const Rgb ntsc4 = Decode8(img, 1135, 3, x + 4.0f, 0.3f, false);
  EXPECT_NEAR(ntscCycle.r, ntsc0.r, 1e-5);
  EXPECT_GT(std::fabs(ntsc4.r - ntsc0.r), 0.01f);
}

// At x = 0 the three left taps lie outside. Opaque black (and transparent) taps carry no
// signal: with φ0 = 0, I = 2Y(1 − e^−1/2)/S = 0.0680248, Q = 2Y(e^−1/8 − e^−9/8)/S =
// 0.0964428 (S the full weight sum 4.62736), luma still Y. Mirrored taps are grey again
// and decode as inside the picture.
TEST_F(CompositeDecodeTest, TapsOutsideThePictureFollowTheEdgeMode) {
  const Grey8 img(910, 3, 102);
  for (int32_t mode : {kova::kEdgeOpaqueBlack, kova::kEdgeTransparent}) {
    kova::SetSamplerEdgeMode(mode);
    const Rgb out = Decode8(img, 910, 3, 0.0f, 0.0f, false);
    EXPECT_NEAR(out.r, 0.5249227334, 1e-5) << mode;
    EXPECT_NEAR(out.g, 0.3190987511, 1e-5) << mode;
    EXPECT_NEAR(out.b, 0.4890066001, 1e-5) << mode;
  }
  kova::SetSamplerEdgeMode(kova::kEdgeMirror);
  const Rgb mirrored = Decode8(img, 910, 3, 0.0f, 0.0f, false);
  EXPECT_NEAR(mirrored.r, 0.3647856888, 1e-5);
  EXPECT_NEAR(mirrored.g, 0.4100191346, 1e-5);
  EXPECT_NEAR(mirrored.b, 0.4407395692, 1e-5);
}

// The 16-bit flag reads 16-bit channels (16384 = 0.5); the float decoder reads floats as
// stored and, like the others, does not clamp.
TEST_F(CompositeDecodeTest, SixteenBitFlagAndFloatSourceAreReadAtTheirDepth) {
  TestImage img16(910, 3, 910 * 8);
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 910; ++x) img16.SetPixel<uint16_t>(x, y, 32768, 16384, 16384, 16384);
  Rgb c{};
  kova::CompositeDecode(&img16.world, 910, 3, 100.0f, 1.0f, 1.0471975512f, 0, 1, &c.r, &c.g, &c.b);
  EXPECT_NEAR(c.r, 0.4532286090, 1e-5);  // Y = 0.5 at φ0 = π/3
  EXPECT_NEAR(c.g, 0.5320611586, 1e-5);
  EXPECT_NEAR(c.b, 0.4575549097, 1e-5);

  TestImage imgF(910, 3, 910 * 16);
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 910; ++x) imgF.SetPixel<float>(x, y, 1.0f, 2.0f, 2.0f, 2.0f);
  kova::CompositeDecodeFloat(&imgF.world, 910, 3, 100.0f, 1.0f, 3.14159265f, 0, &c.r, &c.g, &c.b);
  EXPECT_NEAR(c.r, 2.1760715559, 2e-5);  // Y = 2 at φ0 = π: I = −k·2, Q = 0
  EXPECT_NEAR(c.g, 1.9499043272, 2e-5);
  EXPECT_NEAR(c.b, 1.7963021539, 2e-5);
}

// The decoder takes tap j's carrier as the centre's turned by j − 3 quarter
// turns: the carrier's taps must sit a quarter cycle apart (offset × ω =
// (j − 3)·π/2) at every width and standard, and the turn must give cos and
// sin of φ + (j − 3)·π/2, each exactly ± the centre's cosine or sine.
TEST(CompositeCarrierTurns, TapsAreTheCentresCarrierTurnedByWholeQuarterTurns) {
  const double kQuarter = 1.5707963267948966;
  for (int32_t w : {1, 320, 910, 1135, 1920, 3840})
    for (bool pal : {false, true}) {
      const kova::CompositeCarrier k = kova::MakeCompositeCarrier(w, pal);
      for (int32_t j = 0; j < kova::kCompositeTaps; ++j)
        EXPECT_NEAR(double(k.offset[j]) * double(k.omega), (j - kova::kCompositeCentreTap) * kQuarter, 1e-6)
            << w << " " << pal << " " << j;
    }
  for (double phi : {0.0, 0.3, 2.0, -1.2, 1500.25}) {
    const float c = float(std::cos(phi)), s = float(std::sin(phi));
    for (int32_t j = 0; j < kova::kCompositeTaps; ++j) {
      float cp = 0.0f, sp = 0.0f;
      kova::CarrierAtTap(j, c, s, cp, sp);
      const double turned = phi + (j - kova::kCompositeCentreTap) * kQuarter;
      EXPECT_NEAR(cp, std::cos(turned), 1e-6) << phi << " " << j;
      EXPECT_NEAR(sp, std::sin(turned), 1e-6) << phi << " " << j;
      EXPECT_TRUE(std::fabs(cp) == std::fabs(c) || std::fabs(cp) == std::fabs(s)) << phi << " " << j;
    }
  }
}

TEST_F(CompositeDecodeTest, WidthBelowOneGivesBlackNotNaN) {
  const Grey8 img(4, 3, 200);
  for (int32_t w : {0, -5}) {
    Rgb c{1.0f, 1.0f, 1.0f};
    kova::CompositeDecode(&img.world, w, 3, 0.0f, 1.0f, 0.5f, 1, 0, &c.r, &c.g, &c.b);
    EXPECT_EQ(c.r, 0.0f) << w;
    EXPECT_EQ(c.g, 0.0f) << w;
    EXPECT_EQ(c.b, 0.0f) << w;
  }
}

}  // namespace
}  // namespace composite_decode_test

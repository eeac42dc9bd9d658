// The beam spot and the centre sample of the 8-bit kernel.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <utility>

#include "tests/engine/PictureStageFixture.h"
#include "engine/stages/BeamSpot.h"
#include "engine/kernels/PixelStages8.h"

namespace {

using kova_test::PictureFrame;

kova::PixelState SpotAt(const PictureFrame& f, float x, float y, float focusRadius) {
  kova::PixelState s = f.Pixel(int32_t(x), int32_t(y), x, y);
  s.focusRadius = focusRadius;
  kova::StageBeamSpot(f.ctx, s);
  return s;
}

// Flat grey 128 (v = 128/255) through the focused spot (σ 1, 3 × 3 Gaussian of equal
// taps = v): beam gain 1 gives spotGain 1 and v^1.15 = 0.4526581; beam gain 0 gives
// spotGain (0 − 1)·0.8 + 1 = 0.2 and (0.2·v)^1.15 = 0.0711139.
TEST(BeamSpot, FlatGreyThroughTheFocusedSpotAtBeamGainOneAndZero) {
  PictureFrame f(9, 9, 128, 128, 128);
  f.ctx.spotSigma = 1.0;
  for (auto [gain, expected] : {std::pair{1.0, 0.45265806}, std::pair{0.0, 0.07111394}}) {
    f.ctx.beamGain = gain;
    const kova::PixelState s = SpotAt(f, 4.0f, 4.0f, 0.0f);
    EXPECT_NEAR(s.R, expected, 1e-6) << gain;
    EXPECT_NEAR(s.G, expected, 1e-6) << gain;
    EXPECT_NEAR(s.B, expected, 1e-6) << gain;
    EXPECT_FLOAT_EQ(s.centerSample.r, 128.0f / 255.0f);  // the plain sample, not the spot
    EXPECT_EQ(s.centerSample.a, 1.0f);
  }
}

// A white dot at (5, 5) on black, read at the dot (bloom 0, so σ = spotSigma). A σ
// below 0.1 acts as 0.5: the 3 × 3 Gaussian of taps 0.8 px apart, weights e^−2 and e^−4,
// side taps 50/255 (bilinear at 4.2f and 5.8f: 255·0.1999998 = 50.99995, truncated),
// corners 10/255: (1 + e^−2·200/255 + e^−4·40/255)/(1 + 4e^−2 + 4e^−4) = 0.6868672,
// shaped ^1.15 = 0.6492377.
// σ from 0.1 up to below 0.5 is one bilinear tap: the dot itself, 1.
TEST(BeamSpot, SmallSpotSigmaRules) {
  PictureFrame f(11, 11, 0, 0, 0);
  f.Set(5, 5, 255, 255, 255);
  struct Case {
    double sigma;
    float expected;
  };
  for (const Case& c : {Case{0.05, 0.6492377f}, Case{0.5, 0.6492377f}, Case{0.1, 1.0f}, Case{0.3, 1.0f},
                        Case{0.49, 1.0f}}) {
    f.ctx.spotSigma = c.sigma;
    const kova::PixelState s = SpotAt(f, 5.0f, 5.0f, 0.0f);
    EXPECT_NEAR(s.R, c.expected, 1e-6) << c.sigma;
  }
}

// Composite (connType 1, 2) decodes the source instead: astigmatism, spot size, focus and
// the spot gain leave the main colour as it is. S-Video with a dynamic-focus radius reads
// five astigmatic spots, and the focused S-Video spot follows the spot size.
TEST(BeamSpot, CompositeIgnoresTheSpotWhileSVideoFollowsIt) {
  PictureFrame f(11, 11, 0, 0, 0);
  f.Set(5, 5, 255, 200, 40);
  f.Set(6, 5, 30, 90, 255);
  auto colourWith = [&](int32_t conn, double astig, double sigma, float focus, double gain) {
    f.ctx.connType = conn;
    f.ctx.astigmatism = astig;
    f.ctx.spotSigma = sigma;
    f.ctx.beamGain = gain;
    const kova::PixelState s = SpotAt(f, 5.0f, 5.0f, focus);
    return std::array<float, 3>{s.R, s.G, s.B};
  };
  for (int32_t conn : {1, 2}) {
    const auto plain = colourWith(conn, 0.0, 0.3, 0.0f, 1.0);
    EXPECT_EQ(colourWith(conn, 80.0, 0.3, 0.0f, 1.0), plain) << conn;
    EXPECT_EQ(colourWith(conn, 0.0, 2.0, 0.0f, 1.0), plain) << conn;
    EXPECT_EQ(colourWith(conn, 80.0, 2.0, 1.5f, 2.0), plain) << conn;
  }
  EXPECT_NE(colourWith(3, 80.0, 0.3, 1.0f, 1.0), colourWith(3, 0.0, 0.3, 1.0f, 1.0));
  EXPECT_NE(colourWith(3, 80.0, 0.3, 1.0f, 1.0), colourWith(3, -80.0, 0.3, 1.0f, 1.0));
  EXPECT_NE(colourWith(3, 0.0, 1.0, 0.0f, 1.0), colourWith(3, 0.0, 0.3, 0.0f, 1.0));
}

// The offsets of the side spots: a = astigmatism/100, r = focusRadius.
TEST(BeamSpot, AstigmaticOffsets) {
  const kova::AstigmaticOffsets pos = kova::AstigmaticOffsetsBySign(0.5f, 2.0f);
  EXPECT_FLOAT_EQ(pos.hx, 4.0f);  // (2·0.5 + 1)·2
  EXPECT_FLOAT_EQ(pos.hy, 1.5f);  // (1 − 0.25)·2
  const kova::AstigmaticOffsets neg = kova::AstigmaticOffsetsBySign(-0.5f, 2.0f);
  EXPECT_FLOAT_EQ(neg.hx, 1.5f);  // (1 − 0.25)·2
  EXPECT_FLOAT_EQ(neg.hy, 4.0f);  // (1 + 1)·2
  const kova::AstigmaticOffsets one = kova::AstigmaticOffsetsOneRule(-0.5f, 2.0f);
  EXPECT_FLOAT_EQ(one.hx, 0.0f);  // (−1 + 1)·2
  EXPECT_FLOAT_EQ(one.hy, 2.5f);  // (1 + 0.25)·2
}

// With d = 2 the centre sample is the 2 × 2 box: its alpha is a coverage.
TEST(BeamSpot, CentreSampleIsABoxWhenReduced) {
  PictureFrame f(8, 8, 100, 100, 100);
  f.ctx.downsampleFactor = 2;
  f.image.SetPixel<uint8_t>(3, 3, 0, 0, 0, 0);  // one transparent pixel of the four
  kova::PixelState s = f.Pixel(0, 0, 3.5f, 3.5f);
  kova::StageBeamSpot(f.ctx, s);
  EXPECT_FLOAT_EQ(s.centerSample.a, 191.0f / 255.0f);  // int(3·255/4) = 191
}

}  // namespace

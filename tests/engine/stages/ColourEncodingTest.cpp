// The broadcast colour path: encoding into the refresh mode's colour-difference
// pair, dot crawl, RF chroma noise and decode; and the line's chroma phase noise.
// Expected values worked out by hand (the hash values with a throwaway float32
// port of the hash: H(1, 0, 0) = 0.85395616).
#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/DefaultPixelState.h"
#include "TestImage.h"
#include "engine/stages/ColourEncoding.h"
#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/kernels/PixelState.h"
#include "engine/base/SamplerState.h"

namespace colour_encoding_test {
namespace {

using kova_test::TestImage;

// A flat grey source, 51/255 = 0.2 everywhere.
struct FlatGrey {
  TestImage image{8, 8, 8 * 4};
  FlatGrey() {
    for (int32_t j = 0; j < 8; ++j)
      for (int32_t i = 0; i < 8; ++i) image.SetPixel<uint8_t>(i, j, 255, 51, 51, 51);
  }
};

struct Rgb {
  float r, g, b;
};

class ColourEncoding : public ::testing::Test {
 protected:
  FlatGrey grey;
  kova::KOVARenderContext ctx{};
  void SetUp() override {
    kova::SetSamplerEdgeMode(kova::kEdgeMirror);
    ctx.srcWorld = &grey.image.world;
    ctx.width = 8;
    ctx.height = 8;
    ctx.connType = 2;
    ctx.refreshRate = 2;
    ctx.dotCrawlFreq = 1;
    ctx.dotCrawlSpeed = 0;
  }
  Rgb Encode(Rgb c, int32_t px, int32_t py, float t = 0.0f) {
    kova::PixelState s = kova::test::DefaultPixelState();
    s.px = px;
    s.py = py;
    s.fx = 4;
    s.fy = 4;
    s.R = c.r;
    s.G = c.g;
    s.B = c.b;
    kova::EncodeDecodeColour<kova::Kernel8>(ctx, s, t);
    return {s.R, s.G, s.B};
  }
};

void ExpectRgb(const Rgb& got, const Rgb& want, const char* what, float tol = 1e-5f) {
  EXPECT_NEAR(got.r, want.r, tol) << what;
  EXPECT_NEAR(got.g, want.g, tol) << what;
  EXPECT_NEAR(got.b, want.b, tol) << what;
}

// PAL, pure red: Y = 0.299, V = 0.615, U = −0.147.
//  odd row, Composite (V × 0.6 = 0.369): R = 0.299 + 1.14 × 0.369 = 0.71966,
//    G = 0.299 + 0.395 × 0.147 − 0.581 × 0.369 = 0.142676, B = 0.299 − 2.032 × 0.147 = 0.000296;
//  odd row, S-Video (V × 0.9 = 0.5535): R = 0.92999, G = 0.0354815;
//  even row: R = 0.299 + 0.7011 → 1, G = 0.299 + 0.058065 − 0.357315 → 0.
TEST_F(ColourEncoding, PalLineAlternationOnOddRows) {
  ctx.dotCrawlStrength = 0;
  ExpectRgb(Encode({1, 0, 0}, 0, 1), {0.71966f, 0.142676f, 0.000296f}, "Composite, odd row");
  ctx.connType = 0;  // read as Composite
  ExpectRgb(Encode({1, 0, 0}, 0, 1), {0.71966f, 0.142676f, 0.000296f}, "connection 0, odd row");
  ctx.connType = 3;
  ExpectRgb(Encode({1, 0, 0}, 0, 1), {0.92999f, 0.0354815f, 0.000296f}, "S-Video, odd row");
  for (int32_t conn : {2, 3}) {
    ctx.connType = conn;
    ExpectRgb(Encode({1, 0, 0}, 0, 2), {1.0f, 0.0f, 0.000296f}, "even row stays red");
    ExpectRgb(Encode({1, 0, 0}, 0, -2), {1.0f, 0.0f, 0.000296f}, "even negative row stays red");
  }
}

// SECAM encodes with the pair its decoder inverts: red and white come back, on
// odd rows too (no line alternation).
TEST_F(ColourEncoding, SecamKeepsRedRedAndWhiteWhite) {
  ctx.refreshRate = 3;
  ctx.dotCrawlStrength = 0;
  for (int32_t py : {1, 2}) {
    ExpectRgb(Encode({1, 0, 0}, 0, py), {1.0f, 0.0f, 0.000296f}, "red");
    ExpectRgb(Encode({1, 1, 1}, 0, py), {1.0f, 1.0f, 1.0f}, "white");
  }
}

// SECAM flare: with RF interference at 100 % on grey 0.2 (V = U = 0), pixel (1, 0) at
// t = 0: n = H(1, 0, 0) − 0.5 = 0.353956; V = U = 0.8 n = 0.283165; Yc = 0.2 + 0.4 n =
// 0.341582, moved by more than 0.1, so on Composite extra = H(1, 0, 0) × 0.2 = 0.170791:
//  R = Yc + 1.14 V + extra = 0.835182, G = Yc − 0.395 U − 0.581 V = 0.0652135,
//  B = Yc + 2.032 U − extra = 0.746182. S-Video has no flare: R 0.664390, B 0.916974.
TEST_F(ColourEncoding, SecamFlareWhereTheRfNoiseMovedTheLuma) {
  ctx.refreshRate = 3;
  ctx.dotCrawlStrength = 0;
  ctx.rfEnabled = true;
  ctx.rfStrength = 100;
  ExpectRgb(Encode({0.2f, 0.2f, 0.2f}, 1, 0), {0.835182f, 0.0652135f, 0.746182f}, "Composite");
  ctx.connType = 3;
  ExpectRgb(Encode({0.2f, 0.2f, 0.2f}, 1, 0), {0.664390f, 0.0652135f, 0.916974f}, "S-Video");
}

TEST_F(ColourEncoding, RgbSkipsTheEncoding) {
  ctx.connType = 4;
  ctx.dotCrawlStrength = 100;
  ctx.rfEnabled = true;
  ctx.rfStrength = 100;
  for (int32_t refresh : {1, 2, 3}) {
    ctx.refreshRate = refresh;
    const Rgb out = Encode({1.25f, 0.5f, -0.1f}, 1, 1);
    EXPECT_EQ(out.r, 1.25f);  // not even clamped
    EXPECT_EQ(out.g, 0.5f);
    EXPECT_EQ(out.b, -0.1f);
  }
}

// NTSC, grey 0.2 (I = Q = 0) at pixel (1, 0), frequency 1, speed 0, t = 0:
// s = sin((1 × 0.5 × 1) × 3.14159) = 1. The flat source matches the pixel, so the
// edge factor is 0.2.
//  Composite at 100 %: e = 0.2 × 1 × 1 × 0.15 = 0.03; Q = −0.03, I = 0.03:
//    R = 0.2 + 0.956 × 0.03 − 0.621 × 0.03 = 0.21005, G = 0.2 − 0.272 × 0.03 + 0.647 × 0.03 = 0.21125,
//    B = 0.2 − 1.106 × 0.03 − 1.703 × 0.03 = 0.11573.
//  RF connection with RF interference off and both strengths 0: k = 0.25, e = 0.0075;
//    noise a = 0.15: n = (0.85395616 − 0.5) × 0.15 = 0.0530934; Q = −0.0075 + 0.8 n = 0.0349748,
//    I = 0.0075 + 0.8 n = 0.0499748, Y = 0.2 + 0.4 n = 0.2212374:
//    R = 0.2907325, G = 0.1850156, B = 0.2255273.
TEST_F(ColourEncoding, DotCrawlAndTheRfConnection) {
  ctx.refreshRate = 1;
  ctx.dotCrawlStrength = 100;
  ExpectRgb(Encode({0.2f, 0.2f, 0.2f}, 1, 0), {0.21005f, 0.21125f, 0.11573f}, "Composite dot crawl");
  ctx.connType = 3;
  ExpectRgb(Encode({0.2f, 0.2f, 0.2f}, 1, 0), {0.2f, 0.2f, 0.2f}, "S-Video has no dot crawl");

  ctx.connType = 1;
  ctx.dotCrawlStrength = 0;
  ctx.rfEnabled = false;
  ctx.rfStrength = 0;
  ExpectRgb(Encode({0.2f, 0.2f, 0.2f}, 1, 0), {0.2907325f, 0.1850156f, 0.2255273f}, "RF connection");
}

// The 16-bit and float kernels draw the same noise without the wire seed: with
// the seed at 5 their RF connection result equals the 8-bit one at seed 0.
TEST_F(ColourEncoding, OtherKernelsDrawTheNoiseUnseeded) {
  ctx.refreshRate = 1;
  ctx.connType = 1;
  auto run = [&](auto kernel, int32_t seed) {
    ctx.wireSeed = seed;
    kova::PixelState s = kova::test::DefaultPixelState();
    s.px = 1;
    s.py = 0;
    s.fx = s.fy = 4;
    s.R = s.G = s.B = 0.2f;
    kova::EncodeDecodeColour<decltype(kernel)>(ctx, s, 0.0f, kova::DotCrawlOptions{false, true});
    return Rgb{s.R, s.G, s.B};
  };
  const Rgb k8 = run(kova::Kernel8{}, 0);
  ExpectRgb(run(kova::Kernel16{}, 5), k8, "16-bit", 0.0f);
  ExpectRgb(run(kova::KernelFloat{}, 5), k8, "float", 0.0f);
  const Rgb seeded = run(kova::Kernel8{}, 5);
  EXPECT_NE(seeded.r, k8.r);
}

// The edge factor: (min(1, (|Y0 − L601(right)| + |Y0 − L601(left)|) × 4) × 0.8 + 0.2.
TEST_F(ColourEncoding, DotCrawlEdgeFactor) {
  const kova::WorkPixel white{1, 1, 1, 1}, black{1, 0, 0, 0}, grey{1, 0.25f, 0.25f, 0.25f}, same{1, 0.2f, 0.2f, 0.2f};
  EXPECT_NEAR(kova::DotCrawlEdgeFactor(0.2f, same, same), 0.2f, 1e-6);
  EXPECT_NEAR(kova::DotCrawlEdgeFactor(0.2f, grey, same), 0.36f, 1e-6);  // 0.05 × 4 = 0.2
  EXPECT_NEAR(kova::DotCrawlEdgeFactor(0.2f, white, black), 1.0f, 1e-6);
}

// Without the edge factor (the other kernels) the Composite crawl above is 5 times as
// strong: e = 0.15, Q = −0.15, I = 0.15: R = 0.2 + 0.05025 = 0.25025, G = 0.25625,
// B = 0.2 − 0.42135 → 0.
TEST_F(ColourEncoding, DotCrawlWithoutTheEdgeFactor) {
  ctx.refreshRate = 1;
  ctx.dotCrawlStrength = 100;
  kova::PixelState s = kova::test::DefaultPixelState();
  s.px = 1;
  s.py = 0;
  s.fx = s.fy = 4;
  s.R = s.G = s.B = 0.2f;
  kova::EncodeDecodeColour<kova::Kernel8>(ctx, s, 0.0f, kova::DotCrawlOptions{false, false});
  ExpectRgb({s.R, s.G, s.B}, {0.25025f, 0.25625f, 0.0f}, "no edge factor");
  // The percentage gate: 0.005 % is k = 0.00005, off for the 8-bit gate, on for the other.
  ctx.dotCrawlStrength = 0.005;
  s.R = s.G = s.B = 0.2f;
  kova::EncodeDecodeColour<kova::Kernel8>(ctx, s, 0.0f);
  ExpectRgb({s.R, s.G, s.B}, {0.2f, 0.2f, 0.2f}, "k gate", 1e-7f);
  s.R = s.G = s.B = 0.2f;
  kova::EncodeDecodeColour<kova::Kernel8>(ctx, s, 0.0f, kova::DotCrawlOptions{false, true});
  EXPECT_GT(s.R, 0.2f + 1e-6f) << "percentage gate";
}

// Phase noise angle: (H(py, int(tBase × 101), 557) − 0.5) × min(0.06, c × 0.04 + 0.02):
// within ±0.01 without RF interference, ±0.03 at RF 100 % and beyond.
TEST_F(ColourEncoding, ChromaPhaseNoiseAngleBounds) {
  float lo = 1, hi = -1;
  for (int32_t py = 0; py < 2000; ++py) {
    const float a = kova::ChromaPhaseNoiseAngle<kova::Kernel8>(ctx, py, 0.5f);
    lo = std::min(lo, a);
    hi = std::max(hi, a);
  }
  EXPECT_GE(lo, -0.01f);
  EXPECT_LE(hi, 0.01f);
  EXPECT_LT(lo, -0.009f);
  EXPECT_GT(hi, 0.009f);
  // Row 7 at tBase 0.5: H(7, 50, 557) = 0.46163318 → (−0.0383668) × 0.02 = −0.00076734.
  EXPECT_NEAR(kova::ChromaPhaseNoiseAngle<kova::Kernel8>(ctx, 7, 0.5f), -0.00076734f, 1e-8);
  ctx.rfEnabled = true;
  ctx.rfStrength = 500;
  EXPECT_NEAR(kova::ChromaPhaseNoiseAngle<kova::Kernel8>(ctx, 7, 0.5f), -0.00230201f, 1e-8);  // × 0.06
  for (int32_t py = 0; py < 2000; ++py)
    EXPECT_LE(std::fabs(kova::ChromaPhaseNoiseAngle<kova::Kernel8>(ctx, py, 0.5f)), 0.03f);
}

}  // namespace
}  // namespace colour_encoding_test

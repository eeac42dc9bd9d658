// The end of the 8-bit and 16-bit kernels: the alpha decision on the centre
// sample and the packing of the working colour.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "tests/support/DefaultPixelState.h"
#include "engine/kernels/PixelOutput.h"
#include "engine/kernels/PixelSpans.h"

namespace {

using kova::PixelState;

struct AlphaCase {
  const char* name;
  bool premiere;
  float centreAlpha;  // alpha of the centre sample, working value
  int32_t maskAlpha;
  float inside;
  uint8_t a, r, g, b;  // packed result for the colour (0.5, 1.0, 0.25)
};

// 0.5 × 255 = 127.5 → 127; 1 × 255 = 255; 0.25 × 255 = 63.75 → 63.
const AlphaCase kAlphaCases[] = {
    {"effect host, transparent source, inside", false, 0.0f, 255, 1.0f, 0, 0, 0, 0},
    {"effect host, transparent source, outside", false, 0.0f, 255, 0.0f, 0, 0, 0, 0},
    {"effect host, opaque source, inside", false, 1.0f, 255, 1.0f, 255, 127, 255, 63},
    {"effect host, opaque source, outside", false, 1.0f, 255, 0.0f, 255, 0, 0, 0},
    {"effect host, half-covered source, screen mask", false, 128.0f / 255.0f, 100, 1.0f, 100, 127, 255, 63},
    {"editing host, transparent source, inside", true, 0.0f, 255, 1.0f, 255, 127, 255, 63},
    {"editing host, transparent source, outside", true, 0.0f, 100, 0.0f, 255, 0, 0, 0},
    {"editing host, opaque source, screen mask", true, 1.0f, 100, 1.0f, 100, 127, 255, 63},
};

TEST(PixelOutput, AlphaDecisionAndPacking8) {
  for (const AlphaCase& c : kAlphaCases) {
    PixelState s = kova::test::DefaultPixelState();
    s.centerSample.a = c.centreAlpha;
    s.maskAlpha = c.maskAlpha;
    s.insideTube = c.inside;
    s.R = 0.5f;
    s.G = 1.0f;
    s.B = 0.25f;
    kova::DecideAlpha(c.premiere, kova::kFull8, s);
    const PF_Pixel8 p = kova::PackPixel8(s);
    EXPECT_EQ(p.alpha, c.a) << c.name;
    EXPECT_EQ(p.red, c.r) << c.name;
    EXPECT_EQ(p.green, c.g) << c.name;
    EXPECT_EQ(p.blue, c.b) << c.name;
  }
}

TEST(PixelOutput, TransparentSourceZeroesTheColourOnlyInTheEffectHost) {
  for (bool premiere : {false, true}) {
    PixelState s = kova::test::DefaultPixelState();
    s.R = s.G = s.B = 0.7f;
    kova::DecideAlpha(premiere, kova::kFull16, s);
    EXPECT_EQ(s.outAlpha, premiere ? 32768 : 0);
    EXPECT_EQ(s.R, premiere ? 0.7f : 0.0f);
  }
}

TEST(PixelOutput, ChannelsTruncateAndLimit) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float c;
    int32_t at255, at32768;
  } cases[] = {
      {0.0f, 0, 0},
      {0.5f, 127, 16384},      // 127.5 truncated; 16384 exactly
      {0.999f, 254, 32735},    // 254.745; 32735.232
      {1.0f, 255, 32768},
      {1.5f, 255, 32768},      // above full scale
      {inf, 255, 32768},
      {-0.1f, 0, 0},           // negative channels pack to 0
      {-inf, 0, 0},
      {nan, 0, 0},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(kova::PackChannel(k.c, 1.0f, kova::kFull8), k.at255) << k.c;
    EXPECT_EQ(kova::PackChannel(k.c, 1.0f, kova::kFull16), k.at32768) << k.c;
    EXPECT_EQ(kova::PackChannel(k.c, 0.0f, kova::kFull8), 0) << k.c;  // outside the tube: black (NaN × 0 too)
  }
}

TEST(PixelOutput, PackedBytesAreARGBInMemory) {
  PixelState s = kova::test::DefaultPixelState();
  s.outAlpha = 200;
  s.insideTube = 1.0f;
  s.R = 1.0f;
  s.G = 0.5f;
  s.B = 0.0f;
  const PF_Pixel8 p = kova::PackPixel8(s);
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&p);
  EXPECT_EQ(bytes[0], 200);
  EXPECT_EQ(bytes[1], 255);
  EXPECT_EQ(bytes[2], 127);
  EXPECT_EQ(bytes[3], 0);
  const PF_Pixel16 wide = kova::PackPixel16(s);  // alpha 200 is a 16-bit value here
  EXPECT_EQ(wide.alpha, 200);
  EXPECT_EQ(wide.red, 32768);
  EXPECT_EQ(wide.green, 16384);
  EXPECT_EQ(wide.blue, 0);
}

TEST(PixelOutput, ASpansPixelsPackAsEachAlone) {
  // Full and partial spans (the lane form stores a last part-vector through a
  // buffer): every pixel as PackPixel8 / PackPixel16 gives it, the channel
  // values from the table of ChannelsTruncateAndLimit turned round the span,
  // alpha below 0, inside and at or above full, and pixels outside the tube.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float values[] = {0.0f, 0.5f, 0.999f, 1.0f, 1.5f, std::numeric_limits<float>::infinity(), -0.1f, nan};
  const int32_t alphas[] = {-5, 0, 200, 255, 300, 32768, 40000};
  for (int32_t n : {1, 7, 13, 64}) {
    PixelState s[kova::kPixelSpanWidth];
    for (int32_t i = 0; i < n; ++i) {
      s[i] = kova::test::DefaultPixelState();
      s[i].R = values[i % 8];
      s[i].G = values[(i + 3) % 8];
      s[i].B = values[(i + 5) % 8];
      s[i].insideTube = i % 9 == 4 ? 0.0f : 1.0f;
      s[i].outAlpha = alphas[i % 7];
    }
    PF_Pixel8 out8[kova::kPixelSpanWidth + 1];
    PF_Pixel16 out16[kova::kPixelSpanWidth + 1];
    std::memset(static_cast<void*>(out8), 0x5A, sizeof out8);
    std::memset(static_cast<void*>(out16), 0x5A, sizeof out16);
    kova::PackPixels8(s, n, out8);
    kova::PackPixels16(s, n, out16);
    for (int32_t i = 0; i < n; ++i) {
      const PF_Pixel8 one8 = kova::PackPixel8(s[i]);
      const PF_Pixel16 one16 = kova::PackPixel16(s[i]);
      EXPECT_EQ(std::memcmp(&out8[i], &one8, sizeof one8), 0) << n << " " << i;
      EXPECT_EQ(std::memcmp(&out16[i], &one16, sizeof one16), 0) << n << " " << i;
    }
    // Nothing past the span is written.
    EXPECT_EQ(out8[n].alpha, 0x5A) << n;
    EXPECT_EQ(out16[n].alpha, 0x5A5A) << n;
  }
}

}  // namespace

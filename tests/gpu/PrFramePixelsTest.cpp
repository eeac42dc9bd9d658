// The editing host's frame conversions on the CPU: exact half widening (the same
// bits as the kernels' own for every pattern), the truncating narrowing, the
// rounded channel byte, and whole rows both ways with the channel order reversed
// and row padding left alone.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/base/FloatToInt.h"
#include "gpu/PrFramePixels.h"

namespace kova::kernelhalf {
#include "gpu/kernels/KOVA_KernelSupport.h"
}  // namespace kova::kernelhalf

namespace kova {
namespace {

const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::bit_cast<float>(0x7FC00000u);

// Sign, exponent and mantissa worked by hand: (1024 + m) 2^(e - 25), m 2^-24 for e = 0.
TEST(PrFramePixels, HalfToFloatWidensExactly) {
  const struct {
    uint16_t half;
    uint32_t floatBits;
  } cases[] = {
      {0x3C00, 0x3F800000u},                              // 1
      {0xFC00, 0xFF800000u},                              // -infinity
      {0x0001, std::bit_cast<uint32_t>(0x1p-24f)},        // 5.96e-8, the smallest subnormal
      {0x03FF, std::bit_cast<uint32_t>(1023 * 0x1p-24f)}, // the largest subnormal
      {0x7BFF, std::bit_cast<uint32_t>(65504.0f)},        // the largest half
      {0x8000, 0x80000000u},                              // -0
      {0x7E01, 0x7FC02000u},                              // a NaN keeps its mantissa, moved up 13 bits
      {0xB800, std::bit_cast<uint32_t>(-0.5f)},
  };
  for (const auto& c : cases) EXPECT_EQ(std::bit_cast<uint32_t>(HalfToFloat(c.half)), c.floatBits) << c.half;
}

TEST(PrFramePixels, HalfToFloatMatchesTheKernelsForEveryPattern) {
  for (uint32_t k = 0; k < 65536; ++k)
    ASSERT_EQ(std::bit_cast<uint32_t>(HalfToFloat(uint16_t(k))),
              std::bit_cast<uint32_t>(kernelhalf::KovaHalfBitsToFloat((unsigned short)k)))
        << k;
}

// Truncation keeps the top ten mantissa bits: 1 + 3 x 2^-12 is 0.75 of a step
// above 1 and stays 0x3C00 (rounding would give 0x3C01); 0.999f (mantissa
// 0x7FBE77) keeps 0x3FD (rounding 0x3FE); 65535 keeps all ones; 2^16 and beyond,
// infinity and NaN are infinity of their sign; below 2^-14 is a signed zero.
TEST(PrFramePixels, FloatToHalfTruncates) {
  const struct {
    float value;
    uint16_t half;
  } cases[] = {
      {1.0f + 3 * 0x1p-12f, 0x3C00}, {0.999f, 0x3BFD},   {0.1f, 0x2E66},   {65504.0f, 0x7BFF},
      {65535.0f, 0x7BFF},            {65536.0f, 0x7C00}, {-1e9f, 0xFC00},  {kInf, 0x7C00},
      {kNaN, 0x7C00},                {-kNaN, 0xFC00},    {3e-5f, 0x0000},  {-0x1p-15f, 0x8000},
      {0x1p-14f, 0x0400},            {-2.0f, 0xC000},    {0.0f, 0x0000},   {1.0f, 0x3C00},
  };
  for (const auto& c : cases) EXPECT_EQ(FloatToHalfTruncate(c.value), c.half) << c.value;
}

// floor(min(v, 1) x 255 + 0.5), NaN and negatives 0: 0.999 rounds up to 255 where
// the staging rows' truncation gives 254; 0.998 gives floor(254.99) = 254.
TEST(PrFramePixels, ChannelByteRounds) {
  const struct {
    float value;
    uint8_t byte;
  } cases[] = {
      {1.5f, 255}, {-0.1f, 0}, {kNaN, 0},    {0.5f, 128}, {0.999f, 255}, {0.998f, 254},
      {0.2f, 51},  {0.25f, 64}, {0.0f, 0},   {kInf, 255}, {-kInf, 0},    {1.0f, 255},
  };
  for (const auto& c : cases) EXPECT_EQ(FrameChannelToByte(c.value), c.byte) << c.value;
}

// The half bits of the few values the row tests use (each exact in a half).
uint16_t ExactHalf(float v) {
  const struct {
    float value;
    uint16_t half;
  } table[] = {{0.0f, 0x0000}, {0.25f, 0x3400}, {0.75f, 0x3A00}, {1.0f, 0x3C00}, {1.5f, 0x3E00}};
  for (const auto& t : table)
    if (t.value == v) return t.half;
  ADD_FAILURE() << "no half for " << v;
  return 0;
}

// Two pixels a row, two rows, rows padded to 48 (floats) or 24 (halves) bytes.
// Pixel (x, y) holds B, G, R, A = 0.25, 0.75 - 0.5 y, 1.5, x: its bytes are
// A = 255 x, R = 255, G = 191 (from 191.25 + 0.5) or 64 (63.75 + 0.5), B = 64.
TEST(PrFramePixels, UnpackReversesChannelsAndSkipsPadding) {
  for (const bool half : {false, true}) {
    SCOPED_TRACE(half ? "16f" : "32f");
    const uint64_t rowBytes = half ? 24 : 48;
    std::vector<uint8_t> frame(rowBytes * 2, 0);
    for (uint32_t y = 0; y < 2; ++y)
      for (uint32_t x = 0; x < 2; ++x) {
        const float bgra[4] = {0.25f, 0.75f - 0.5f * float(y), 1.5f, float(x)};
        for (int c = 0; c < 4; ++c) {
          uint8_t* at = frame.data() + y * rowBytes + (4 * x + c) * (half ? 2 : 4);
          if (half) {
            const uint16_t h = ExactHalf(bgra[c]);
            std::memcpy(at, &h, 2);
          } else {
            std::memcpy(at, &bgra[c], 4);
          }
        }
      }
    // Padding that would show if read: NaN floats, or halves of about 1.06.
    for (uint32_t y = 0; y < 2; ++y)
      std::memset(frame.data() + y * rowBytes + (half ? 16 : 32), half ? 0x3C : 0xFF, half ? 8 : 16);
    std::vector<uint8_t> picture(16, 7);
    UnpackFrameToARGB8(frame.data(), rowBytes, half, 2, 2, picture.data());
    const std::vector<uint8_t> want = {0, 255, 191, 64, 255, 255, 191, 64, 0, 255, 64, 64, 255, 255, 64, 64};
    EXPECT_EQ(picture, want);
  }
}

// Bytes 255, 128, 1, 0 come back as b / 255: floats exactly that quotient, halves
// truncated (128 / 255 = 0.50196 gives 0x3804, 1 / 255 gives 0x1C04); the row's
// padding keeps its canary.
TEST(PrFramePixels, RepackDividesAndTruncatesHalves) {
  const std::vector<uint8_t> picture = {255, 128, 1, 0};  // A, R, G, B of one pixel
  for (const bool half : {false, true}) {
    SCOPED_TRACE(half ? "16f" : "32f");
    const uint64_t rowBytes = half ? 12 : 20;
    std::vector<uint8_t> frame(rowBytes, 0xAB);
    RepackARGB8ToFrame(picture.data(), 1, 1, half, frame.data(), rowBytes);
    if (half) {
      uint16_t bgra[4];
      std::memcpy(bgra, frame.data(), 8);
      EXPECT_EQ(bgra[0], 0x0000);
      EXPECT_EQ(bgra[1], 0x1C04);
      EXPECT_EQ(bgra[2], 0x3804);
      EXPECT_EQ(bgra[3], 0x3C00);
    } else {
      float bgra[4];
      std::memcpy(bgra, frame.data(), 16);
      EXPECT_EQ(bgra[0], 0.0f);
      EXPECT_EQ(bgra[1], 1.0f / 255.0f);
      EXPECT_EQ(bgra[2], 128.0f / 255.0f);
      EXPECT_EQ(bgra[3], 1.0f);
    }
    for (uint64_t i = half ? 8 : 16; i < rowBytes; ++i) EXPECT_EQ(frame[i], 0xAB) << i;
  }
}

}  // namespace
}  // namespace kova

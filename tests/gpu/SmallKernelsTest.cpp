// The small kernels on the stand-in and on the stored OpenCL program: the
// picture-level luma samples, the copy between pitches, the weighted accumulation
// and the half-float conversions.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "StoredProgramFixture.h"
#include "gpu/KernelStandIn.h"

namespace kova {
namespace {

using test::Buf;
using test::ClNullBuffer;
using test::RunStandIn;
using test::StoredProgramTest;
using test::TestFrame;

constexpr float kSmallCanary = -7.25f;

// The APL samples of a 1920 x 1080 frame on the 16 x 12 grid lie at columns
// (i + 0.5) x 1920 / 16 = 60 + 120 i and rows (j + 0.5) x 1080 / 12 = 45 + 90 j.
// A frame whose blue channel holds the column (then the row) gives luma 0.0722 x that.
TEST_F(StoredProgramTest, APLSamplesSpreadEvenlyOverA1080pFrame) {
  const uint32_t w = 1920, h = 1080, sw = 16, sh = 12;
  for (bool byColumn : {true, false}) {
    TestFrame src(w, h, int(w), 0.0f);
    for (uint32_t y = 0; y < h; ++y)
      for (uint32_t x = 0; x < w; ++x) src.at(x, y)[0] = float(byColumn ? x : y);
    std::vector<float> cpu(sw * sh, kSmallCanary), gpu(sw * sh, kSmallCanary);
    CpuKOVAAPLCollectKernel(src.data.data(), cpu.data(), src.pitch, w, h, sw, sh);
    ASSERT_EQ(cl_->Run("KOVAAPLCollectKernel", sw, sh, Buf(src.data), Buf(gpu), cl_int(src.pitch), cl_uint(w),
                       cl_uint(h), cl_uint(sw), cl_uint(sh)),
              CL_SUCCESS);
    for (uint32_t j = 0; j < sh; ++j)
      for (uint32_t i = 0; i < sw; ++i) {
        const float at = byColumn ? float(60 + 120 * i) : float(45 + 90 * j);
        EXPECT_EQ(cpu[i + j * sw], 0.0722f * at) << i << "," << j;
        EXPECT_NEAR(gpu[i + j * sw], 0.0722f * at, 1e-6f * 0.0722f * at) << i << "," << j;
      }
  }
}

// One 16 x 16 group over the 16 x 12 grid: 192 values written, the last four rows of items idle.
// Luma of (B, G, R) = (0.5, 0.25, 1): 0.2126 + 0.7152 x 0.25 + 0.0722 x 0.5 = 0.4275.
TEST_F(StoredProgramTest, APLOneGroupWritesExactly192Values) {
  TestFrame src(64, 48, 64, 0.0f);
  for (uint32_t y = 0; y < 48; ++y)
    for (uint32_t x = 0; x < 64; ++x) {
      src.at(x, y)[0] = 0.5f;
      src.at(x, y)[1] = 0.25f;
      src.at(x, y)[2] = 1.0f;
    }
  std::vector<float> cpu(256, kSmallCanary), gpu(256, kSmallCanary);
  CpuKOVAAPLCollectKernel(src.data.data(), cpu.data(), 64, 64, 48, 16, 12);
  ASSERT_EQ(cl_->Run("KOVAAPLCollectKernel", 16, 12, Buf(src.data), Buf(gpu), cl_int(64), cl_uint(64), cl_uint(48),
                     cl_uint(16), cl_uint(12)),
            CL_SUCCESS);
  for (const std::vector<float>* out : {&cpu, &gpu})
    for (size_t k = 0; k < 256; ++k) {
      if (k < 192)
        EXPECT_NEAR((*out)[k], 0.4275f, 1e-6f) << k;
      else
        EXPECT_EQ((*out)[k], kSmallCanary) << k;
    }
}

// An 8 x 8 source under the 16 x 12 grid repeats pixels: sample i reads column
// floor((i + 0.5) / 2), sample j row floor((j + 0.5) x 2 / 3); (15, 11) reads (7, 7).
TEST(StandInKernels, APLOfASmallSourceRepeatsPixels) {
  TestFrame src(8, 8, 8, 0.0f);
  for (uint32_t y = 0; y < 8; ++y)
    for (uint32_t x = 0; x < 8; ++x) src.at(x, y)[0] = float(10 * x + y);  // luma 0.0722 (10 x + y)
  std::vector<float> out(192, kSmallCanary);
  CpuKOVAAPLCollectKernel(src.data.data(), out.data(), 8, 8, 8, 16, 12);
  const struct { uint32_t i, j, x, y; } cases[] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {2, 0, 1, 0}, {15, 11, 7, 7},
                                                   {0, 1, 0, 1}, {0, 2, 0, 1}, {0, 3, 0, 2}};
  for (const auto& c : cases) EXPECT_EQ(out[c.i + 16 * c.j], 0.0722f * float(10 * c.x + c.y)) << c.i << "," << c.j;
}

// A source without pixels gives 0 at every sample and is never read (a null frame).
TEST_F(StoredProgramTest, APLOfAnEmptySourceIsZeroWithoutReading) {
  for (auto [w, h] : {std::pair{0u, 1080u}, std::pair{1920u, 0u}}) {
    std::vector<float> cpu(192, kSmallCanary), gpu(192, kSmallCanary);
    CpuKOVAAPLCollectKernel(nullptr, cpu.data(), 1920, w, h, 16, 12);
    ASSERT_EQ(cl_->Run("KOVAAPLCollectKernel", 16, 12, ClNullBuffer{}, Buf(gpu), cl_int(1920), cl_uint(w),
                       cl_uint(h), cl_uint(16), cl_uint(12)),
              CL_SUCCESS);
    for (size_t k = 0; k < 192; ++k) {
      EXPECT_EQ(std::bit_cast<uint32_t>(cpu[k]), 0u) << k;
      EXPECT_EQ(std::bit_cast<uint32_t>(gpu[k]), 0u) << k;
    }
  }
}

// Bit patterns a copy must keep: NaN payloads (quiet, signalling, negative),
// infinities, signed zero, subnormals.
const uint32_t kPatterns[] = {0x7FC12345u, 0x7F800001u, 0xFFA00001u, 0x7F800000u, 0xFF800000u, 0x80000000u,
                              0x00000001u, 0x807FFFFFu, 0x3F800000u, 0xC2F6E979u, 0x00000000u, 0x7FFFFFFFu};

TEST_F(StoredProgramTest, BlendCopyBetweenPitchesKeepsEveryBit) {
  const uint32_t w = 5, h = 3;
  TestFrame src(w, h, 7, kSmallCanary);
  size_t k = 0;
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x)
      for (int c = 0; c < 4; ++c) src.at(x, y)[c] = std::bit_cast<float>(kPatterns[k++ % std::size(kPatterns)]);
  TestFrame cpu(w, h, 9, kSmallCanary), viaBank(w, h, 9, kSmallCanary), gpu(w, h, 9, kSmallCanary);
  CpuKOVABlendCopyKernel(src.data.data(), cpu.data.data(), 7, 9, w, h);
  ASSERT_TRUE(RunStandIn("KOVABlendCopyKernel", w, h, Buf(src.data), Buf(viaBank.data), cl_int(7), cl_int(9),
                         cl_uint(w), cl_uint(h)));
  ASSERT_EQ(cl_->Run("KOVABlendCopyKernel", w, h, Buf(src.data), Buf(gpu.data), cl_int(7), cl_int(9), cl_uint(w),
                     cl_uint(h)),
            CL_SUCCESS);
  for (TestFrame* out : {&cpu, &viaBank, &gpu})
    for (uint32_t y = 0; y < h; ++y)
      for (uint32_t x = 0; x < 9; ++x)
        for (int c = 0; c < 4; ++c) {
          const uint32_t want = std::bit_cast<uint32_t>(x < w ? src.at(x, y)[c] : kSmallCanary);
          EXPECT_EQ(std::bit_cast<uint32_t>(out->at(x, y)[c]), want) << x << "," << y << "," << c;
        }
}

// Stored order B, G, R, A: blue gains prev.B x wB, green prev.G x wG, red prev.R x wR; alpha stays.
// prev (1, 2, 4, 8), accum (0.5, 0.25, 0.125, 3), wR 0.5, wG 0.25, wB 2:
// B 0.5 + 2 = 2.5, G 0.25 + 0.5 = 0.75, R 0.125 + 2 = 2.125, A 3.
TEST_F(StoredProgramTest, BlendAccWeighsEachColourAndKeepsAlpha) {
  const uint32_t w = 3, h = 2;
  TestFrame prev(w, h, 4, 0.0f), cpu(w, h, 5, 0.0f);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      const float p[4] = {1.0f, 2.0f, 4.0f, 8.0f}, a[4] = {0.5f, 0.25f, 0.125f, 3.0f};
      for (int c = 0; c < 4; ++c) prev.at(x, y)[c] = p[c], cpu.at(x, y)[c] = a[c];
    }
  TestFrame gpu = cpu;
  CpuKOVABlendAccKernel(prev.data.data(), cpu.data.data(), 4, 5, w, h, 0.5f, 0.25f, 2.0f);
  ASSERT_EQ(cl_->Run("KOVABlendAccKernel", w, h, Buf(prev.data), Buf(gpu.data), cl_int(4), cl_int(5), cl_uint(w),
                     cl_uint(h), 0.5f, 0.25f, 2.0f),
            CL_SUCCESS);
  for (TestFrame* out : {&cpu, &gpu})
    for (uint32_t y = 0; y < h; ++y)
      for (uint32_t x = 0; x < w; ++x) {
        const float* a = out->at(x, y);
        EXPECT_EQ(a[0], 2.5f);
        EXPECT_EQ(a[1], 0.75f);
        EXPECT_EQ(a[2], 2.125f);
        EXPECT_EQ(a[3], 3.0f);
      }
}

// Every half pattern widens exactly: s e m gives (-1)^s (1024 + m) 2^(e - 25) for
// e in 1..30, (-1)^s m 2^-24 for e = 0, infinity or a NaN carrying m for e = 31.
TEST(StandInKernels, HalfToFloatIsExactForAllPatterns) {
  std::vector<uint16_t> halves(65536);
  for (uint32_t k = 0; k < 65536; ++k) halves[k] = uint16_t(k);
  std::vector<float> out(65536, kSmallCanary);
  CpuKOVA_Half4ToFloat4Kernel(halves.data(), out.data(), 128, 128, 128, 128);  // 128 x 128 pixels of 4 halves
  for (uint32_t k = 0; k < 65536; ++k) {
    const uint32_t s = k >> 15, e = (k >> 10) & 31, m = k & 1023;
    const uint32_t got = std::bit_cast<uint32_t>(out[k]);
    if (e == 31) {
      EXPECT_EQ(got, (s << 31) | 0x7F800000u | (m << 13)) << k;
      continue;
    }
    const double magnitude = e == 0 ? std::ldexp(double(m), -24) : std::ldexp(double(1024 + m), int(e) - 25);
    const float want = float(s ? -magnitude : magnitude);
    EXPECT_EQ(got, std::bit_cast<uint32_t>(want)) << k;
  }
}

// Narrowing rounds to nearest, ties to even. Worked by hand:
// - the largest half is 65504 = 0x7BFF; halfway to the next step (65536) is 65520, a tie
//   that goes to the even mantissa 0x400, which is infinity; the float below 65520
//   (65519.99609375) stays 0x7BFF;
// - 1 + 2^-11 is halfway between 1 (0x3C00) and 1 + 2^-10 (0x3C01): to 0x3C00; 1 + 3 x 2^-11
//   between 0x3C01 and 0x3C02: to 0x3C02;
// - subnormals are steps of 2^-24: 2^-24 is 0x0001, 2^-25 a tie to 0, 3 x 2^-25 a tie to 0x0002,
//   the float above 2^-25 goes to 0x0001, 1023 x 2^-24 is 0x03FF, 2^-14 the first normal 0x0400,
//   and 2^-14 - 2^-25 (a tie between 0x03FF and 0x0400) carries into 0x0400;
// - 0.1f (0x3DCCCCCD: mantissa 0x4CCCCD, its top ten bits 0x266, the rest 0x0CCD below half)
//   is 0x2E66; signs stay (-0 is 0x8000, -2 is 0xC000); NaN stays NaN.
TEST(StandInKernels, FloatToHalfRoundsToNearestEven) {
  const struct {
    float in;
    uint16_t want;
  } cases[] = {
      {65504.0f, 0x7BFF},
      {65519.99609375f, 0x7BFF},
      {65520.0f, 0x7C00},
      {1.0e6f, 0x7C00},
      {-65520.0f, 0xFC00},
      {std::numeric_limits<float>::infinity(), 0x7C00},
      {1.0f + 0x1p-11f, 0x3C00},
      {1.0f + 3 * 0x1p-11f, 0x3C02},
      {0x1p-24f, 0x0001},
      {0x1p-25f, 0x0000},
      {3 * 0x1p-25f, 0x0002},
      {std::nextafter(0x1p-25f, 1.0f), 0x0001},
      {1023 * 0x1p-24f, 0x03FF},
      {0x1p-14f, 0x0400},
      {0x1p-14f - 0x1p-25f, 0x0400},
      {0x1p-30f, 0x0000},
      {0.1f, 0x2E66},
      {-0.0f, 0x8000},
      {-2.0f, 0xC000},
  };
  std::vector<float> in;
  for (const auto& c : cases) in.push_back(c.in);
  in.push_back(std::bit_cast<float>(0x7FC00000u));  // NaN
  while (in.size() % 4) in.push_back(0.0f);
  const uint32_t pixels = uint32_t(in.size() / 4);
  std::vector<uint16_t> out(in.size(), 0x1234);
  CpuKOVA_Float4ToHalf4Kernel(in.data(), out.data(), pixels, pixels, pixels, 1);
  for (size_t k = 0; k < std::size(cases); ++k)
    EXPECT_EQ(out[k], cases[k].want) << "input " << cases[k].in << " (case " << k << ")";
  const uint16_t nan = out[std::size(cases)];
  EXPECT_EQ(nan & 0x7C00, 0x7C00);
  EXPECT_NE(nan & 0x03FF, 0);
}

}  // namespace
}  // namespace kova

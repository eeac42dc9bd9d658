// A hostile block: every field of a plain and of a busy block set in turn to -1e4, -1, 0, 1e4
// and 1e9 gives a finite frame through both passes on the stand-in and through
// the CPU render from a block, at 24 x 18. Two fields are held to what the
// kernels honour (CRT Gamma to its slider's range, the internal-resolution
// divisor to its largest), and those ranges are the parameters' own.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "StoredProgramFixture.h"
#include "TwoPassLooks.h"
#include "engine/frame/CPURenderFromGPUParams.h"
#include "gpu/KOVA_Shared.h"
#include "shell/ParamTable.h"

namespace kova {
namespace {

using test::StoredProgramTest;
using test::Finite;
using test::TestFrame;

constexpr uint32_t kW = 24, kH = 18;
constexpr float kHostileValues[] = {-1e4f, -1.0f, 0.0f, 1e4f, 1e9f};


// The two-pass base (a plain picture, black kept black), and every look of the
// parity table at once over it (every stage runs).
std::vector<KOVAGPUParams> BaseBlocks() {
  KOVAGPUParams busy = test::TwoPassBase();
  for (const test::TwoPassLook& look : test::FinalLooks()) look.set(busy);
  return {test::TwoPassBase(), busy};
}

// A colour ramp with a bright patch, opaque, as float frame and 8-bit ARGB bytes.
TestFrame FloatPicture() {
  TestFrame f(kW, kH, int(kW), 0.0f);
  for (uint32_t y = 0; y < kH; ++y)
    for (uint32_t x = 0; x < kW; ++x) {
      const bool patch = x >= 8 && x < 14 && y >= 6 && y < 11;
      SetRGBA(f, x, y, patch ? 1.0f : float(x) / kW, patch ? 1.0f : float(y) / kH, 0.4f, 1.0f);
    }
  return f;
}

std::vector<uint8_t> BytePicture(const TestFrame& f) {
  std::vector<uint8_t> bytes(size_t(kW) * kH * 4);
  for (uint32_t y = 0; y < kH; ++y)
    for (uint32_t x = 0; x < kW; ++x) {
      const float* px = f.data.data() + (size_t(y) * f.pitch + x) * 4;  // B, G, R, A
      uint8_t* b = &bytes[(size_t(y) * kW + x) * 4];                     // A, R, G, B
      b[0] = uint8_t(px[3] * 255.0f), b[1] = uint8_t(px[2] * 255.0f), b[2] = uint8_t(px[1] * 255.0f);
      b[3] = uint8_t(px[0] * 255.0f);
    }
  return bytes;
}

TEST(BlockFieldRanges, TheKernelsRangesAreTheParametersOwn) {
  const ParamRow& gamma = ParamRowAt(kParamCRTGamma);
  EXPECT_EQ(KOVA_CRT_GAMMA_MIN, float(gamma.min));
  EXPECT_EQ(KOVA_CRT_GAMMA_MAX, float(gamma.max));
  // The largest divisor: Internal Resolution's last item (Quarter, 4), or Dynamic
  // Resolution Scaling at its lowest scale, floor(100 / 10 + 0.5) = 10.
  const int quarter = ParamRowAt(kParamInternalResolution).items;
  const int drs = int(std::floor(100.0 / ParamRowAt(kParamDRSScale).min + 0.5));
  EXPECT_EQ(quarter, 4);
  EXPECT_EQ(KOVA_DOWNSAMPLE_SCALE_MAX, std::max(quarter, drs));
}

TEST(BlockFieldRanges, EveryFieldAtHostileValuesGivesAFiniteFrame) {
  const TestFrame src = FloatPicture();
  const std::vector<uint8_t> bytes = BytePicture(src);
  std::vector<uint8_t> cpu(bytes.size());
  const auto fields = KOVAGPUParamsFieldTable();
  for (const KOVAGPUParams& base : BaseBlocks())
  for (size_t i = 0; i < fields.size(); ++i)
    for (float v : kHostileValues) {
      KOVAGPUParams p = base;
      SetKOVAGPUParamsValue(p, i, v);
      const std::string what = std::string(fields[i].name) + " = " + std::to_string(v);
      const std::vector<float> out = test::TwoPassStandIn(src, p);
      size_t bad = 0;
      for (float c : out) bad += !Finite(c);
      ASSERT_EQ(bad, 0u) << "stand-in, " << what;
      ASSERT_EQ(KOVA_CPURenderFromGPUParams(bytes.data(), int32_t(kW) * 4, cpu.data(), int32_t(kW) * 4, int32_t(kW),
                                            int32_t(kH), &p),
                0)
          << "CPU render from the block, " << what;
    }
}

// The two held fields on the stored program too: a negative CRT Gamma gives
// no NaN, and an internal-resolution divisor of 1e9 samples at most 10 x 10 taps.
TEST_F(StoredProgramTest, HeldFieldsGiveAFiniteFrameOnTheDevice) {
  const TestFrame src = FloatPicture();
  for (const KOVAGPUParams& base : BaseBlocks())
  for (float v : kHostileValues)
    for (int which = 0; which < 2; ++which) {
      KOVAGPUParams p = base;
      (which == 0 ? p.crtGamma : p.downsampleScale) = v;
      std::vector<float> out;
      ASSERT_TRUE(test::TwoPassOpenCL(cl_, src, p, &out));
      size_t bad = 0;
      for (float c : out) bad += !Finite(c);
      EXPECT_EQ(bad, 0u) << (which == 0 ? "crtGamma " : "downsampleScale ") << v;
    }
}

}  // namespace
}  // namespace kova

// The render passes' shared helpers: one table of cases with values worked by hand,
// run on the C++ stand-in and, through a test kernel appended to the stored text,
// on PoCL under fast math; and the helpers that mirror CPU functions against them.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "StoredProgramFixture.h"
#include "engine/base/FloatToInt.h"
#include "engine/stages/MaskPattern.h"
#include "engine/stages/ShutterRefresh.h"

namespace kova::helpers {
#include "gpu/kernels/KOVA_KernelSupport.h"
#include "gpu/kernels/KOVA_KernelHelpers.h"
#include "KernelHelperProbe.h"
}  // namespace kova::helpers

namespace kova {
namespace {

using test::Buf;
using test::StoredOpenCLProgram;

const float kNaN = std::bit_cast<float>(0x7FC00000u);
const float kInf = std::numeric_limits<float>::infinity();

enum Op { kSmooth, kMirror, kHash, kHashSeeded, kClamp, kBilinear, kBox, kGaussian, kMask, kShutter, kViewer, kRand };

// A case: the helper, its arguments, the expected (R, G, B, A) or scalar in r,
// how many result floats to check, the tolerance on the stand-in and on PoCL.
struct Case {
  const char* what;
  float args[12];
  float want[4];
  int checked;
  float tol, clTol;
};

// The probe frame, 4 x 3, pitch 5: R = i + 10 j, G 0.25, B 0.5, A 1; pixel (0, 0)
// holds B 0.125 and A 0.75.
test::TestFrame GradientFrame() {
  test::TestFrame f(4, 3, 5, 0.0f);
  for (uint32_t j = 0; j < 3; ++j)
    for (uint32_t i = 0; i < 4; ++i) {
      float* px = f.at(i, j);
      px[0] = 0.5f, px[1] = 0.25f, px[2] = float(i + 10 * j), px[3] = 1.0f;
    }
  f.at(0, 0)[0] = 0.125f;
  f.at(0, 0)[3] = 0.75f;
  return f;
}
// The same size with R 1 at pixel (2, 1) only, everything else 0 but A 1.
test::TestFrame DeltaFrame() {
  test::TestFrame f(4, 3, 5, 0.0f);
  for (uint32_t j = 0; j < 3; ++j)
    for (uint32_t i = 0; i < 4; ++i) f.at(i, j)[3] = 1.0f;
  f.at(2, 1)[2] = 1.0f;
  return f;
}
// A constant (R, G, B, A) = (0.3, 0.6, 0.9, 1) frame.
test::TestFrame ConstantFrame() {
  test::TestFrame f(4, 3, 5, 0.0f);
  for (uint32_t j = 0; j < 3; ++j)
    for (uint32_t i = 0; i < 4; ++i) {
      float* px = f.at(i, j);
      px[0] = 0.9f, px[1] = 0.6f, px[2] = 0.3f, px[3] = 1.0f;
    }
  return f;
}

// Cases on no frame (the frame argument is the gradient, unread).
const Case kScalarCases[] = {
    // Falling edges: 1 at or below the lower edge, 0 at or above the upper.
    {"smoothstep falling below", {kSmooth, 0.45f, 0.40f, 0.30f}, {1.0f}, 1, 0.0f, 0.0f},
    {"smoothstep falling at lower", {kSmooth, 0.45f, 0.40f, 0.40f}, {1.0f}, 1, 0.0f, 0.0f},
    {"smoothstep falling midway", {kSmooth, 0.45f, 0.40f, 0.425f}, {0.5f}, 1, 1e-5f, 1e-5f},
    {"smoothstep falling at upper", {kSmooth, 0.45f, 0.40f, 0.45f}, {0.0f}, 1, 0.0f, 0.0f},
    {"smoothstep falling above", {kSmooth, 0.45f, 0.40f, 0.9f}, {0.0f}, 1, 0.0f, 0.0f},
    // t = 0.25: 0.0625 x 2.5
    {"smoothstep rising", {kSmooth, 0.0f, 1.0f, 0.25f}, {0.15625f}, 1, 1e-7f, 1e-6f},
    // per 8: -1 -> 7 -> 8 - 7; 5 -> 3; 9 -> 1; -8.5 -> 7.5 -> 0.5; maxV 0 -> 0
    {"mirror -1 about 4", {kMirror, -1.0f, 4.0f}, {1.0f}, 1, 0.0f, 1e-6f},
    {"mirror 5 about 4", {kMirror, 5.0f, 4.0f}, {3.0f}, 1, 0.0f, 1e-6f},
    {"mirror 9 about 4", {kMirror, 9.0f, 4.0f}, {1.0f}, 1, 0.0f, 1e-6f},
    {"mirror 4 about 4", {kMirror, 4.0f, 4.0f}, {4.0f}, 1, 0.0f, 1e-6f},
    {"mirror -8.5 about 4", {kMirror, -8.5f, 4.0f}, {0.5f}, 1, 0.0f, 1e-6f},
    {"mirror about 0", {kMirror, 3.0f, 0.0f}, {0.0f}, 1, 0.0f, 0.0f},
    // hash31 in single precision, e.g. (1, 0, 0): p = (0.1031, 0, 0); S = 0.1031 x 33.33
    // = 3.43632; p.x = 3.53942, p.z = 0.43632; p.y = p.x (33.76632 + 36.86942 + 33.33)
    // = 367.977; (p.x + p.y) p.z = 162.1020 -> 0.10202.
    {"hash31 origin", {kHash, 0.0f, 0.0f, 0.0f}, {0.0f}, 1, 0.0f, 0.0f},
    {"hash31 (1, 0, 0)", {kHash, 1.0f, 0.0f, 0.0f}, {0.10202026f}, 1, 1e-5f, 1e-3f},
    {"hash31 (0, 1, 0)", {kHash, 0.0f, 1.0f, 0.0f}, {0.42509460f}, 1, 1e-5f, 1e-3f},
    {"hash31 (3, 7, 0)", {kHash, 3.0f, 7.0f, 0.0f}, {0.05541992f}, 1, 1e-5f, 1e-3f},
    {"hash31 (5, 5, 0)", {kHash, 5.0f, 5.0f, 0.0f}, {0.85546875f}, 1, 1e-5f, 1e-3f},
    {"hash31 (12.5, -4, 100)", {kHash, 12.5f, -4.0f, 100.0f}, {0.92626953f}, 1, 1e-5f, 1e-3f},
    // The seed joins x and y only: (1, 2, 3) seeded 5 is hash31(6, 7, 3), not (6, 7, 8).
    {"hash31_seeded", {kHashSeeded, 1.0f, 2.0f, 3.0f, 5.0f}, {0.08093262f}, 1, 1e-5f, 1e-3f},
    {"hash31 (6, 7, 8)", {kHash, 6.0f, 7.0f, 8.0f}, {0.99169922f}, 1, 1e-5f, 1e-3f},
    // crt_rand in single precision: the argument 12.9898 x + 78.233 y rounded step by
    // step, e.g. (22.5, 9.0625): 292.2705 + 708.9866 = 1001.2571, sin x 43758.5453 ->
    // fraction 0.74609. One ulp of the sine moves the fraction by 0.003.
    {"rand origin", {kRand, 0.0f, 0.0f}, {0.0f}, 1, 0.0f, 0.0f},
    {"rand (1, 0)", {kRand, 1.0f, 0.0f}, {0.94140625f}, 1, 5e-3f, 5e-3f},
    {"rand (0, 1)", {kRand, 0.0f, 1.0f}, {0.11230469f}, 1, 5e-3f, 5e-3f},
    {"rand (22.5, 9.0625)", {kRand, 22.5f, 9.0625f}, {0.74609375f}, 1, 5e-3f, 5e-3f},
    {"clamp NaN", {kClamp, kNaN}, {0.0f}, 1, 0.0f, 0.0f},
    {"clamp -0.5", {kClamp, -0.5f}, {0.0f}, 1, 0.0f, 0.0f},
    {"clamp 1.5", {kClamp, 1.5f}, {1.0f}, 1, 0.0f, 0.0f},
    {"clamp 0.25", {kClamp, 0.25f}, {0.25f}, 1, 0.0f, 0.0f},
    {"clamp inf", {kClamp, kInf}, {1.0f}, 1, 0.0f, 0.0f},
    {"clamp -inf", {kClamp, -kInf}, {0.0f}, 1, 0.0f, 0.0f},
};

const Case kGradientCases[] = {
    // (1.5, 0.5): R of (1, 0) 1, (2, 0) 2, (1, 1) 11, (2, 1) 12 -> 1.5 and 11.5 -> 6.5
    {"bilinear inside", {kBilinear, 1.5f, 0.5f, 2.0f}, {6.5f, 0.25f, 0.5f, 1.0f}, 4, 1e-6f, 1e-5f},
    {"bilinear stored order", {kBilinear, 0.0f, 0.0f, 2.0f}, {0.0f, 0.25f, 0.125f, 0.75f}, 4, 0.0f, 0.0f},
    {"bilinear last centre", {kBilinear, 3.0f, 2.0f, 2.0f}, {23.0f, 0.25f, 0.5f, 1.0f}, 4, 0.0f, 0.0f},
    // x = w - 0.5 lies beyond the last centre: out of range.
    {"bilinear mode 1 out", {kBilinear, 3.5f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, 4, 0.0f, 0.0f},
    {"bilinear mode 0 as 1", {kBilinear, 3.5f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, 4, 0.0f, 0.0f},
    {"bilinear mode 2 out", {kBilinear, 3.5f, 1.0f, 2.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, 4, 0.0f, 0.0f},
    {"bilinear mode 2 left", {kBilinear, -0.001f, 0.0f, 2.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, 4, 0.0f, 0.0f},
    // Mirror about the last centre: 3.5 -> 2.5 (R 12.5); about the first: -0.5 -> 0.5, y -1 -> 1.
    {"bilinear mode 3 right", {kBilinear, 3.5f, 1.0f, 3.0f}, {12.5f, 0.25f, 0.5f, 1.0f}, 4, 1e-6f, 1e-5f},
    {"bilinear mode 5 as 3", {kBilinear, 3.5f, 1.0f, 5.0f}, {12.5f, 0.25f, 0.5f, 1.0f}, 4, 1e-6f, 1e-5f},
    {"bilinear mode 3 left", {kBilinear, -0.5f, 1.0f, 3.0f}, {10.5f, 0.25f, 0.5f, 1.0f}, 4, 1e-6f, 1e-5f},
    {"bilinear mode 3 top", {kBilinear, 1.0f, -1.0f, 3.0f}, {11.0f, 0.25f, 0.5f, 1.0f}, 4, 1e-6f, 1e-5f},
    {"bilinear NaN x", {kBilinear, kNaN, 1.0f, 2.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, 4, 0.0f, 0.0f},
    {"bilinear inf y mirrored", {kBilinear, 1.0f, kInf, 3.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, 4, 0.0f, 0.0f},
};

const Case kDeltaCases[] = {
    // Scale 3 at (2, 1): taps on the nine centres around it -> 1/9.
    {"box 3 on centres", {kBox, 2.0f, 1.0f, 3.0f, 2.0f}, {1.0f / 9.0f, 0.0f, 0.0f, 1.0f}, 4, 1e-6f, 1e-5f},
    // Scale 2 at (3, 1): taps x 2.5, 3.5 (outside, black alpha 1), y 0.5, 1.5 ->
    // (0.25 + 0 + 0.25 + 0) / 4.
    {"box 2 at the edge", {kBox, 3.0f, 1.0f, 2.0f, 2.0f}, {0.125f, 0.0f, 0.0f, 1.0f}, 4, 1e-6f, 1e-5f},
    // Scale 2 at (2.3, 1.2): taps x 1.8, 2.8 and y 0.7, 1.7 give (2, 1) the weights
    // 0.56, 0.14, 0.24, 0.06 -> 0.25.
    {"box 2 between", {kBox, 2.3f, 1.2f, 2.0f, 2.0f}, {0.25f, 0.0f, 0.0f, 1.0f}, 4, 1e-6f, 1e-5f},
    // Below sigma 0.5 the Gaussian is one sample_internal: bilinear 0.7 x 0.8 = 0.56,
    // and the box above at scale 2.
    {"gaussian small sigma", {kGaussian, 2.3f, 1.2f, 0.4f, 1.0f, 2.0f, 3.0f}, {0.56f, 0.0f, 0.0f, 1.0f}, 4, 1e-6f,
     1e-5f},
    {"gaussian small sigma box", {kGaussian, 2.3f, 1.2f, 0.4f, 2.0f, 2.0f, 1.0f}, {0.25f, 0.0f, 0.0f, 1.0f}, 4,
     1e-6f, 1e-5f},
};

const Case kConstantCases[] = {
    {"gaussian q1", {kGaussian, 1.5f, 1.0f, 1.0f, 1.0f, 3.0f, 1.0f}, {0.3f, 0.6f, 0.9f, 1.0f}, 4, 1e-6f, 1e-5f},
    {"gaussian q2", {kGaussian, 0.2f, 2.0f, 1.0f, 1.0f, 3.0f, 2.0f}, {0.3f, 0.6f, 0.9f, 1.0f}, 4, 1e-6f, 1e-5f},
    {"gaussian q3", {kGaussian, 3.0f, 0.0f, 2.0f, 1.0f, 3.0f, 3.0f}, {0.3f, 0.6f, 0.9f, 1.0f}, 4, 1e-6f, 1e-5f},
    {"gaussian q3 scale 2", {kGaussian, 1.0f, 1.0f, 1.5f, 2.0f, 3.0f, 3.0f}, {0.3f, 0.6f, 0.9f, 1.0f}, 4, 1e-6f,
     1e-5f},
    {"gaussian q9 as 3", {kGaussian, 1.0f, 1.0f, 1.5f, 3.0f, 3.0f, 9.0f}, {0.3f, 0.6f, 0.9f, 1.0f}, 4, 1e-6f, 1e-5f},
};

// Results of `cases` over `frame`: on the stand-in, and on PoCL when `cl` is given.
std::vector<float> RunProbe(const std::vector<Case>& cases, test::TestFrame& frame, StoredOpenCLProgram* cl) {
  std::vector<float> in(cases.size() * 12), out(cases.size() * 4, -7.0f);
  for (size_t i = 0; i < cases.size(); ++i) std::memcpy(&in[i * 12], cases[i].args, sizeof cases[i].args);
  const KOVAGPUParams p{};
  const uint32_t count = uint32_t(cases.size());
  if (!cl) {
    helpers::CpuKovaHelperProbe(in.data(), out.data(), count, frame.data.data(), frame.pitch, frame.w, frame.h, p);
  } else {
    EXPECT_EQ(cl->Run("KovaHelperProbe", count, 1, Buf(in), Buf(out), count, Buf(frame.data), frame.pitch, frame.w,
                      frame.h, p),
              CL_SUCCESS);
  }
  return out;
}

void ExpectTable(const std::vector<Case>& cases, const std::vector<float>& out, bool onPoCL) {
  for (size_t i = 0; i < cases.size(); ++i)
    for (int c = 0; c < cases[i].checked; ++c)
      EXPECT_NEAR(out[i * 4 + c], cases[i].want[c], onPoCL ? cases[i].clTol : cases[i].tol)
          << (onPoCL ? "PoCL: " : "stand-in: ") << cases[i].what << ", channel " << c;
}

struct Table {
  std::vector<Case> cases;
  test::TestFrame (*frame)();
};
std::vector<Table> Tables() {
  return {{{std::begin(kScalarCases), std::end(kScalarCases)}, GradientFrame},
          {{std::begin(kGradientCases), std::end(kGradientCases)}, GradientFrame},
          {{std::begin(kDeltaCases), std::end(kDeltaCases)}, DeltaFrame},
          {{std::begin(kConstantCases), std::end(kConstantCases)}, ConstantFrame}};
}

TEST(KernelHelpers, TableOnTheStandIn) {
  for (const Table& t : Tables()) {
    test::TestFrame frame = t.frame();
    ExpectTable(t.cases, RunProbe(t.cases, frame, nullptr), false);
  }
}

// The stored program with the probe kernel appended; null without OpenCL.
StoredOpenCLProgram* ProbeProgram() {
  std::ifstream in(std::filesystem::path(KOVA_SOURCE_DIR) / "tests" / "gpu" / "KernelHelperProbe.h");
  std::stringstream text;
  text << "\n" << in.rdbuf();
  return StoredOpenCLProgram::GetWithAppended(text.str());
}

class KernelHelpersOnPoCL : public ::testing::Test {
 protected:
  void SetUp() override {
    cl_ = ProbeProgram();
    if (!cl_) GTEST_SKIP() << "no OpenCL platform is installed";
    ASSERT_TRUE(cl_->built()) << cl_->log();
  }
  StoredOpenCLProgram* cl_ = nullptr;
};

TEST_F(KernelHelpersOnPoCL, TableUnderFastMath) {
  for (const Table& t : Tables()) {
    test::TestFrame frame = t.frame();
    ExpectTable(t.cases, RunProbe(t.cases, frame, cl_), true);
  }
}

// hash31 over a 64 x 64 grid with the third argument 0 (as with the default
// seed): every value in [0, 1), ten equal bins each within 20 % of 409.6, and
// neighbours along x and along y differ.
void ExpectHashSpread(const std::vector<float>& values, const char* where) {
  int bins[10] = {};
  int sameX = 0, sameY = 0;
  for (int j = 0; j < 64; ++j)
    for (int i = 0; i < 64; ++i) {
      const float v = values[size_t(j * 64 + i) * 4];
      ASSERT_TRUE(v >= 0.0f && v < 1.0f) << where << " hash31(" << i << ", " << j << ", 0) = " << v;
      ++bins[std::min(9, int(v * 10.0f))];
      if (i > 0 && v == values[size_t(j * 64 + i - 1) * 4]) ++sameX;
      if (j > 0 && v == values[size_t((j - 1) * 64 + i) * 4]) ++sameY;
    }
  for (int b = 0; b < 10; ++b) EXPECT_NEAR(bins[b], 409.6, 82.0) << where << " bin " << b;
  EXPECT_LT(sameX, 8) << where;
  EXPECT_LT(sameY, 8) << where;
}

std::vector<Case> HashGrid() {
  std::vector<Case> cases;
  for (int j = 0; j < 64; ++j)
    for (int i = 0; i < 64; ++i) cases.push_back({"grid", {kHash, float(i), float(j), 0.0f}, {}, 0, 0.0f, 0.0f});
  return cases;
}

TEST(KernelHelpers, HashIsSpreadEvenlyWithTheThirdArgumentZero) {
  test::TestFrame frame = GradientFrame();
  ExpectHashSpread(RunProbe(HashGrid(), frame, nullptr), "stand-in");
}

TEST_F(KernelHelpersOnPoCL, HashIsSpreadEvenlyWithTheThirdArgumentZero) {
  test::TestFrame frame = GradientFrame();
  ExpectHashSpread(RunProbe(HashGrid(), frame, cl_), "PoCL");
}

// ---- against the CPU functions they mirror, on the stand-in

TEST(KernelHelpers, PhosphorMaskMatchesTheCpuPattern) {
  for (int type : {1, 2, 3, 0})
    for (float pitch : {1.0f, 2.5f, 3.0f, 7.3f})
      for (float sharp : {0.0f, 0.3f, 1.0f})
        for (float y = -9.7f; y < 10.0f; y += 0.53f)
          for (float x = -11.3f; x < 12.0f; x += 0.29f) {
            float r, g, b;
            MaskPatternWeights(type, x, y, pitch, sharp, &r, &g, &b);
            const helpers::float4 m = helpers::get_phosphor_mask(type, x, y, pitch, sharp);
            ASSERT_NEAR(m.x, r, 1e-5f) << type << " " << pitch << " " << sharp << " at " << x << ", " << y;
            ASSERT_NEAR(m.y, g, 1e-5f) << type << " " << pitch << " " << sharp << " at " << x << ", " << y;
            ASSERT_NEAR(m.z, b, 1e-5f) << type << " " << pitch << " " << sharp << " at " << x << ", " << y;
          }
}

TEST(KernelHelpers, ViewerProfileMatchesTheCpuMoireGrid) {
  for (int layout : {0, 1})
    for (int type : {1, 2, 3})
      for (float angle : {0.0045f, -0.007f, 0.3f})
        for (float y = -3.1f; y < 4.0f; y += 0.77f)
          for (float x = -4.2f; x < 5.0f; x += 0.41f) {
            float r, g, b;
            SampleMaskMoireGrid(layout, type, x, y, 2.7f, 0.2f, 1.78f, angle, 0.37f, 1.21f, &r, &g, &b);
            const helpers::float4 v =
                helpers::crt_sample_viewer_profile(layout, type, x, y, 2.7f, 0.2f, 1.78f, angle, 0.37f, 1.21f);
            ASSERT_NEAR(v.x, r, 1e-5f) << layout << " " << type << " at " << x << ", " << y;
            ASSERT_NEAR(v.y, g, 1e-5f) << layout << " " << type << " at " << x << ", " << y;
            ASSERT_NEAR(v.z, b, 1e-5f) << layout << " " << type << " at " << x << ", " << y;
          }
}

// Equal seconds: the CPU takes timeValue / (timeScale + 1), the kernel is handed
// that same time.
TEST(KernelHelpers, ShutterCurveMatchesTheCpuAtEqualSeconds) {
  struct Setting {
    int type;
    float speed, readout, phase, strength;
    int refresh;
  };
  const Setting settings[] = {
      {1, 8.0f, 0.0f, 0.0f, 100.0f, 1}, {1, 4.0f, 0.0f, 0.3f, 70.0f, 2}, {2, 10.0f, 12.0f, 0.6f, 100.0f, 3},
      {2, 25.0f, 5.0f, 1.0f, 40.0f, 1}, {1, 0.5f, 0.0f, 0.5f, 100.0f, 1}, {2, 16.0f, 30.0f, 0.2f, 0.0f, 2},
  };
  int compared = 0;
  for (const Setting& s : settings)
    for (int32_t timeValue : {0, 7, 250, 1001})
      for (float yFrac : {0.0f, 0.27f, 0.5f, 0.93f})
        for (float decay : {0.5f, 2.0f, 9.0f}) {
          ShutterSettings cpu;
          cpu.enabled = true, cpu.type = s.type, cpu.speedMs = s.speed, cpu.readoutMs = s.readout;
          cpu.phase = s.phase, cpu.strength = s.strength, cpu.refreshRate = s.refresh;
          cpu.timeValue = timeValue, cpu.timeScale = 2999;
          KOVAGPUParams p{};
          p.shutterEnabled = 1.0f, p.shutterType = float(s.type), p.shutterSpeedMs = s.speed;
          p.shutterReadoutMs = s.readout, p.shutterPhase = s.phase, p.shutterStrength = s.strength;
          p.refreshRate = float(s.refresh);
          const float seconds = float(timeValue) / 3000.0f;
          const float want = ShutterRefreshFactor(cpu, yFrac, decay);
          const float got = helpers::crt_shutter_curve(p, seconds, yFrac, decay);
          ASSERT_NEAR(got, want, 1e-4f * std::max(1.0f, std::fabs(want)))
              << "type " << s.type << " speed " << s.speed << " t " << seconds << " y " << yFrac << " decay " << decay;
          ++compared;
        }
  EXPECT_EQ(compared, 6 * 4 * 4 * 3);
  KOVAGPUParams off{};
  off.shutterStrength = 100.0f;
  EXPECT_EQ(helpers::crt_shutter_curve(off, 0.3f, 0.5f, 2.0f), 1.0f);
  off.shutterEnabled = 1.0f, off.shutterStrength = 0.0f;
  EXPECT_EQ(helpers::crt_shutter_curve(off, 0.3f, 0.5f, 2.0f), 1.0f);
}

}  // namespace
}  // namespace kova

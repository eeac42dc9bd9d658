// The kernel vocabulary's conversions and tests give the same answers in the C++
// stand-in and in the stored OpenCL program under fast math: NaN found by its bits,
// float-to-int with the host's rule (NaN 0, saturating), round half away from zero,
// fract as x - floor(x), saturate with NaN to 0.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "StoredProgramFixture.h"
#include "engine/base/FloatToInt.h"

namespace kova::vocabulary {
#include "gpu/kernels/KOVA_KernelSupport.h"
}  // namespace kova::vocabulary

namespace kova {
namespace {

using test::StoredProgramTest;

// Built from bits, so no arithmetic is needed to make them. The second has the sign bit and
// another payload bit set, so a test that looks for a single NaN pattern misses it.
const float kNaN = std::bit_cast<float>(0x7FC00000u), kNegNaN = std::bit_cast<float>(0xFFC00001u);
const float kInf = std::numeric_limits<float>::infinity();
// The minimum is written as a subtraction because 2147483648 does not fit an int before the minus
// sign is applied.
constexpr int32_t kMax = 2147483647, kMin = -2147483647 - 1;

// Worked by hand: trunc, floor, NaN?, round half away, fract (finite only), saturate.
const struct Case {
  float in;
  // The two conversions differ only below zero with a fraction: -2.7 truncates to -2 and floors to
  // -3.
  int32_t trunc, floor, nan;
  // 0.49999997 is the trap for rounding by floor(x + 0.5): the sum rounds up to 1.0 in a float and
  // would give 1 where 0 is right. The two values ending in .5 below zero and above it separate
  // half away from zero from half to even: 2.5 gives 3, not 2.
  float round, fract, saturate;
} kCases[] = {
    {kNaN, 0, 0, 1, 0.0f, 0.0f, 0.0f},
    {kNegNaN, 0, 0, 1, 0.0f, 0.0f, 0.0f},
    {kInf, kMax, kMax, 0, kInf, 0.0f, 1.0f},
    {-kInf, kMin, kMin, 0, -kInf, 0.0f, 0.0f},
    {3.0e9f, kMax, kMax, 0, 3.0e9f, 0.0f, 1.0f},
    {-3.0e9f, kMin, kMin, 0, -3.0e9f, 0.0f, 0.0f},
    {2147483520.0f, 2147483520, 2147483520, 0, 2147483520.0f, 0.0f, 1.0f},  // the float below 2^31
    {-2.7f, -2, -3, 0, -3.0f, 3.0f - 2.7f, 0.0f},  // -2.7f + 3 is exact (Sterbenz)
    {2.5f, 2, 2, 0, 3.0f, 0.5f, 1.0f},
    {-2.5f, -2, -3, 0, -3.0f, 0.5f, 0.0f},
    {1.5f, 1, 1, 0, 2.0f, 0.5f, 1.0f},
    {0.49999997f, 0, 0, 0, 0.0f, 0.49999997f, 0.49999997f},
    {-0.25f, 0, -1, 0, -0.0f, 0.75f, 0.0f},
    {0.75f, 0, 0, 0, 1.0f, 0.75f, 0.75f},
};

bool Finite(float v) { return std::isfinite(v); }

// Both implementations are judged here against the same table; the where text tells which one
// failed.
void ExpectCase(const Case& c, int32_t trunc, int32_t floor, int32_t nan, float round, float fract, float saturate,
                const char* where) {
  EXPECT_EQ(trunc, c.trunc) << where << " trunc of " << c.in;
  EXPECT_EQ(floor, c.floor) << where << " floor of " << c.in;
  // Both sides are reduced to zero or non-zero, so an implementation may return any non-zero value
  // for true.
  EXPECT_EQ(nan != 0, c.nan != 0) << where << " NaN test of " << c.in;
  // The table's round entry for NaN is only a filler and is not compared.
  if (!c.nan) {
    // Float equality treats -0.0 and 0.0 as equal, so the sign of a rounded zero, as for -0.25, is
    // not part of the check.
    EXPECT_EQ(round, c.round) << where << " round of " << c.in;
  }
  // For an infinity, x - floor(x) is infinity minus infinity, which is NaN and equals nothing, so
  // those rows are left out.
  if (Finite(c.in)) {
    EXPECT_EQ(fract, c.fract) << where << " fract of " << c.in;
  }
  EXPECT_EQ(saturate, c.saturate) << where << " saturate of " << c.in;
}

TEST(KernelVocabulary, StandInFollowsTheHostRules) {
  using namespace vocabulary;
  for (const Case& c : kCases) {
    ExpectCase(c, KovaTruncToInt(c.in), KovaFloorToInt(c.in), KovaIsNaN(c.in), KovaRoundHalfAway(c.in),
               KovaFract(c.in), KovaSaturate(c.in), "stand-in");
    EXPECT_EQ(KovaTruncToInt(c.in), TruncFloatToInt32(c.in)) << c.in;
  }
}

// The C++ float4 / float2 arithmetic is component-wise, as OpenCL's and HLSL's built-in vectors.
TEST(KernelVocabulary, StandInVectorsWorkComponentWise) {
  using namespace vocabulary;
  // The operands are chosen so that every result is exact, such as 3 / 2 = 1.5 and 4 / 8 = 0.5;
  // that allows plain equality below.
  const float4 a = KovaFloat4(1.0f, 2.0f, 3.0f, 4.0f), b = KovaFloat4(0.5f, -1.0f, 2.0f, 8.0f);
  const struct {
    float4 got;
    float want[4];
  } cases[] = {{a + b, {1.5f, 1.0f, 5.0f, 12.0f}},  {a - b, {0.5f, 3.0f, 1.0f, -4.0f}},
               {a * b, {0.5f, -2.0f, 6.0f, 32.0f}}, {a / b, {2.0f, -2.0f, 1.5f, 0.5f}},
               {a * 2.0f, {2.0f, 4.0f, 6.0f, 8.0f}}, {0.5f * a, {0.5f, 1.0f, 1.5f, 2.0f}},
               {a - 1.0f, {0.0f, 1.0f, 2.0f, 3.0f}}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.got.x, c.want[0]);
    EXPECT_EQ(c.got.y, c.want[1]);
    EXPECT_EQ(c.got.z, c.want[2]);
    EXPECT_EQ(c.got.w, c.want[3]);
  }
  // 3 x 0.5 + 1 = 2.5 and -4 x 0.25 + 1 = 0: the scalar is added to both components.
  const float2 v = KovaFloat2(3.0f, -4.0f) * KovaFloat2(0.5f, 0.25f) + 1.0f;
  EXPECT_EQ(v.x, 2.5f);
  EXPECT_EQ(v.y, 0.0f);
}

TEST_F(StoredProgramTest, OpenCLVocabularyFollowsTheHostRulesUnderFastMath) {
  // Each work item reads one input and writes three ints and three floats at 3 * i, so the items
  // never share an output element.
  const std::string probe =
      "__kernel void KovaVocabularyProbe(__global const float* in, __global int* ints, __global float* floats) {\n"
      "  const uint i = get_global_id(0);\n"
      "  const float v = in[i];\n"
      "  ints[3 * i] = KovaTruncToInt(v);\n"
      "  ints[3 * i + 1] = KovaFloorToInt(v);\n"
      "  ints[3 * i + 2] = KovaIsNaN(v);\n"
      "  floats[3 * i] = KovaRoundHalfAway(v);\n"
      "  floats[3 * i + 1] = KovaFract(v);\n"
      "  floats[3 * i + 2] = KovaSaturate(v);\n"
      "}\n";
  // The probe comes last because OpenCL C needs a function declared before it is called, and the
  // vocabulary is defined in the stored source. The build options are the named set
  // kOpenCLBuildOptions, not ones made up for the probe.
  const std::string_view sources[] = {kOpenCLSourcePrefix, StoredOpenCLSourceAE(), probe};
  OpenCLBuild build = BuildOpenCLProgram(cl_->context(), cl_->device().device, sources, kOpenCLBuildOptions);
  ASSERT_TRUE(build.ok()) << build.log;
  const size_t n = std::size(kCases);
  std::vector<float> in;
  for (const Case& c : kCases) in.push_back(c.in);
  std::vector<int32_t> ints(3 * n, 99);
  std::vector<float> floats(3 * n, 99.0f);
  cl_int status = CL_SUCCESS;
  OpenCLKernelHandle kernel = CreateOpenCLKernel(build.program.get(), "KovaVocabularyProbe", &status);
  ASSERT_EQ(status, CL_SUCCESS);
  // The inputs are copied into the buffer at creation, so no separate write is queued.
  OpenCLMemHandle inMem(clCreateBuffer(cl_->context(), CL_MEM_READ_ONLY | CL_MEM_COPY_HOST_PTR, n * 4, in.data(), &status));
  OpenCLMemHandle intMem(clCreateBuffer(cl_->context(), CL_MEM_WRITE_ONLY, 3 * n * 4, nullptr, &status));
  OpenCLMemHandle floatMem(clCreateBuffer(cl_->context(), CL_MEM_WRITE_ONLY, 3 * n * 4, nullptr, &status));
  ASSERT_EQ(status, CL_SUCCESS);
  cl_mem mems[] = {inMem.get(), intMem.get(), floatMem.get()};
  // The argument indices follow the probe's parameter list: inputs, ints, floats.
  for (cl_uint k = 0; k < 3; ++k) ASSERT_EQ(clSetKernelArg(kernel.get(), k, sizeof(cl_mem), &mems[k]), CL_SUCCESS);
  // One work item per case, with the group size left to the runtime.
  ASSERT_EQ(clEnqueueNDRangeKernel(cl_->queue(), kernel.get(), 1, nullptr, &n, nullptr, 0, nullptr, nullptr),
            CL_SUCCESS);
  // A blocking read: the host vector is filled by the time the call returns.
  ASSERT_EQ(clEnqueueReadBuffer(cl_->queue(), mems[1], CL_TRUE, 0, 3 * n * 4, ints.data(), 0, nullptr, nullptr),
            CL_SUCCESS);
  ASSERT_EQ(clEnqueueReadBuffer(cl_->queue(), mems[2], CL_TRUE, 0, 3 * n * 4, floats.data(), 0, nullptr, nullptr),
            CL_SUCCESS);
  // Undoes the probe's layout of three results per input, in the order the probe stored them.
  for (size_t i = 0; i < n; ++i)
    ExpectCase(kCases[i], ints[3 * i], ints[3 * i + 1], ints[3 * i + 2], floats[3 * i], floats[3 * i + 1],
               floats[3 * i + 2], "OpenCL");
}

}  // namespace
}  // namespace kova

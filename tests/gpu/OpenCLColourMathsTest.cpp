// The hosts' OpenCL program takes the colour maths (the sines, cosines,
// exponentials, powers and square roots whose results feed only a colour) through
// the device's native functions, and keeps positions, hash inputs and branches on
// the library functions. Against the same program with the library functions
// throughout, both passes over the final looks stay within one 8-bit level in
// every channel of every pixel. The hash-gated looks are part of it: a position or
// a hash input that moved by a bit would draw another random there and show as a
// jump far beyond a level. And the native functions are in use: the two pictures
// differ somewhere.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <vector>

#include "StoredProgramFixture.h"
#include "TwoPassLooks.h"

namespace kova {
namespace opencl_colour_maths_test {

using test::StoredOpenCLProgram;
using test::StoredProgramTest;
using test::TestFrame;

TEST_F(StoredProgramTest, NativeColourMathsStayWithinALevelOfTheLibraryFunctions) {
  StoredOpenCLProgram* library = StoredOpenCLProgram::GetExactColourMaths();
  ASSERT_NE(library, nullptr);
  ASSERT_TRUE(library->built()) << library->log();
  const TestFrame src = test::GradientBarsPicture(128, 96);
  constexpr float kLevel = 1.0f / 255.0f;
  size_t differing = 0;
  for (const test::TwoPassLook& look : test::FinalLooks()) {
    KOVAGPUParams p = test::TwoPassBase();
    look.set(p);
    std::vector<float> native, exact;
    ASSERT_TRUE(test::TwoPassOpenCL(cl_, src, p, &native, &src)) << look.name;
    ASSERT_TRUE(test::TwoPassOpenCL(library, src, p, &exact, &src)) << look.name;
    ASSERT_EQ(native.size(), exact.size());
    float worst = 0.0f;
    size_t worstAt = 0, nonFinite = 0;
    for (size_t i = 0; i < native.size(); ++i) {
      if (!test::Finite(native[i]) || !test::Finite(exact[i])) {
        ++nonFinite;
        continue;
      }
      const float d = std::fabs(native[i] - exact[i]);
      differing += d > 0.0f;
      if (d > worst) worst = d, worstAt = i;
    }
    EXPECT_EQ(nonFinite, 0u) << look.name;
    EXPECT_LE(worst, kLevel) << look.name << ": " << worst / kLevel << " levels apart at pixel " << worstAt / 4
                             << ", channel " << worstAt % 4;
  }
  EXPECT_GT(differing, 0u) << "the native colour maths give the library functions' picture exactly";
}

}  // namespace opencl_colour_maths_test
}  // namespace kova

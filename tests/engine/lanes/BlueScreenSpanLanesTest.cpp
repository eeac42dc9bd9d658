// The look for pixels under the blue screen over a span, a vector of pixels at
// a time: on every vector target built in and supported by this processor,
// spans that end inside a vector and on its edge, the one covered pixel at the
// start, inside, on the last vector's last lane and at the span's last pixel,
// weights that are not above 0 (zero, negative zero, negative, NaN), and a
// covered state just past the span's end, which must not be seen.
#include <gtest/gtest.h>

#if KOVA_HAVE_HWY
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/kernels/PixelSpans.h"
#include "engine/lanes/BlueScreenSpanLanes.h"
#include "hwy/targets.h"
#include "tests/support/DefaultPixelState.h"

namespace kova {
namespace blue_screen_span_lanes_test {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct BlueCase {
  int32_t n;       // the span's pixels
  int32_t at;      // the pixel given the weight (-1: none)
  float weight;    // its blue weight
  bool past;       // a covered state just past the span's end
  bool expected;   // whether the span has a pixel under the blue screen
};

constexpr BlueCase kBlueCases[] = {
    {1, -1, 0.0f, false, false},
    {1, 0, 1.0f, false, true},
    {1, -1, 0.0f, true, false},
    {7, 6, 0.4f, false, true},
    {7, -1, 0.0f, true, false},
    {8, 7, 1e-30f, false, true},
    {9, 8, 1.0f, false, true},
    {9, 4, 0.0f, false, false},
    {9, 4, -0.0f, false, false},
    {13, 2, -1.0f, false, false},
    {13, 12, kNaN, false, false},
    {kPixelSpanWidth - 1, -1, 0.0f, true, false},
    {kPixelSpanWidth, 0, 0.5f, false, true},
    {kPixelSpanWidth, 31, 1.0f, false, true},
    {kPixelSpanWidth, kPixelSpanWidth - 1, 1.0f, false, true},
    {kPixelSpanWidth, -1, 0.0f, false, false},
};

TEST(BlueScreenSpanLanes, FindsTheCoveredPixelsOfTheSpanOnly) {
  for (int64_t target : hwy::SupportedAndGeneratedTargets()) {
    hwy::SetSupportedTargetsForTest(target);
    for (const BlueCase& c : kBlueCases) {
      // One state more than the span, for the one past its end.
      std::vector<PixelState> s(size_t(c.n) + 1, test::DefaultPixelState());
      for (PixelState& p : s) p.blueWeight = 0.0f;
      if (c.at >= 0) s[size_t(c.at)].blueWeight = c.weight;
      if (c.past) s[size_t(c.n)].blueWeight = 1.0f;
      EXPECT_EQ(AnyUnderBlueScreenLanes(s.data(), c.n), c.expected)
          << hwy::TargetName(target) << ", span of " << c.n << ", weight " << c.weight << " at " << c.at
          << (c.past ? ", covered state past the end" : "");
    }
  }
  hwy::SetSupportedTargetsForTest(0);
}

}  // namespace
}  // namespace blue_screen_span_lanes_test
}  // namespace kova
#endif  // KOVA_HAVE_HWY

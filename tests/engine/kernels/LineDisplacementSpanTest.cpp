// The line displacement's span form against its one-pixel form on each pixel:
// head switching over the bottom rows, the warp with and without stripes, the
// three displacing circuit-bend modes and a mode that displaces nothing, on
// rows with the blue screen on some pixels and positions off the image or not
// a number.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KernelFrameFixture.h"
#include "SpanGroupRows8.h"
#include "shell/ParamIndex.h"

namespace kova {
namespace line_displacement_span_test {
namespace {

constexpr int32_t kDisplaceRowW = 48, kDisplaceRowH = 10;

void DisplaceRowColours(int32_t x, int32_t y, float rgb[3]) {
  rgb[0] = float(x) / 47.0f;
  rgb[1] = 0.1f * float(y);
  rgb[2] = x % 3 == 0 ? 0.9f : 0.2f;
}

TEST(LineDisplacementSpan, EverySpanGivesTheOnePixelFormOnEachPixel) {
  struct DisplaceCase {
    const char* what;
    kova_test::KernelSettings settings;
  };
  const DisplaceCase cases[] = {
      {"head switching", {{kParamHeadSwitchNoise, 80}, {kParamHeadSwitchHeight, 6}}},
      {"warp", {{kParamWarpStrength, 40}, {kParamWarpFrequencyY, 30}, {kParamWarpSpeed, 2}}},
      {"striped warp", {{kParamWarpStrength, 30}, {kParamWarpStripesX, 3}}},
      {"sync mash", {{kParamBendMode, 4}, {kParamBendAmount, 60}}},
      {"chroma warp", {{kParamBendMode, 7}, {kParamBendAmount, 60}}},
      {"analog shred", {{kParamBendMode, 9}, {kParamBendAmount, 60}}},
      {"all at once with a bend that does not displace",
       {{kParamHeadSwitchNoise, 50}, {kParamHeadSwitchHeight, 8}, {kParamWarpStrength, 20}, {kParamBendMode, 5},
        {kParamBendAmount, 60}}},
  };
  const PixelStageGroup8* group = span_group_rows8::StageGroup8(2);
  ASSERT_NE(group, nullptr);
  ASSERT_NE(group->runSpan, nullptr);
  for (const DisplaceCase& c : cases) {
    kova_test::KernelFrame frame(kDisplaceRowW, kDisplaceRowH, 8, 1.9, c.settings, DisplaceRowColours);
    for (const int32_t y : {2, 8}) {
      for (const bool stray : {false, true}) {
        std::vector<PixelState> start = span_group_rows8::StatesBeforeGroup(frame.ctx, kDisplaceRowW, y, 2);
        if (stray) span_group_rows8::CoverAndStray(start, kDisplaceRowH);
        span_group_rows8::ExpectSpansGiveTheOnePixelForm(
            frame.ctx, *group, start,
            std::string(c.what) + ", row " + std::to_string(y) + (stray ? ", covered and stray" : ""));
      }
    }
  }
}

}  // namespace
}  // namespace line_displacement_span_test
}  // namespace kova

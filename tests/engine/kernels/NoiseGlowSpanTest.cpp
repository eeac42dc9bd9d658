// The 8-bit noise and glow group over a span against its one-pixel form on each
// pixel, where the looks cannot take it: pixels under the blue screen (partly
// and fully) beside uncovered ones in one span, sample positions off the image
// and not-a-number positions among the lanes' reads, and every span length from
// 1 to 16 starting anywhere in the row.
#include <gtest/gtest.h>

#include <vector>

#include "KernelFrameFixture.h"
#include "SpanGroupRows8.h"
#include "shell/ParamIndex.h"

namespace kova {
namespace {

constexpr int32_t kNoiseGlowRowW = 40, kNoiseGlowRowH = 3;

void NoiseGlowBars(int32_t x, int32_t y, float rgb[3]) {
  rgb[0] = float((x / 3) % 2);
  rgb[1] = float((x + y) % 5) / 4.0f;
  rgb[2] = x > 20 ? 0.25f : 0.9f;
}

TEST(NoiseGlowSpan, EverySpanGivesTheOnePixelFormOnEachPixel) {
  const kova_test::KernelSettings settings[] = {
      {},                                                                               // defaults
      {{kParamGlow, 80}, {kParamDiffusion, 70}, {kParamBeamSkirtGain, 50}, {kParamYCDelay, 1.5}},
  };
  const PixelStageGroup8* group = span_group_rows8::StageGroup8(17);
  ASSERT_NE(group, nullptr);
  ASSERT_NE(group->runSpan, nullptr);
  for (const auto& setting : settings) {
    kova_test::KernelFrame frame(kNoiseGlowRowW, kNoiseGlowRowH, 8, 0.9, setting, NoiseGlowBars);
    for (bool disturbed : {false, true}) {
      std::vector<PixelState> start = span_group_rows8::StatesBeforeGroup(frame.ctx, kNoiseGlowRowW, 1, 17);
      if (disturbed) span_group_rows8::CoverAndStray(start, kNoiseGlowRowH);
      span_group_rows8::ExpectSpansGiveTheOnePixelForm(frame.ctx, *group, start, disturbed ? "disturbed" : "plain");
    }
  }
}

}  // namespace
}  // namespace kova

// The tube physics over a span walks its states fewer times than there are
// controls: the grid bias drift shares a pass with the beam diffraction's
// luma, the phosphor unevenness with the tube aging. With each of those
// controls alone and in pairs (a pass running one of its two steps or both),
// every span of a row ends as the glare and gammas group on each pixel alone
// leaves it, over the blue screen and stray positions too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KernelFrameFixture.h"
#include "SpanGroupRows8.h"
#include "shell/ParamIndex.h"

namespace kova {
namespace tube_physics_passes_span_test {
namespace {

constexpr int32_t kPassesRowW = 40, kPassesRowH = 4;
constexpr int kGlareGammaGroup = 16;

// Bright bars on a dark ramp: pixels both sides of the diffraction's luma gate.
void PassesRowColours(int32_t x, int32_t y, float rgb[3]) {
  rgb[0] = x % 5 < 2 ? 1.0f : float(x) / 39.0f * 0.2f;
  rgb[1] = x % 5 < 2 ? 0.95f : 0.05f * float(y + 1);
  rgb[2] = x % 3 == 0 ? 0.9f : 0.1f;
}

struct TubePassesCase {
  const char* what;
  kova_test::KernelSettings settings;
};

TEST(TubePhysicsPassesSpan, EachControlAloneAndInPairsGivesTheOnePixelForm) {
  const TubePassesCase cases[] = {
      {"drift alone", {{kParamGridBiasDrift, 70}}},
      {"diffraction alone", {{kParamBeamDiffraction, 80}}},
      {"drift and diffraction", {{kParamGridBiasDrift, 70}, {kParamBeamDiffraction, 80}}},
      {"unevenness alone", {{kParamPhosphorUnevenness, 60}}},
      {"aging alone", {{kParamTubeAging, 50}}},
      {"unevenness and aging", {{kParamPhosphorUnevenness, 60}, {kParamTubeAging, 50}}},
      {"focus, bandwidth and aging",
       {{kParamFocusBreathing, 90}, {kParamVerticalBandwidth, 70}, {kParamTubeAging, 50}}},
  };
  const PixelStageGroup8* group = span_group_rows8::StageGroup8(kGlareGammaGroup);
  ASSERT_NE(group, nullptr);
  for (const TubePassesCase& c : cases)
    for (const bool stray : {false, true}) {
      kova_test::KernelFrame frame(kPassesRowW, kPassesRowH, 8, 0.8, c.settings, PassesRowColours);
      std::vector<PixelState> start = span_group_rows8::StatesBeforeGroup(frame.ctx, kPassesRowW, 2, kGlareGammaGroup);
      if (stray) span_group_rows8::CoverAndStray(start, kPassesRowH);
      span_group_rows8::ExpectSpansGiveTheOnePixelForm(frame.ctx, *group, start,
                                                       std::string(c.what) + (stray ? ", covered and stray" : ""));
    }
}

}  // namespace
}  // namespace tube_physics_passes_span_test
}  // namespace kova

// The span forms of the groups the heaviest settings lean on, against their
// one-pixel forms on each pixel, under settings the looks do not reach: the
// scan velocity modulation's side reads (group 5), the signal loss with and
// without the blue screen and on RGB (8), the warp, head switch and hum bars'
// budgeted maths (11), the three interlace modes with their reads (12), the
// tube physics' reads and drift (16), the vertical roll (4) and the wiring
// tear with glitch events (3); rows with the blue screen on some pixels and
// positions off the image or not a number, over every span length starting
// anywhere in a row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KernelFrameFixture.h"
#include "SpanGroupRows8.h"
#include "shell/ParamIndex.h"

namespace kova {
namespace heavy_groups_span_test {
namespace {

constexpr int32_t kHeavyRowW = 72, kHeavyRowH = 6;

// Bars, a ramp and a bright stripe: edges for the side reads, levels both
// sides of the tube physics' brightness gates.
void HeavyRowColours(int32_t x, int32_t y, float rgb[3]) {
  rgb[0] = x % 9 < 3 ? 1.0f : float(x) / 71.0f;
  rgb[1] = x % 4 == 0 ? 0.9f : 0.1f * float(y + 1);
  rgb[2] = 1.0f - float(x) / 71.0f;
}

struct HeavyGroupCase {
  const char* what;
  int group;
  kova_test::KernelSettings settings;
};

TEST(HeavyGroupsSpan, EverySpanGivesTheOnePixelFormOnEachPixel) {
  const HeavyGroupCase cases[] = {
      {"scan velocity", 5, {{kParamSVMStrength, 80}, {kParamConnectionType, 1}}},
      {"signal loss", 8, {{kParamSignalLoss, 60}, {kParamBadWireStrength, 40}, {kParamWireNoise, 50}}},
      {"signal loss, blue screen",
       8,
       {{kParamSignalLoss, 100}, {kParamBlueScreenOnSignalLoss, 1}, {kParamWireLooseContact, 60},
        {kParamGlitchIntensity, 80}}},
      {"signal loss on RGB", 8, {{kParamSignalLoss, 50}, {kParamConnectionType, 4}}},
      {"scan modulation",
       11,
       {{kParamWarpStrength, 40}, {kParamWarpStripesX, 3}, {kParamHeadSwitchNoise, 80}, {kParamHeadSwitchHeight, 90},
        {kParamPowerRippleStrength, 60}, {kParamRFStrength, 50}}},
      // The popup's entries 2, 3 and 4: field flicker, combing and bob.
      {"interlace field flicker", 12, {{kParamInterlaceMode, 2}}},
      {"interlace combing", 12, {{kParamInterlaceMode, 3}, {kParamSignalLoss, 40}}},
      {"interlace bob", 12, {{kParamInterlaceMode, 4}}},
      {"tube physics",
       16,
       {{kParamFocusBreathing, 90}, {kParamVerticalBandwidth, 70}, {kParamGridBiasDrift, 60},
        {kParamBeamDiffraction, 80}, {kParamPhosphorUnevenness, 50}, {kParamTubeAging, 40},
        {kParamRFStrength, 40}}},
      {"vertical roll", 4, {{kParamRollSpeed, -1.5}, {kParamBadWireStrength, 50}}},
      {"wiring tear and glitches",
       3,
       {{kParamBadWireStrength, 70}, {kParamWireLooseContact, 80}, {kParamGlitchIntensity, 100}}},
  };
  for (const HeavyGroupCase& c : cases) {
    const PixelStageGroup8* group = span_group_rows8::StageGroup8(c.group);
    ASSERT_NE(group, nullptr) << c.what;
    ASSERT_NE(group->runSpan, nullptr) << c.what;
    for (const double seconds : {0.4, 1.35}) {
      kova_test::KernelFrame frame(kHeavyRowW, kHeavyRowH, 8, seconds, c.settings, HeavyRowColours);
      for (const int32_t y : {1, 4}) {
        for (const bool stray : {false, true}) {
          std::vector<PixelState> start = span_group_rows8::StatesBeforeGroup(frame.ctx, kHeavyRowW, y, c.group);
          if (stray) span_group_rows8::CoverAndStray(start, kHeavyRowH);
          span_group_rows8::ExpectSpansGiveTheOnePixelForm(
              frame.ctx, *group, start,
              std::string(c.what) + " at " + std::to_string(seconds) + " s, row " + std::to_string(y) +
                  (stray ? ", covered and stray" : ""));
        }
      }
    }
  }
}

}  // namespace
}  // namespace heavy_groups_span_test
}  // namespace kova

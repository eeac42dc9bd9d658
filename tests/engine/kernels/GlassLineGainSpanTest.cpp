// The 8-bit glass and line gain groups over a span against their one-pixel
// forms on each pixel, where the looks cannot take them: tube positions that
// are not a number, beyond the whole-number range or negative (the lanes'
// truncation and hashes at their edges), colours below 0, above 1 and not a
// number (the budgeted powers at their special values), and the settings that
// send a step pixel by pixel between the lanes (another phosphor, the degauss
// tint, dirt and scratches, IF bars, RF, retrace leak, voltage ripple,
// interlace, the second wire noise with wrapping columns), over every span
// length from 1 to 16 starting anywhere in a row.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "KernelFrameFixture.h"
#include "SpanGroupRows8.h"
#include "shell/ParamIndex.h"

namespace kova {
namespace glass_line_gain_span_test {
namespace {

constexpr int32_t kGlassLineRowW = 40, kGlassLineRowH = 3;
constexpr int kLineGainGroup = 12, kGlassGroup = 18;

// Ramps and a bright stripe: dark, middle and highlight colours (the knee).
void GlassLineRamps(int32_t x, int32_t y, float rgb[3]) {
  rgb[0] = float(x) / 39.0f;
  rgb[1] = x % 8 < 2 ? 1.0f : 0.5f * float(y + 1) / 3.0f;
  rgb[2] = 1.0f - float(x) / 39.0f;
}

// Stray values on some pixels: positions and colours the lanes must take at
// their edges as the one-float form does.
void StrayPositionsAndColours(std::vector<PixelState>& row) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (size_t x = 0; x < row.size(); ++x) {
    PixelState& s = row[x];
    switch (x % 9) {
      case 1: s.nx = nan; break;
      case 2: s.ny = 3.0e9f; s.tubeY = -3.0e9f; break;
      case 3: s.nx = -3.0e9f; s.tubeX = nan; break;
      case 4: s.R = -0.25f; s.G = 1.75f; break;
      case 5: s.B = nan; s.px = -7; break;
      case 6: s.tubeY = nan; s.wireSeverity = 2.5f; break;
      case 7: s.wNoise = nan; break;
      case 8: s.wNoise = 0.0011f; s.px = 2147483600; break;  // the wire noise's offset columns wrap
      default: break;
    }
  }
}

TEST(GlassLineGainSpan, EverySpanGivesTheOnePixelFormOnEachPixel) {
  const kova_test::KernelSettings settings[] = {
      {},  // defaults
      {{kParamGlassDirt, 60}, {kParamGlassScratches, 70}, {kParamDeGauss, 40}, {kParamPhosphorEmulation, 2},
       {kParamGlassTilt, 25}, {kParamSignalNoise, 40}, {kParamRFStrength, 60}, {kParamMainsHumBarsStrength, 50},
       {kParamRetraceLeakRate, 80}, {kParamRetraceLeakGain, 60}, {kParamVoltageRippleStrength, 40},
       {kParamVoltageSagCoupling, 50}, {kParamInterlaceMode, 3}, {kParamDropoutRate, 60}},
      {{kParamScreenReflection, 0}, {kParamScreenGlare, 0}, {kParamGlassReflectivity, 0},
       {kParamPhosphorEmulation, 4}},
      {{kParamWireNoise, 60}, {kParamBadWireStrength, 50}, {kParamInterlaceMode, 2}},
  };
  for (const int number : {kLineGainGroup, kGlassGroup}) {
    const PixelStageGroup8* group = span_group_rows8::StageGroup8(number);
    ASSERT_NE(group, nullptr);
    ASSERT_NE(group->runSpan, nullptr);
    for (const auto& setting : settings) {
      kova_test::KernelFrame frame(kGlassLineRowW, kGlassLineRowH, 8, 0.9, setting, GlassLineRamps);
      for (bool stray : {false, true}) {
        std::vector<PixelState> start = span_group_rows8::StatesBeforeGroup(frame.ctx, kGlassLineRowW, 1, number);
        if (stray) StrayPositionsAndColours(start);
        span_group_rows8::ExpectSpansGiveTheOnePixelForm(frame.ctx, *group, start,
                                                         "group " + std::to_string(number) + (stray ? " stray" : ""));
      }
    }
  }
}

}  // namespace
}  // namespace glass_line_gain_span_test
}  // namespace kova

// The 8-bit noise and glow group over a span against its one-pixel form on each
// pixel, where the looks cannot take it: pixels under the blue screen (partly
// and fully) beside uncovered ones in one span, sample positions off the image
// and not-a-number positions among the lanes' reads, and every span length from
// 1 to 16 starting anywhere in the row; under the settings that steer the
// group's lane passes (the sync chew reaching in, the spread or the glow off,
// the tie wires and the voltage ripple on, pixels at differing times).
#include <gtest/gtest.h>

#include <string>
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

// A change to the frame's context the settings cannot make as simply, with its name.
struct NoiseGlowContextCase {
  const char* name;
  void (*change)(KOVARenderContext& ctx);
};

TEST(NoiseGlowSpan, EverySpanGivesTheOnePixelFormOnEachPixel) {
  const kova_test::KernelSettings settings[] = {
      {},                                                                               // defaults
      {{kParamGlow, 80}, {kParamDiffusion, 70}, {kParamBeamSkirtGain, 50}, {kParamYCDelay, 1.5}},
  };
  const NoiseGlowContextCase changes[] = {
      {"as set", [](KOVARenderContext&) {}},
      // The chew's terms drawn pixel by pixel for the noise in lanes, the
      // luma's hash from the spread's reads or (spread off) drawn in lanes.
      {"sync chew", [](KOVARenderContext& c) { c.syncChewStrength = 60.0, c.syncChewWidth = 40.0; }},
      {"sync chew, spread off", [](KOVARenderContext& c) {
         c.syncChewStrength = 60.0, c.syncChewWidth = 40.0, c.diffusion = 0.0;
       }},
      // The first pass without the spread's reads, the second without the glow's.
      {"spread and glow off, ripple on", [](KOVARenderContext& c) {
         c.diffusion = 0.0, c.glow = 0.0, c.voltageRippleStrength = 70.0, c.voltageRippleFreq = 3.0;
       }},
      // The tie wires between the spread and the gain; a flat tube (no shading).
      {"tie wires", [](KOVARenderContext& c) {
         c.maskType = 2, c.tieWireCount = 3, c.tieWireDark = 80.0, c.curvature = 0.0;
       }},
  };
  const PixelStageGroup8* group = span_group_rows8::StageGroup8(17);
  ASSERT_NE(group, nullptr);
  ASSERT_NE(group->runSpan, nullptr);
  for (const auto& setting : settings) {
    for (const NoiseGlowContextCase& change : changes) {
      kova_test::KernelFrame frame(kNoiseGlowRowW, kNoiseGlowRowH, 8, 0.9, setting, NoiseGlowBars);
      change.change(frame.ctx);
      for (int variant = 0; variant < 3; ++variant) {
        std::vector<PixelState> start = span_group_rows8::StatesBeforeGroup(frame.ctx, kNoiseGlowRowW, 1, 17);
        if (variant == 1) span_group_rows8::CoverAndStray(start, kNoiseGlowRowH);
        // Pixels at their own times: the gains and drifts taken pixel by pixel.
        if (variant == 2)
          for (size_t x = 0; x < start.size(); ++x)
            if (x % 4 == 3) start[x].t += 0.25f, start[x].tBase += 0.125f;
        const char* what[] = {"plain", "disturbed", "own times"};
        span_group_rows8::ExpectSpansGiveTheOnePixelForm(frame.ctx, *group, start,
                                                         std::string(change.name) + ", " + what[variant]);
      }
    }
  }
}

}  // namespace
}  // namespace kova

// The wiring and glitch group over a span takes the flagging's row terms (the
// glitch event 1 of the 8-bit kernel: its time sine, hashed ring rate, decay
// and the row's extra) once while the time, the state and the row keep their
// bits. In frames whose field draws event 1, with the glitch intensity above
// 0.5 (the extra on) and below it, on rows of one state and row and on rows
// whose pixels alternate between two rows (the terms taken again where the row
// changes), every span ends as the group on each pixel alone leaves it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KernelFrameFixture.h"
#include "SpanGroupRows8.h"
#include "shell/ParamIndex.h"

namespace kova {
namespace glitch_flagging_span_test {
namespace {

constexpr int32_t kFlaggingRowW = 40, kFlaggingRowH = 8;
constexpr int kWiringGroup = 3;

void FlaggingRowColours(int32_t x, int32_t y, float rgb[3]) {
  rgb[0] = float(x % 4) / 3.0f;
  rgb[1] = float(y) / 7.0f;
  rgb[2] = 0.5f;
}

struct FlaggingCase {
  const char* what;
  double glitchIntensity;
};

TEST(GlitchFlaggingSpan, FramesOfEventOneGiveTheOnePixelForm) {
  const FlaggingCase cases[] = {{"intensity 100 (the extra on)", 100}, {"intensity 40", 40}};
  const PixelStageGroup8* group = span_group_rows8::StageGroup8(kWiringGroup);
  ASSERT_NE(group, nullptr);
  for (const FlaggingCase& c : cases) {
    const kova_test::KernelSettings settings = {
        {kParamBadWireStrength, 70}, {kParamWireLooseContact, 80}, {kParamGlitchIntensity, c.glitchIntensity}};
    int flaggedFrames = 0;
    // Frames 1/60 s apart until three draw event 1.
    for (int32_t frame = 0; frame < 2000 && flaggedFrames < 3; ++frame) {
      kova_test::KernelFrame f(kFlaggingRowW, kFlaggingRowH, 8, 0.25 + frame / 60.0, settings, FlaggingRowColours);
      std::vector<PixelState> start = span_group_rows8::StatesBeforeGroup(f.ctx, kFlaggingRowW, 5, kWiringGroup);
      PixelState probe = start[3];
      group->run(f.ctx, probe);
      if (probe.glitchEvent != 1) continue;
      ++flaggedFrames;
      const std::string at = std::string(c.what) + ", frame " + std::to_string(frame);
      span_group_rows8::ExpectSpansGiveTheOnePixelForm(f.ctx, *group, start, at + ", one row");
      for (size_t x = 0; x < start.size(); x += 3) start[x].py += 1;
      span_group_rows8::ExpectSpansGiveTheOnePixelForm(f.ctx, *group, start, at + ", two rows");
    }
    EXPECT_EQ(flaggedFrames, 3) << c.what << ": too few frames draw event 1 for this test to mean anything";
  }
}

}  // namespace
}  // namespace glitch_flagging_span_test
}  // namespace kova

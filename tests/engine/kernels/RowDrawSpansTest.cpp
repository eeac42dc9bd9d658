// The 8-bit sync disturbance, halation and exposure, scan modulation and line
// gain groups over a span against their one-pixel forms on each pixel, where a
// rendered row never takes them: neighbouring pixels whose rows, times, fields,
// tube positions and sample positions differ (so a value taken once for the
// span must be taken again, also when a pixel goes back to an earlier pixel's
// inputs), pixels under the blue screen, not-a-number and off-image positions,
// a pixel without the span's shared source view, and every span length.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "KernelFrameFixture.h"
#include "SpanGroupRows8.h"
#include "bench/HeavySettings.h"
#include "engine/stages/SyncDisturbance.h"

namespace kova {
namespace row_draw_spans_test {
namespace {

using span_group_rows8::CoverAndStray;
using span_group_rows8::ExpectSpansGiveTheOnePixelForm;
using span_group_rows8::StageGroup8;
using span_group_rows8::StatesBeforeGroup;

constexpr int32_t kRowDrawW = 40, kRowDrawH = 24;

void RowDrawBars(int32_t x, int32_t y, float rgb[3]) {
  rgb[0] = float((x / 3) % 2);
  rgb[1] = float((x + y) % 5) / 4.0f;
  rgb[2] = x > 20 ? 0.25f : 0.9f;
}

// Rows, times, fields and tube positions that change from pixel to pixel and
// come back (A, B, A), rows moved down, and one pixel reading on its own (no
// shared view); then the blue screen and stray positions.
void MixInputs(std::vector<PixelState>& row) {
  for (size_t x = 0; x < row.size(); ++x) {
    PixelState& s = row[x];
    if (x % 3 == 1) {
      s.py += 7;
      s.t += 0.37f;
      s.tBase += 0.5f;
      s.pf += 3;
    }
    if (x % 4 == 2) s.tubeY = -s.tubeY + 0.125f;
    if (x % 6 == 5) s.fy += 9.5f;
    if (x == 23) s.sourceView = nullptr;
  }
  CoverAndStray(row, kRowDrawH);
}

kova_test::KernelSettings HeavyKernelSettings() {
  kova_test::KernelSettings settings;
  for (const char* entry : host::kHeavySettings) {
    const std::string text(entry);
    const size_t eq = text.find('=');
    settings.emplace_back(std::atoi(text.substr(0, eq).c_str()), std::atof(text.substr(eq + 1).c_str()));
  }
  return settings;
}

TEST(RowDrawSpans, EverySpanGivesTheOnePixelFormOnEachPixel) {
  const kova_test::KernelSettings settings[] = {{}, HeavyKernelSettings()};
  for (const int number : {4, 9, 11, 12}) {
    const PixelStageGroup8* group = StageGroup8(number);
    ASSERT_NE(group, nullptr);
    ASSERT_NE(group->runSpan, nullptr) << "group " << number;
    for (size_t look = 0; look < std::size(settings); ++look) {
      kova_test::KernelFrame frame(kRowDrawW, kRowDrawH, 8, 0.9, settings[look], RowDrawBars);
      for (bool mixed : {false, true}) {
        std::vector<PixelState> start = StatesBeforeGroup(frame.ctx, kRowDrawW, 5, number);
        if (mixed) MixInputs(start);
        ExpectSpansGiveTheOnePixelForm(frame.ctx, *group, start,
                                       "group " + std::to_string(number) + ", look " + std::to_string(look) +
                                           (mixed ? " (mixed)" : ""));
      }
    }
  }
}

// The sync kick over many fields: spans of pixels at the kick's highest chance
// (glitch intensity 1, next to pixels at their own) in fields whose chance draw
// lies just under that chance (0.05 to 0.06 + 0.006: struck) and above it
// (never struck), each as the pixels alone.
TEST(RowDrawSpans, TheSyncKickStrikesSpansAsItStrikesPixels) {
  const PixelStageGroup8* group = StageGroup8(4);
  ASSERT_NE(group, nullptr);
  const kova_test::KernelSettings heavy = HeavyKernelSettings();
  int32_t struck = 0, spared = 0;
  for (int32_t frame = 0; frame < 600 && (struck < 2 || spared < 2); ++frame) {
    kova_test::KernelFrame f(kRowDrawW, kRowDrawH, 8, double(frame) / 25.0, heavy, RowDrawBars);
    std::vector<PixelState> start = StatesBeforeGroup(f.ctx, kRowDrawW, 3, 4);
    for (size_t x = 0; x < start.size(); x += 2) start[x].gL = 1.0f;
    const float gate = SyncKickDrawsAt<Kernel8>(f.ctx, SyncKickFieldOf(start[0])).gate;
    if (gate >= 0.05f && gate < 0.066f) {
      if (++struck > 2) continue;
    } else if (gate >= 0.066f) {
      if (++spared > 2) continue;
    } else {
      continue;
    }
    ExpectSpansGiveTheOnePixelForm(f.ctx, *group, start, "frame " + std::to_string(frame));
  }
  EXPECT_GE(struck, 2);
  EXPECT_GE(spared, 2);
}

}  // namespace
}  // namespace row_draw_spans_test
}  // namespace kova

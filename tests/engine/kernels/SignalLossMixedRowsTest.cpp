// The signal loss' span form against its one-pixel form on spans whose pixels
// do not share their row's inputs: pixels of six rows taken in turns of
// three (the row changes inside a span while the slot and the loss may not),
// and rows whose wire severity or glitch event changes from pixel to pixel
// and back (the slot and the loss change while the row does not), with the
// blue screen on and off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KernelFrameFixture.h"
#include "SpanGroupRows8.h"
#include "shell/ParamIndex.h"

namespace kova {
namespace signal_loss_mixed_rows_test {
namespace {

constexpr int32_t kMixedRowW = 60, kMixedRowH = 9;

// Bars and ramps: edges for the cross-colour's side reads.
void MixedRowColours(int32_t x, int32_t y, float rgb[3]) {
  rgb[0] = x % 7 < 3 ? 0.95f : float(x) / 59.0f;
  rgb[1] = x % 4 == 0 ? 0.8f : 0.1f * float(y + 1);
  rgb[2] = 1.0f - float(x) / 59.0f;
}

// How a case builds its row from the states of six rows (three row pairs, two
// bands of four rows).
enum class Mix { kRowsInTurns, kSeverityChanges, kGlitchEventChanges };
constexpr int32_t kMixedRows[] = {1, 2, 3, 5, 6, 8};

std::vector<PixelState> MixedRow(const KOVARenderContext& ctx, const PixelStageGroup8& group, Mix mix) {
  std::vector<std::vector<PixelState>> rows;
  for (const int32_t y : kMixedRows) rows.push_back(span_group_rows8::StatesBeforeGroup(ctx, kMixedRowW, y, group.number));
  std::vector<PixelState> row = rows[0];
  for (size_t x = 0; x < row.size(); ++x) {
    switch (mix) {
      case Mix::kRowsInTurns:
        row[x] = rows[(x / 3) % rows.size()][x];
        break;
      case Mix::kSeverityChanges:
        if (x % 4 == 1) row[x].wireSeverity += 0.3f;
        if (x % 9 == 5) row[x].wireSeverity = 0.0f;  // and no glitch event: the stage passes it over
        if (x % 9 == 5) row[x].glitchEvent = 0;
        break;
      case Mix::kGlitchEventChanges:
        row[x].glitchEvent = x % 5 == 2 ? 5 : (x % 5 == 3 ? 4 : row[x].glitchEvent);
        break;
    }
  }
  return row;
}

TEST(SignalLossMixedRows, EverySpanGivesTheOnePixelFormOnEachPixel) {
  struct MixedCase {
    const char* what;
    kova_test::KernelSettings settings;
  };
  const MixedCase cases[] = {
      {"loss, wire, dropouts and noise",
       {{kParamSignalLoss, 70}, {kParamBadWireStrength, 50}, {kParamWireNoise, 90}, {kParamWireLooseContact, 90}}},
      {"blue screen",
       {{kParamSignalLoss, 100}, {kParamBlueScreenOnSignalLoss, 1}, {kParamWireLooseContact, 70},
        {kParamGlitchIntensity, 80}}},
  };
  const PixelStageGroup8* group = span_group_rows8::StageGroup8(8);
  ASSERT_NE(group, nullptr);
  ASSERT_NE(group->runSpan, nullptr);
  for (const MixedCase& c : cases)
    for (const double seconds : {0.7, 1.1, 2.3, 3.9}) {
      kova_test::KernelFrame frame(kMixedRowW, kMixedRowH, 8, seconds, c.settings, MixedRowColours);
      for (const Mix mix : {Mix::kRowsInTurns, Mix::kSeverityChanges, Mix::kGlitchEventChanges})
        span_group_rows8::ExpectSpansGiveTheOnePixelForm(
            frame.ctx, *group, MixedRow(frame.ctx, *group, mix),
            std::string(c.what) + " at " + std::to_string(seconds) + " s, mix " + std::to_string(int(mix)));
    }
}

}  // namespace
}  // namespace signal_loss_mixed_rows_test
}  // namespace kova

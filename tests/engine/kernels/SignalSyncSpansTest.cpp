// The 8-bit kernel's span forms of the sync disturbances and the signal path
// take some values once a span (the roll's wander, the chew's and the
// head-switch band's row draws, the degauss wobble's time wave, the edge
// brightness's right tap shared with the ringing): with each of those steps
// turned on, rows 333 wide (five full spans and a partial one) rendered with
// the span forms give the bytes of the one-pixel forms. The signal path's span
// form, on states with the blue screen over some pixels and stray places on
// others, leaves every pixel of every span as its one-pixel form does.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "KernelFrameFixture.h"
#include "SpanGroupRows8.h"
#include "engine/kernels/PixelSpans.h"
#include "engine/kernels/RenderPixel8.h"
#include "shell/ParamIndex.h"

namespace kova {
namespace signal_sync_spans_test {
namespace {

// A frame tall enough that the tube's face covers whole rows; some rows of it are rendered.
constexpr int32_t kRowWidth = 333, kFrameRows = 60;
constexpr int32_t kTestedRows[] = {3, 21, 30, 47};

// Fine gratings with a slow colour ramp, so that every read and every edge matters.
void SignalSyncGratings(int32_t x, int32_t y, float rgb[3]) {
  rgb[0] = ((x / 2 + y) % 3) == 0 ? 0.9f : 0.15f;
  rgb[1] = float(x % 64) / 63.0f;
  rgb[2] = ((x + y / 2) % 5) < 2 ? 0.8f : 0.3f;
}

std::vector<PF_Pixel8> RenderRow(const KOVARenderContext& ctx, int32_t y, StageForms forms) {
  std::vector<PF_Pixel8> row(static_cast<size_t>(kRowWidth));
  RenderSpan8(ctx, 0, y, kRowWidth, row.data(), forms);
  return row;
}

bool SameRowBytes(const std::vector<PF_Pixel8>& a, const std::vector<PF_Pixel8>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(PF_Pixel8)) == 0;
}

struct SignalSyncCase {
  const char* name;
  kova_test::KernelSettings settings;
};

const SignalSyncCase kSignalSyncCases[] = {
    {"vertical roll", {{kParamRollSpeed, 1.5}}},
    {"sync edge chew", {{kParamSyncEdgeChewStrength, 60.0}}},
    {"head switch band", {{kParamHeadSwitchNoise, 70.0}}},
    {"degauss wobble", {{kParamDeGauss, 80.0}}},
    {"edge brightness", {{kParamEdgeBrightness, 50.0}}},
    {"all of them with the sync tear",
     {{kParamRollSpeed, -2.0},
      {kParamSyncEdgeChewStrength, 40.0},
      {kParamHeadSwitchNoise, 50.0},
      {kParamDeGauss, 60.0},
      {kParamEdgeBrightness, 30.0},
      {kParamSyncTearStrength, 40.0},
      {kParamSyncTearDensity, 50.0}}},
};

TEST(SignalSyncSpans, SpanFormsGiveTheOnePixelFormsBytesWithTheStepsTakenOnceASpanOn) {
  kova_test::KernelFrame plain(kRowWidth, kFrameRows, 8, 2.71, {}, SignalSyncGratings);
  for (const SignalSyncCase& c : kSignalSyncCases) {
    kova_test::KernelFrame frame(kRowWidth, kFrameRows, 8, 2.71, c.settings, SignalSyncGratings);
    bool moved = false;
    for (const int32_t y : kTestedRows) {
      const std::vector<PF_Pixel8> span = RenderRow(frame.ctx, y, StageForms::kSpan);
      EXPECT_TRUE(SameRowBytes(span, RenderRow(frame.ctx, y, StageForms::kOnePixel))) << c.name << ", row " << y;
      moved = moved || !SameRowBytes(span, RenderRow(plain.ctx, y, StageForms::kSpan));
    }
    EXPECT_TRUE(moved) << c.name << ": the setting must change the picture for the case to mean anything";
  }
}

// Spans of 1 to 64 pixels (every third start) of rows at the top and the
// middle of the picture, where the curvature fringe reaches and where not:
// spans with pixels under the blue screen read the scalar way, the others in
// lanes; with the phase jitter (composite connections) and without, with the
// edge brightness, and with the fringe strong; all pixels on one line and time,
// and some on other lines and times.
TEST(SignalSyncSpans, SignalPathSpansUnderTheBlueScreenAndStrayPlacesGiveTheOnePixelForm) {
  constexpr int32_t kW = 70, kH = 24;
  const kova_test::KernelSettings looks[] = {
      {},
      {{kParamConnectionType, 1}, {kParamEdgeBrightness, 40.0}},
      {{kParamConnectionType, 3}, {kParamCRTCurvature, 90.0}},
  };
  const PixelStageGroup8* group = span_group_rows8::StageGroup8(7);
  ASSERT_NE(group, nullptr);
  for (size_t look = 0; look < std::size(looks); ++look) {
    kova_test::KernelFrame frame(kW, kH, 8, 1.3, looks[look], SignalSyncGratings);
    for (const int32_t y : {1, 12})
      for (const bool mixed : {false, true}) {
        std::vector<PixelState> start = span_group_rows8::StatesBeforeGroup(frame.ctx, kW, y, 7);
        span_group_rows8::CoverAndStray(start, kH);
        // Mixed: every third pixel on another line, every fourth at another
        // time (the jitter's turn is then worked out again for them).
        for (size_t x = 0; mixed && x < start.size(); ++x) {
          if (x % 3 == 1) start[x].py = start[x].py + 5;
          if (x % 4 == 2) start[x].t = start[x].t + 0.4f;
        }
        span_group_rows8::ExpectSpansGiveTheOnePixelForm(
            frame.ctx, *group, start,
            "look " + std::to_string(look) + ", row " + std::to_string(y) + (mixed ? ", mixed" : ""));
      }
  }
}

}  // namespace
}  // namespace signal_sync_spans_test
}  // namespace kova

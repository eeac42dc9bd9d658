// The 8-bit tube geometry, wiring and glitch, beam deflection and final
// composition span forms against their one-pixel forms, on rows of states as
// the groups before them leave them, under settings that switch on each gate of
// their formulas (rotation, magnetic ripple, cylindrical tubes, pincushion,
// keystone, linearity, breathing, focus drift, bloom, glitch events), and on
// the edges a rendered picture does not reach: screen coordinates that are not
// numbers or lie far outside the picture (the warp's lanes), and spans whose
// pixels do not share their time (the values worked out once a span).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "KernelFrameFixture.h"
#include "SpanGroupRows8.h"
#include "shell/ParamIndex.h"

namespace kova {
namespace geometry_wiring_span_test {
namespace {

using kova_test::KernelFrame;
using kova_test::KernelSettings;
using span_group_rows8::ExpectSpansGiveTheOnePixelForm;
using span_group_rows8::StageGroup8;
using span_group_rows8::StatesBeforeGroup;

constexpr int32_t kW = 53, kH = 9;

void Ramp(int32_t x, int32_t y, float rgb[3]) {
  rgb[0] = float(x % 5) / 4.0f;
  rgb[1] = float((x + y) % 3) / 2.0f;
  rgb[2] = x > 30 ? 0.9f : 0.1f;
}

struct SettingsCase {
  const char* name;
  KernelSettings settings;
};

const SettingsCase kCases[] = {
    {"defaults", {}},
    {"rotation, ripple, pincushion",
     {{kParamScreenRotation, 4.0}, {kParamMagneticRipple, 60.0}, {kParamPincushion, 40.0}}},
    {"horizontal cylinder, keystone, linearity",
     {{kParamTubeShape, 2.0}, {kParamKeystoneHorizontal, 30.0}, {kParamKeystoneVertical, -25.0},
      {kParamHorizontalLinearity, 40.0}, {kParamVerticalLinearity, -30.0}}},
    {"vertical cylinder, strong curvature, no vignette",
     {{kParamTubeShape, 3.0}, {kParamCRTCurvature, 90.0}, {kParamBarrelPincushion, -60.0}, {kParamVignette, 0.0}}},
    {"flat tube, overscan, breathing, bloom, focus",
     {{kParamTubeShape, 4.0}, {kParamOverscan, 12.0}, {kParamLuminanceBreathing, 80.0}, {kParamBloom, 70.0},
      {kParamDynamicFocus, 90.0}, {kParamFocusBreathing, 100.0}}},
    {"glitch events and a bad wire",
     {{kParamGlitchIntensity, 100.0}, {kParamSignalLoss, 60.0}, {kParamBadWireStrength, 70.0},
      {kParamWireLooseContact, 60.0}}},
};

constexpr int kGroups[] = {1, 3, 5, 20};

// Rows 0, the middle and the last of a frame, as the groups before `number` leave them.
std::vector<std::vector<PixelState>> Rows(const KOVARenderContext& ctx, int number) {
  return {StatesBeforeGroup(ctx, kW, 0, number), StatesBeforeGroup(ctx, kW, kH / 2, number),
          StatesBeforeGroup(ctx, kW, kH - 1, number)};
}

TEST(GeometryWiringSpans, SpanFormsGiveTheOnePixelFormUnderEveryGate) {
  for (const SettingsCase& c : kCases) {
    KernelFrame frame(kW, kH, 8, 3.3, c.settings, Ramp);
    for (int number : kGroups) {
      const PixelStageGroup8* group = StageGroup8(number);
      ASSERT_NE(group, nullptr);
      ASSERT_NE(group->runSpan, nullptr) << "group " << number;
      int row = 0;
      for (const std::vector<PixelState>& start : Rows(frame.ctx, number))
        ExpectSpansGiveTheOnePixelForm(frame.ctx, *group, start,
                                       std::string(c.name) + ", group " + std::to_string(number) + ", row " +
                                           std::to_string(row++));
    }
  }
}

// The state's 32-bit words equal, a not-a-number against any not-a-number
// counting as equal: where a coordinate that is not a number meets one the
// arithmetic made, which of the two comes out depends on the operands' order
// the compiler picks for + and ×, in the one-float form as in the lanes.
bool SameWordsAnyNaN(const PixelState& a, const PixelState& b) {
  uint32_t wa[sizeof(PixelState) / 4], wb[sizeof(PixelState) / 4];
  std::memcpy(wa, &a, sizeof wa);
  std::memcpy(wb, &b, sizeof wb);
  auto isNaN = [](uint32_t w) { return (w & 0x7f800000u) == 0x7f800000u && (w & 0x007fffffu) != 0; };
  for (size_t i = 0; i < sizeof(PixelState) / 4; ++i)
    if (wa[i] != wb[i] && !(isNaN(wa[i]) && isNaN(wb[i]))) return false;
  return true;
}

// Screen coordinates no picture has: not a number, infinite, far outside and
// exactly on the tube's edge, so the lanes' divisions, comparisons and clamps
// meet them in the middle of a span.
TEST(GeometryWiringSpans, TubeGeometryLanesKeepTheBitsOfOddCoordinates) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const float odd[] = {nan, inf, -inf, 40.0f, -1.0f, 1.0f, -1e-30f, 0.0f, -0.0f, 1e20f};
  const PixelStageGroup8& group = *StageGroup8(1);
  for (const SettingsCase& c : kCases) {
    KernelFrame frame(kW, kH, 8, 3.3, c.settings, Ramp);
    std::vector<PixelState> start = StatesBeforeGroup(frame.ctx, kW, 2, 1);
    for (size_t x = 0; x < start.size(); ++x) {
      if (x % 3 == 1) start[x].nx = odd[x % 10];
      if (x % 4 == 2) start[x].ny = odd[(x / 4) % 10];
    }
    std::vector<PixelState> alone = start;
    for (PixelState& s : alone) group.run(frame.ctx, s);
    for (int32_t n : {16, 13, 5, 1})
      for (int32_t x0 = 0; x0 + n <= kW; x0 += n) {
        std::vector<PixelState> span(start.begin() + x0, start.begin() + x0 + n);
        group.runSpan(frame.ctx, span.data(), n);
        for (int32_t i = 0; i < n; ++i)
          EXPECT_TRUE(SameWordsAnyNaN(alone[size_t(x0 + i)], span[size_t(i)]))
              << c.name << ", span of " << n << " at " << x0 << ", pixel " << i << " (nx " << start[size_t(x0 + i)].nx
              << ", ny " << start[size_t(x0 + i)].ny << ")";
      }
  }
}

// Pixels of one span whose time differs (t and tBase every few pixels): the
// wiring state, the focus drift and the glitch slot are worked out again for
// them, never taken from their neighbours.
TEST(GeometryWiringSpans, PixelsOfOtherTimesGetTheirOwnValues) {
  for (const SettingsCase& c : kCases) {
    KernelFrame frame(kW, kH, 8, 3.3, c.settings, Ramp);
    for (int number : {3, 5, 20}) {
      std::vector<PixelState> start = StatesBeforeGroup(frame.ctx, kW, 4, number);
      for (size_t x = 0; x < start.size(); ++x) {
        if (x % 4 == 3) start[x].t = start[x].t + 0.35f;
        if (x % 6 == 5) start[x].tBase = start[x].tBase + 1.0f / 30.0f;
      }
      ExpectSpansGiveTheOnePixelForm(frame.ctx, *StageGroup8(number), start,
                                     std::string(c.name) + ", group " + std::to_string(number) + ", mixed times");
    }
  }
}

// Pixels of one span on other rows (one state, the row every few pixels): the
// wiring tear's row terms are worked out again for them.
TEST(GeometryWiringSpans, PixelsOfOtherRowsGetTheirOwnTear) {
  for (const SettingsCase& c : kCases) {
    KernelFrame frame(kW, kH, 8, 3.3, c.settings, Ramp);
    std::vector<PixelState> start = StatesBeforeGroup(frame.ctx, kW, 4, 3);
    for (size_t x = 0; x < start.size(); ++x)
      if (x % 3 == 1) start[x].py = start[x].py + 3;
    ExpectSpansGiveTheOnePixelForm(frame.ctx, *StageGroup8(3), start, std::string(c.name) + ", mixed rows");
  }
}

}  // namespace
}  // namespace geometry_wiring_span_test
}  // namespace kova

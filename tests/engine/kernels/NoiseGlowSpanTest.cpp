// The 8-bit noise and glow group over a span against its one-pixel form on each
// pixel, where the looks cannot take it: pixels under the blue screen (partly
// and fully) beside uncovered ones in one span, sample positions off the image
// and not-a-number positions among the lanes' reads, and every span length from
// 1 to 16 starting anywhere in the row.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "KernelFrameFixture.h"
#include "engine/base/SamplerState.h"
#include "engine/formats/Quantize.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/kernels/PixelEntry.h"
#include "engine/kernels/PixelSpans.h"
#include "engine/kernels/PixelStages8.h"
#include "shell/ParamIndex.h"

namespace kova {
namespace {

constexpr int32_t kNoiseGlowRowW = 40, kNoiseGlowRowH = 3;

void NoiseGlowBars(int32_t x, int32_t y, float rgb[3]) {
  rgb[0] = float((x / 3) % 2);
  rgb[1] = float((x + y) % 5) / 4.0f;
  rgb[2] = x > 20 ? 0.25f : 0.9f;
}

// The states of row y as the groups before noise and glow leave them.
std::vector<PixelState> StatesBeforeNoiseGlow(const KOVARenderContext& ctx, int32_t y) {
  SamplerThreadState& samplerState = CurrentSamplerState();
  samplerState = KernelSamplerState(ctx);
  std::vector<PixelState> row(kNoiseGlowRowW);
  for (int32_t x = 0; x < kNoiseGlowRowW; ++x) {
    PixelState& s = row[size_t(x)];
    std::memset(static_cast<void*>(&s), 0, sizeof s);
    BeginPixel(ctx, x, y, kFull8, s);
    SettleSourceView<Kernel8>(ctx, s);
    SetScreenSpaceMaskPosition(ctx, x, y, s);
    for (const PixelStageGroup8& group : PixelStageGroups8()) {
      if (group.number == 17) break;
      group.run(ctx, s);
    }
  }
  samplerState.subtractOrigin = false;
  return row;
}

// Blue screen on some pixels (full and partial cover), source positions off the
// image and not a number on others.
void Disturb(std::vector<PixelState>& row) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (size_t x = 0; x < row.size(); ++x) {
    PixelState& s = row[x];
    if (x % 7 == 2) CoverWithBlueScreen(s, 0.1f, 0.2f, 0.9f, 1.0f);
    if (x % 5 == 1) CoverWithBlueScreen(s, 0.0f, 0.3f, 0.7f, 0.4f);
    if (x % 11 == 4) s.fx = -3.5f;
    if (x % 13 == 6) s.fy = float(kNoiseGlowRowH) + 2.0f;
    if (x % 17 == 9) s.fx = nan;
  }
}

TEST(NoiseGlowSpan, EverySpanGivesTheOnePixelFormOnEachPixel) {
  const kova_test::KernelSettings settings[] = {
      {},                                                                               // defaults
      {{kParamGlow, 80}, {kParamDiffusion, 70}, {kParamBeamSkirtGain, 50}, {kParamYCDelay, 1.5}},
  };
  const PixelStageGroup8* group = nullptr;
  for (const PixelStageGroup8& g : PixelStageGroups8())
    if (g.number == 17) group = &g;
  ASSERT_NE(group, nullptr);
  ASSERT_NE(group->runSpan, nullptr);
  for (const auto& setting : settings) {
    kova_test::KernelFrame frame(kNoiseGlowRowW, kNoiseGlowRowH, 8, 0.9, setting, NoiseGlowBars);
    const KOVARenderContext& ctx = frame.ctx;
    for (bool disturbed : {false, true}) {
      std::vector<PixelState> start = StatesBeforeNoiseGlow(ctx, 1);
      if (disturbed) Disturb(start);
      std::vector<PixelState> alone = start;
      for (PixelState& s : alone) group->run(ctx, s);
      for (int32_t n = 1; n <= kPixelSpanWidth; ++n)
        for (int32_t x0 = 0; x0 + n <= kNoiseGlowRowW; x0 += 3) {
          std::vector<PixelState> span(start.begin() + x0, start.begin() + x0 + n);
          group->runSpan(ctx, span.data(), n);
          for (int32_t i = 0; i < n; ++i) {
            const PixelState& a = alone[size_t(x0 + i)];
            const PixelState& b = span[size_t(i)];
            EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0)
                << "span of " << n << " at " << x0 << ", pixel " << i << (disturbed ? " (disturbed)" : "")
                << ": " << a.R << " " << a.G << " " << a.B << " against " << b.R << " " << b.G << " " << b.B;
          }
        }
    }
  }
}

}  // namespace
}  // namespace kova

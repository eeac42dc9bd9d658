// Rows of 8-bit pixel states for testing a stage group's span form against its
// one-pixel form: the states as the groups before it leave them, the blue
// screen and stray sample positions on some of them, and the comparison of
// every span of a row with the group run on each pixel alone.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/base/SamplerState.h"
#include "engine/formats/Quantize.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/kernels/PixelEntry.h"
#include "engine/kernels/PixelSpans.h"
#include "engine/kernels/PixelStages8.h"

namespace kova::span_group_rows8 {

// The states of row y (width pixels) as the groups before group `number` leave them.
inline std::vector<PixelState> StatesBeforeGroup(const KOVARenderContext& ctx, int32_t width, int32_t y, int number) {
  SamplerThreadState& samplerState = CurrentSamplerState();
  samplerState = KernelSamplerState(ctx);
  std::vector<PixelState> row(static_cast<size_t>(width));
  for (int32_t x = 0; x < width; ++x) {
    PixelState& s = row[size_t(x)];
    std::memset(static_cast<void*>(&s), 0, sizeof s);
    BeginPixel(ctx, x, y, kFull8, s);
    SettleSourceView<Kernel8>(ctx, s);
    SetScreenSpaceMaskPosition(ctx, x, y, s);
    for (const PixelStageGroup8& group : PixelStageGroups8()) {
      if (group.number == number) break;
      group.run(ctx, s);
    }
  }
  samplerState.subtractOrigin = false;
  return row;
}

// Blue screen on some pixels (full and partial cover), source positions off the
// image (left of it, and below a picture of `height` rows) and not a number on others.
inline void CoverAndStray(std::vector<PixelState>& row, int32_t height) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (size_t x = 0; x < row.size(); ++x) {
    PixelState& s = row[x];
    if (x % 7 == 2) CoverWithBlueScreen(s, 0.1f, 0.2f, 0.9f, 1.0f);
    if (x % 5 == 1) CoverWithBlueScreen(s, 0.0f, 0.3f, 0.7f, 0.4f);
    if (x % 11 == 4) s.fx = -3.5f;
    if (x % 13 == 6) s.fy = float(height) + 2.0f;
    if (x % 17 == 9) s.fx = nan;
  }
}

// The group's stage table entry.
inline const PixelStageGroup8* StageGroup8(int number) {
  for (const PixelStageGroup8& g : PixelStageGroups8())
    if (g.number == number) return &g;
  return nullptr;
}

// Every span of 1 to 16 pixels starting at every third column of `start`, run
// with the group's span form, leaves each pixel exactly as the one-pixel form
// does; `what` names the case in a failure.
inline void ExpectSpansGiveTheOnePixelForm(const KOVARenderContext& ctx, const PixelStageGroup8& group,
                                           const std::vector<PixelState>& start, const std::string& what) {
  std::vector<PixelState> alone = start;
  for (PixelState& s : alone) group.run(ctx, s);
  const int32_t width = int32_t(start.size());
  for (int32_t n = 1; n <= kPixelSpanWidth; ++n)
    for (int32_t x0 = 0; x0 + n <= width; x0 += 3) {
      std::vector<PixelState> span(start.begin() + x0, start.begin() + x0 + n);
      group.runSpan(ctx, span.data(), n);
      for (int32_t i = 0; i < n; ++i) {
        const PixelState& a = alone[size_t(x0 + i)];
        const PixelState& b = span[size_t(i)];
        EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0)
            << what << ", span of " << n << " at " << x0 << ", pixel " << i << ": " << a.R << " " << a.G << " " << a.B
            << " against " << b.R << " " << b.G << " " << b.B;
      }
    }
}

}  // namespace kova::span_group_rows8

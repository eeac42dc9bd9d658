// The 8-bit sync disturbance, halation and exposure, scan modulation and line
// gain groups over a span against their one-pixel forms on each pixel, where a
// rendered row never takes them: neighbouring pixels whose rows, times, fields,
// tube positions and sample positions differ (so a value taken once for the
// span must be taken again, also when a pixel goes back to an earlier pixel's
// inputs), pixels under the blue screen, not-a-number and off-image positions,
// a pixel without the span's shared source view, and every span length.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "KernelFrameFixture.h"
#include "bench/HeavySettings.h"
#include "engine/base/SamplerState.h"
#include "engine/formats/Quantize.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/kernels/PixelEntry.h"
#include "engine/kernels/PixelSpans.h"
#include "engine/kernels/PixelStages8.h"

namespace kova {
namespace row_draw_spans_test {
namespace {

constexpr int32_t kRowDrawW = 40, kRowDrawH = 24;

void RowDrawBars(int32_t x, int32_t y, float rgb[3]) {
  rgb[0] = float((x / 3) % 2);
  rgb[1] = float((x + y) % 5) / 4.0f;
  rgb[2] = x > 20 ? 0.25f : 0.9f;
}

// The states of row y as the groups before group `number` leave them.
std::vector<PixelState> StatesBeforeGroup(const KOVARenderContext& ctx, int32_t y, int number) {
  SamplerThreadState& samplerState = CurrentSamplerState();
  samplerState = KernelSamplerState(ctx);
  std::vector<PixelState> row(kRowDrawW);
  for (int32_t x = 0; x < kRowDrawW; ++x) {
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

// Rows, times, fields and tube positions that change from pixel to pixel and
// come back (A, B, A), sample positions off the image and not a number, the
// blue screen, and one pixel reading on its own (no shared view).
void Mix(std::vector<PixelState>& row) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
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
    if (x % 7 == 2) CoverWithBlueScreen(s, 0.1f, 0.2f, 0.9f, 1.0f);
    if (x % 5 == 1) CoverWithBlueScreen(s, 0.0f, 0.3f, 0.7f, 0.4f);
    if (x % 11 == 4) s.fx = -3.5f;
    if (x % 13 == 6) s.fy = float(kRowDrawH) + 2.0f;
    if (x % 17 == 9) s.fx = nan;
    if (x == 23) s.sourceView = nullptr;
  }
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
    const PixelStageGroup8* group = nullptr;
    for (const PixelStageGroup8& g : PixelStageGroups8())
      if (g.number == number) group = &g;
    ASSERT_NE(group, nullptr);
    ASSERT_NE(group->runSpan, nullptr) << "group " << number;
    for (size_t look = 0; look < std::size(settings); ++look) {
      kova_test::KernelFrame frame(kRowDrawW, kRowDrawH, 8, 0.9, settings[look], RowDrawBars);
      const KOVARenderContext& ctx = frame.ctx;
      for (bool mixed : {false, true}) {
        std::vector<PixelState> start = StatesBeforeGroup(ctx, 5, number);
        if (mixed) Mix(start);
        std::vector<PixelState> alone = start;
        for (PixelState& s : alone) group->run(ctx, s);
        for (int32_t n = 1; n <= kPixelSpanWidth; ++n)
          for (int32_t x0 = 0; x0 + n <= kRowDrawW; x0 += 3) {
            std::vector<PixelState> span(start.begin() + x0, start.begin() + x0 + n);
            group->runSpan(ctx, span.data(), n);
            for (int32_t i = 0; i < n; ++i) {
              const PixelState& a = alone[size_t(x0 + i)];
              const PixelState& b = span[size_t(i)];
              EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0)
                  << "group " << number << ", look " << look << ", span of " << n << " at " << x0 << ", pixel " << i
                  << (mixed ? " (mixed)" : "") << ": " << a.R << " " << a.G << " " << a.B << " against " << b.R
                  << " " << b.G << " " << b.B;
            }
          }
      }
    }
  }
}

}  // namespace
}  // namespace row_draw_spans_test
}  // namespace kova

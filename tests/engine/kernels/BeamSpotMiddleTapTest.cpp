// The beam spot's span form takes a spot's middle Gaussian tap, at (0 + x,
// 0 + y), and a pixel's centre sample, at (x, y), from one read. The two
// positions differ in their bits only where x or y is -0 (0 + -0 is +0), and
// there the span form must read both. Rows of focused spots (sigma under and
// over 0.5) and of defocused spots, with positions at -0 and +0 on either axis,
// on the last column, off the picture and not a number, on a source whose
// alpha varies: every pixel's colour and all four channels of its centre
// sample end as the group on the pixel alone leaves them.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/frame/PreparedSource.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/kernels/PixelStages8.h"
#include "tests/engine/stages/SkirtMaskFixture.h"

namespace beam_spot_middle_tap_test {
namespace {

// The bits of a pixel's colour and of the four channels of its centre sample.
std::array<uint32_t, 7> SpotAndCentreBits(const kova::PixelState& p) {
  auto bits = [](float v) { return std::bit_cast<uint32_t>(v); };
  return {bits(p.R),
          bits(p.G),
          bits(p.B),
          bits(p.centerSample.a),
          bits(p.centerSample.r),
          bits(p.centerSample.g),
          bits(p.centerSample.b)};
}

struct MiddleTapCase {
  const char* what;
  double spotSigma;
  float focusRadius;  // above 0.05: the five defocused spots
};

// A sample position the test gives a pixel.
struct MiddleTapPosition {
  float x, y;
};

TEST(BeamSpotMiddleTap, CentresAndSpotsEndAsTheGroupAloneLeavesThem) {
  kova_test::Source8 src(24, 10);
  for (int32_t y = 0; y < 10; ++y)
    for (int32_t x = 0; x < 24; ++x)
      src.image.SetPixel<uint8_t>(x, y, uint8_t(40 + (x * 37 + y * 11) % 216), uint8_t((x * 29 + y * 13) % 256),
                                  uint8_t((x * x + 3 * y) % 256), uint8_t((x * 5 + y * y * 9) % 256));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const MiddleTapPosition positions[] = {
      {3.4f, 4.6f},  {-0.0f, 4.6f}, {3.4f, -0.0f}, {-0.0f, -0.0f}, {0.0f, 4.6f},
      {0.0f, 0.0f},  {23.75f, 2.5f}, {-2.0f, 4.0f}, {nan, 3.0f},   {12.3f, 9.9f},
  };
  const MiddleTapCase cases[] = {
      {"focused, sigma under 0.5", 0.3, 0.0f},
      {"focused, nine taps", 1.2, 0.0f},
      {"defocused", 0.5, 0.9f},
  };
  for (const MiddleTapCase& c : cases)
    for (const bool withNegativeZero : {false, true})
      for (const int32_t n : {1, 7, 16, 23}) {
        kova::KOVARenderContext ctx = kova_test::SkirtMaskContext(src);
        ctx.connType = 3;
        ctx.spotSigma = c.spotSigma;
        kova::PrepareSourceView(ctx);
        std::vector<kova::PixelState> alone, span;
        for (int32_t i = 0; i < n; ++i) {
          kova::PixelState s = kova_test::BegunStateAt(ctx, 2 + i % 20, 4, 0.3f, 0.5f, 0.7f);
          kova::SettleSourceView<kova::Kernel8>(ctx, s);
          // Without -0: every position but those at -0; with it: all of them in turn.
          const MiddleTapPosition& p = positions[size_t(i) % 10];
          const bool negativeZero = (std::signbit(p.x) && p.x == 0.0f) || (std::signbit(p.y) && p.y == 0.0f);
          s.fx = negativeZero && !withNegativeZero ? 5.5f + float(i) : p.x;
          s.fy = negativeZero && !withNegativeZero ? 2.25f : p.y;
          s.focusRadius = c.focusRadius;
          alone.push_back(s);
          span.push_back(s);
        }
        for (kova::PixelState& s : alone) kova::StageBeamSpot(ctx, s);
        kova::StageBeamSpotSpan(ctx, span.data(), n);
        for (int32_t i = 0; i < n; ++i)
          EXPECT_EQ(SpotAndCentreBits(alone[size_t(i)]), SpotAndCentreBits(span[size_t(i)]))
              << c.what << (withNegativeZero ? ", with -0" : ", without -0") << ", span of " << n << ", pixel " << i;
      }
}

}  // namespace
}  // namespace beam_spot_middle_tap_test

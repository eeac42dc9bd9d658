// The crosses a span's pixels keep, stored from the span's four blocks of
// samples (KeepCrossBlocksOver, four pixels at a time and the rest one by
// one): over spans of several lengths, each side of every pixel holds its own
// block's channels with alpha +0, the position is the pixel's (fx, fy) and
// the cross is marked taken; the pixels past the span and the fields either
// side of the cross are left as they were.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "engine/kernels/PixelSpans.h"
#include "engine/kernels/PixelState.h"
#include "engine/lanes/CrossKeepLanes.h"

namespace kova {
namespace cross_keep_lanes_test {
namespace {

constexpr int32_t W = kPixelSpanWidth;
constexpr float kUntouched = -7.0f;

// Sample k (0 left, 1 right, 2 above, 3 below) of pixel i: red 1000 k + i +
// 0.25, green + 0.5, blue + 0.75 (all exact in a float).
float SampleRed(int32_t k, int32_t i) { return 1000.0f * float(k) + float(i) + 0.25f; }

struct CrossSpan {
  std::vector<float> r, g, b;
  std::vector<PixelState> s;
  explicit CrossSpan(int32_t states) : r(4 * W), g(4 * W), b(4 * W), s(size_t(states)) {
    for (int32_t k = 0; k < 4; ++k)
      for (int32_t i = 0; i < W; ++i) {
        r[size_t(k * W + i)] = SampleRed(k, i);
        g[size_t(k * W + i)] = SampleRed(k, i) + 0.25f;
        b[size_t(k * W + i)] = SampleRed(k, i) + 0.5f;
      }
    for (int32_t i = 0; i < states; ++i) {
      PixelState& p = s[size_t(i)];
      p.fx = 10.5f + float(i);
      p.fy = 20.25f - float(i);
      p.crossTaken = false;
      p.scanEdgeGrad = kUntouched;
      p.crossL = p.crossR = p.crossU = p.crossD = WorkPixel{kUntouched, kUntouched, kUntouched, kUntouched};
      p.crossX = p.crossY = kUntouched;
      p.nL = WorkPixel{kUntouched, kUntouched, kUntouched, kUntouched};
    }
  }
};

const WorkPixel& SideOf(const PixelState& p, int32_t k) {
  const WorkPixel* sides[4] = {&p.crossL, &p.crossR, &p.crossU, &p.crossD};
  return *sides[k];
}

TEST(CrossKeepLanes, EveryPixelKeepsItsOwnBlocksAndNothingElseMoves) {
  // Spans shorter than four pixels, on and off a multiple of four, and whole.
  for (const int32_t n : {1, 3, 4, 5, 7, 8, 33, 63, 64}) {
    SCOPED_TRACE(n);
    const int32_t states = n < W ? n + 1 : n;  // one pixel past a short span
    CrossSpan c(states);
    KeepCrossBlocksOver(c.r.data(), c.g.data(), c.b.data(), c.s.data(), n);
    for (int32_t i = 0; i < n; ++i) {
      const PixelState& p = c.s[size_t(i)];
      EXPECT_TRUE(p.crossTaken) << i;
      EXPECT_EQ(p.crossX, 10.5f + float(i)) << i;
      EXPECT_EQ(p.crossY, 20.25f - float(i)) << i;
      for (int32_t k = 0; k < 4; ++k) {
        const WorkPixel& side = SideOf(p, k);
        EXPECT_EQ(std::bit_cast<uint32_t>(side.a), 0u) << i << " side " << k;
        EXPECT_EQ(side.r, SampleRed(k, i)) << i << " side " << k;
        EXPECT_EQ(side.g, SampleRed(k, i) + 0.25f) << i << " side " << k;
        EXPECT_EQ(side.b, SampleRed(k, i) + 0.5f) << i << " side " << k;
      }
    }
    for (int32_t i = 0; i < states; ++i) {
      const PixelState& p = c.s[size_t(i)];
      EXPECT_EQ(p.scanEdgeGrad, kUntouched) << i;
      EXPECT_EQ(p.nL.a, kUntouched) << i;
    }
    if (states > n) {
      const PixelState& past = c.s[size_t(n)];
      EXPECT_FALSE(past.crossTaken);
      EXPECT_EQ(past.crossX, kUntouched);
      for (int32_t k = 0; k < 4; ++k) EXPECT_EQ(SideOf(past, k).r, kUntouched) << k;
    }
  }
}

}  // namespace
}  // namespace cross_keep_lanes_test
}  // namespace kova

// The per-pixel steps of the composite decode over a span, a vector of pixels
// at a time, on every vector target built in and supported by this processor:
// whether the span's pixels share one carrier, their positions gathered (the
// places past the span repeating its last pixel's), and each pixel's carrier
// phase with the check that the centre tap's offset keeps every x's bits.
// Spans end inside a vector, on its edge and at the full span width; a state
// just past the span's end differs and must not be seen.
#include <gtest/gtest.h>

#if KOVA_HAVE_HWY
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/kernels/PixelSpans.h"
#include "engine/lanes/CompositeDecodeLanes.h"
#include "hwy/targets.h"
#include "tests/support/DefaultPixelState.h"

namespace kova {
namespace composite_decode_span_lanes_test {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// n states and one more past the span's end.
std::vector<PixelState> SpanStates(int32_t n) {
  return std::vector<PixelState>(size_t(n) + 1, test::DefaultPixelState());
}

template <typename Check>
void OnEveryTarget(Check check) {
  for (int64_t target : hwy::SupportedAndGeneratedTargets()) {
    hwy::SetSupportedTargetsForTest(target);
    check(hwy::TargetName(target));
  }
  hwy::SetSupportedTargetsForTest(0);
}

struct CarrierCase {
  int32_t n;      // the span's pixels
  float rate;     // every pixel's field rate
  int32_t at;     // the pixel given the other rate (-1: none; n: the state past the end)
  float other;    // that rate
  bool expected;  // one carrier for the span
};

constexpr CarrierCase kCarrierCases[] = {
    {1, 50.0f, -1, 0.0f, true},
    {1, 60.0f, 1, 50.0f, true},
    {7, 50.0f, 6, 60.0f, false},
    {8, 60.0f, 0, 50.0f, false},
    {9, 50.0f, 8, 59.94f, false},
    {9, 60.0f, 4, kNaN, true},  // a NaN rate is not 50 Hz: NTSC, as the other pixels
    {9, 50.0f, 4, kNaN, false},
    {13, 59.94f, 12, 60.0f, true},  // neither is PAL: the one carrier
    {kPixelSpanWidth, 50.0f, -1, 0.0f, true},
    {kPixelSpanWidth, 50.0f, 31, 60.0f, false},
    {kPixelSpanWidth - 1, 50.0f, kPixelSpanWidth - 1, 60.0f, true},
};

TEST(CompositeDecodeSpanLanes, FindsWhetherTheSpanSharesOneCarrier) {
  OnEveryTarget([](const char* target) {
    for (const CarrierCase& c : kCarrierCases) {
      std::vector<PixelState> s = SpanStates(c.n);
      for (PixelState& p : s) p.fieldRate = c.rate;
      if (c.at >= 0) s[size_t(c.at)].fieldRate = c.other;
      EXPECT_EQ(CompositeSpanOneCarrier(s.data(), c.n), c.expected)
          << target << ", span of " << c.n << " at " << c.rate << " Hz, " << c.other << " Hz at " << c.at;
    }
  });
}

TEST(CompositeDecodeSpanLanes, GathersThePositionsAndRepeatsTheLastPastTheSpan) {
  OnEveryTarget([](const char* target) {
    for (const int32_t n : {1, 7, 8, 9, 33, kPixelSpanWidth}) {
      std::vector<PixelState> s = SpanStates(n);
      for (size_t i = 0; i < s.size(); ++i) {
        s[i].fx = 10.5f + float(i);
        s[i].fy = -3.0f - 2.0f * float(i);
      }
      alignas(64) float x[kPixelSpanWidth], y[kPixelSpanWidth];
      CompositeSpanPositions(s.data(), n, x, y);
      for (int32_t i = 0; i < kPixelSpanWidth; ++i) {
        const int32_t from = i < n ? i : n - 1;
        EXPECT_EQ(x[i], 10.5f + float(from)) << target << ", span of " << n << ", place " << i;
        EXPECT_EQ(y[i], -3.0f - 2.0f * float(from)) << target << ", span of " << n << ", place " << i;
      }
    }
  });
}

// x × omega + (t × 6.283 × 60 + py × 3.14159), each step rounded to float.
struct PhaseCase {
  float x, omega, t;
  int32_t py;
  float expected;
};

constexpr PhaseCase kPhaseCases[] = {
    {4.0f, 0.5f, 0.0f, 0, 2.0f},
    {4.0f, 0.5f, 0.0f, 1, 5.14159012f},     // 2 + π as 3.14159
    {3.0f, 0.25f, 0.5f, 2, 195.523193f},    // 0.75 + 188.49 + 6.28318
    {-2.0f, 1.5f, 0.25f, 7, 113.23613f},    // −3 + 94.245 + 21.99113
    {10.0f, 0.75f, 1.0f, 101, 701.78064f},  // 7.5 + 376.98 + 317.30059, to float
};
constexpr int32_t kPhaseCaseCount = int32_t(sizeof kPhaseCases / sizeof kPhaseCases[0]);

TEST(CompositeDecodeSpanLanes, GivesEachPixelItsCarrierPhase) {
  OnEveryTarget([](const char* target) {
    for (const int32_t n : {1, 5, 9, kPixelSpanWidth}) {
      // Pixel i takes case i mod 5; the span's omega is the case's own, so
      // only the pixels of that omega are checked.
      for (const PhaseCase& base : kPhaseCases) {
        std::vector<PixelState> s = SpanStates(n);
        for (int32_t i = 0; i <= n; ++i) {
          const PhaseCase& c = kPhaseCases[i % kPhaseCaseCount];
          s[size_t(i)].fx = c.x;
          s[size_t(i)].t = c.t;
          s[size_t(i)].py = c.py;
        }
        alignas(64) float phase[kPixelSpanWidth];
        CompositeSpanPhases(s.data(), n, base.omega, 0.0f, phase);
        for (int32_t i = 0; i < n; ++i) {
          const PhaseCase& c = kPhaseCases[i % kPhaseCaseCount];
          if (c.omega == base.omega)
            EXPECT_EQ(phase[i], c.expected) << target << ", span of " << n << ", omega " << base.omega
                                            << ", pixel " << i;
        }
      }
    }
  });
}

struct CentreCase {
  float offset;   // the centre tap's offset
  int32_t at;     // the pixel at x = −0 (-1: none; 9: the state past the end)
  bool expected;  // every x keeps its bits
};

constexpr CentreCase kCentreCases[] = {
    {0.0f, -1, true},
    {-0.0f, -1, true},
    {0.0f, 8, false},  // −0 + 0 is +0
    {-0.0f, 8, true},  // −0 + −0 is −0
    {0.0f, 0, false},
    {0.0f, 9, true},  // past the span: not seen
    {0.5f, -1, false},
    {1e-9f, -1, true},  // under half a step of every x here: rounds back
};

TEST(CompositeDecodeSpanLanes, ChecksTheCentreTapKeepsEveryX) {
  constexpr int32_t n = 9;
  OnEveryTarget([&](const char* target) {
    for (const CentreCase& c : kCentreCases) {
      std::vector<PixelState> s = SpanStates(n);
      for (size_t i = 0; i < s.size(); ++i) s[i].fx = 1.0f + float(i);
      if (c.at >= 0) s[size_t(c.at)].fx = -0.0f;
      alignas(64) float phase[kPixelSpanWidth];
      EXPECT_EQ(CompositeSpanPhases(s.data(), n, 0.5f, c.offset, phase), c.expected)
          << target << ", offset " << c.offset << ", −0 at " << c.at;
    }
  });
}

}  // namespace
}  // namespace composite_decode_span_lanes_test
}  // namespace kova
#endif  // KOVA_HAVE_HWY

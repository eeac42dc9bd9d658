// Four neighbouring words of a span's states taken together (StateQuadOf) and
// stored together (StoreStateQuad), engine/lanes/SpanStateQuads-inl.h, on
// every vector target the processor runs (the 8-lane AVX2 transposes and the
// word-by-word forms alike): each word moved bit for bit (signalling NaNs and
// tiny denormal patterns included), lane k taking pixel first + k, the lanes
// past the span its last pixel, and a store touching its pixels' four words
// and nothing else.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/kernels/PixelSpans.h"
#include "engine/kernels/PixelState.h"

#if KOVA_HAVE_HWY
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "tests/engine/lanes/SpanStateQuadsTest.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

#include "engine/lanes/VectorMath-inl.h"

HWY_BEFORE_NAMESPACE();
namespace kova {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#include "engine/lanes/LaneTypes-inl.h"

// The words StateQuadOf takes from offset for every vector of s[0 .. n − 1]:
// word k of lane i (counted from the span's first pixel) at out[k × row + i],
// whole vectors; gives the lanes of a vector.
size_t SpanStateQuadsTakeVectors(const PixelState* s, int32_t n, size_t offset, size_t row, uint32_t* out) {
  const SpanLaneTag d;
  const hn::RebindToUnsigned<SpanLaneTag> du;
  for (size_t i = 0; i < size_t(n); i += hn::Lanes(d)) {
    hn::Vec<SpanLaneTag> w[4];
    StateQuadOf(SpanStateLanes<SpanLaneTag>(s, n, i), n, offset, w);
    for (size_t k = 0; k < 4; ++k) hn::StoreU(hn::BitCast(du, w[k]), du, out + k * row + i);
  }
  return hn::Lanes(d);
}

// StoreStateQuad of one vector to s[first .. first + count − 1] (count at most
// the vector's lanes), lane i's word k from words[k × row + i]; gives the lanes
// of a vector.
size_t SpanStateQuadsStoreVectors(PixelState* s, size_t first, size_t count, size_t offset, size_t row,
                                  const uint32_t* words) {
  const SpanLaneTag d;
  const hn::RebindToUnsigned<SpanLaneTag> du;
  const hn::Vec<SpanLaneTag> w[4] = {hn::BitCast(d, hn::LoadU(du, words)),
                                     hn::BitCast(d, hn::LoadU(du, words + row)),
                                     hn::BitCast(d, hn::LoadU(du, words + 2 * row)),
                                     hn::BitCast(d, hn::LoadU(du, words + 3 * row))};
  StoreStateQuad(d, s, first, std::min(count, hn::Lanes(d)), offset, w);
  return hn::Lanes(d);
}

}  // namespace HWY_NAMESPACE
}  // namespace kova
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace kova {
HWY_EXPORT(SpanStateQuadsTakeVectors);
HWY_EXPORT(SpanStateQuadsStoreVectors);

namespace span_state_quads_test {

constexpr size_t kWords = sizeof(PixelState) / sizeof(uint32_t);
// Room for a span and a whole vector past it on any target.
constexpr size_t kRow = size_t(kPixelSpanWidth) + 64;

// The word w of pixel p's state as the tests fill it: on even pixels a
// signalling NaN (exponent all ones, quiet bit clear) whose payload names p
// and w, on odd pixels a small whole number (a denormal's bits); any
// arithmetic or conversion on the way would change them.
uint32_t WordOf(size_t p, size_t w) {
  return p % 2 == 0 ? 0x7FA00000u | uint32_t(p << 10) | uint32_t(w) : uint32_t(p * 1000 + w);
}

std::vector<PixelState> FilledStates(size_t n) {
  std::vector<PixelState> s(n);
  for (size_t p = 0; p < n; ++p)
    for (size_t w = 0; w < kWords; ++w) {
      const uint32_t v = WordOf(p, w);
      std::memcpy(reinterpret_cast<char*>(&s[p]) + w * sizeof(uint32_t), &v, sizeof v);
    }
  return s;
}

uint32_t StateWord(const PixelState& s, size_t w) {
  uint32_t v;
  std::memcpy(&v, reinterpret_cast<const char*>(&s) + w * sizeof(uint32_t), sizeof v);
  return v;
}

// Runs check once on every vector target the processor has (the best last).
template <class Check>
void OnEveryTarget(Check check) {
  for (const int64_t target : hwy::SupportedAndGeneratedTargets()) {
    hwy::SetSupportedTargetsForTest(target);
    SCOPED_TRACE(hwy::TargetName(target));
    check();
  }
  hwy::SetSupportedTargetsForTest(0);
}

// Runs of four words: a sample (a, r, g, b), the colour with the word after
// it, the time words (an int among floats), the place words (ints).
const size_t kOffsets[] = {offsetof(PixelState, nL), offsetof(PixelState, R), offsetof(PixelState, t),
                           offsetof(PixelState, px), offsetof(PixelState, tubeX)};
const int32_t kSpanSizes[] = {1, 3, 8, 13, 64};

TEST(SpanStateQuadsTest, TakesEachLanesFourWordsBitForBitTheLanesPastTheSpanItsLastPixels) {
  OnEveryTarget([] {
    for (const int32_t n : kSpanSizes)
      for (const size_t offset : kOffsets) {
        SCOPED_TRACE(testing::Message() << "n " << n << " offset " << offset);
        const std::vector<PixelState> s = FilledStates(size_t(n));
        std::vector<uint32_t> out(4 * kRow, 0u);
        const size_t lanes = HWY_DYNAMIC_DISPATCH(SpanStateQuadsTakeVectors)(s.data(), n, offset, kRow, out.data());
        const size_t whole = (size_t(n) + lanes - 1) / lanes * lanes;
        for (size_t i = 0; i < whole; ++i)
          for (size_t k = 0; k < 4; ++k)
            EXPECT_EQ(out[k * kRow + i], WordOf(std::min(i, size_t(n) - 1), offset / sizeof(uint32_t) + k))
                << "lane " << i << " word " << k;
      }
  });
}

TEST(SpanStateQuadsTest, StoresEachLanesFourWordsToItsPixelAndNothingElse) {
  OnEveryTarget([] {
    struct Case {
      size_t first, count;  // count past the vector's lanes stores the whole vector
    };
    const Case cases[] = {{0, 64}, {0, 1}, {5, 3}, {8, 7}, {16, 64}};
    for (const Case& c : cases)
      for (const size_t offset : kOffsets) {
        SCOPED_TRACE(testing::Message() << "first " << c.first << " count " << c.count << " offset " << offset);
        const size_t n = 40;
        std::vector<PixelState> s = FilledStates(n);
        std::vector<uint32_t> words(4 * kRow);
        for (size_t k = 0; k < 4; ++k)
          for (size_t i = 0; i < kRow; ++i) words[k * kRow + i] = 0xFFC00000u | uint32_t(i << 4) | uint32_t(k);
        const size_t lanes =
            HWY_DYNAMIC_DISPATCH(SpanStateQuadsStoreVectors)(s.data(), c.first, c.count, offset, kRow,
                                                             words.data());
        const size_t stored = std::min(c.count, lanes);
        const size_t at = offset / sizeof(uint32_t);
        for (size_t p = 0; p < n; ++p)
          for (size_t w = 0; w < kWords; ++w) {
            const bool mine = p >= c.first && p < c.first + stored && w >= at && w < at + 4;
            EXPECT_EQ(StateWord(s[p], w), mine ? words[(w - at) * kRow + (p - c.first)] : WordOf(p, w))
                << "pixel " << p << " word " << w;
          }
      }
  });
}

}  // namespace span_state_quads_test
}  // namespace kova
#endif  // HWY_ONCE
#endif  // KOVA_HAVE_HWY

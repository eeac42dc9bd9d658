/*
 * Pins the integer hash to exact outputs, so a change in its wrapping arithmetic or in the scaling
 * to float shows up at once. The inputs are mixed into one 32-bit value, a polynomial scrambles
 * that to 31 bits, and the result is scaled to a float from 0 to 1. Further tests cover the seeded
 * form, the closed upper bound and equal results on several threads.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

#include "engine/base/HashNoise.h"
#include "engine/base/HashPolynomial.h"

namespace {

using kova::HashNoise;
using kova::HashNoiseWithSeed;

// Values worked out by hand with explicit 32-bit wrapping.
TEST(HashNoise, KnownValues) {
  // Each row holds the integer before scaling as well as the final float, so a failure tells
  // whether the mixing or the scaling changed.
  struct Case { int32_t a, b, c; uint32_t poly; float value; };
  const Case cases[] = {
      {0, 0, 0, 1376312589u, 0.6408954858779907f},
      {1, 2, 3, 1840221107u, 0.8569197058677673f},
      {-1, 0, 0, 1051970205u, 0.48986178636550903f},  // -1 contributes -73856093 (wrapped)
      {0, -1, 0, 304161445u, 0.1416362076997757f},
      {0, 0, -1, 1769852693u, 0.824151873588562f},
      {100, 200, 7, 15817949u, 0.007365806493908167f},
      {INT32_MAX, INT32_MIN, 12345, 339449689u, 0.15806858241558075f},  // products wrap
      {640, 360, 97 * 3003, 431136781u, 0.20076370239257812f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kova::HashPolynomial31(kova::HashMix3(c.a, c.b, c.c)), c.poly) << c.a << "," << c.b << "," << c.c;
    EXPECT_EQ(HashNoise(c.a, c.b, c.c), c.value) << c.a << "," << c.b << "," << c.c;
  }
}

TEST(HashNoise, PolynomialTopRangeGivesExactlyOne) {
  // The input 2676098 scrambles to 2^31 - 17; every value from 2^31 - 64 up rounds to 2^31.
  EXPECT_EQ(kova::HashPolynomial31(2676098u), 2147483631u);
  // Floats just below 2^31 are 128 apart. 2^31 − 64 is a tie that rounds up to 2^31, while 2^31 −
  // 65 rounds down to 2^31 − 128 and stays below 1.
  EXPECT_EQ(kova::HashUnitFloat(2147483631u), 1.0f);
  EXPECT_EQ(kova::HashUnitFloat(2147483584u), 1.0f);  // 2^31 - 64
  EXPECT_LT(kova::HashUnitFloat(2147483583u), 1.0f);
  EXPECT_EQ(kova::HashUnitFloat(0u), 0.0f);
  // -122956950 * 73856093 wraps to 2676098, so HashNoise reaches 1.0 too.
  EXPECT_EQ(HashNoise(-122956950, 0, 0), 1.0f);
}

TEST(HashNoise, SeededFoldsSeedIntoThirdInput) {
  struct Case { int32_t seed, a, b, c; float value; };
  const Case cases[] = {
      {1, 0, 0, 0, 0.09785661101341248f},
      {7, 10, 20, 3, 0.45754554867744446f},
      {-5, 1, 2, 3, 0.8039436340332031f},
  };
  for (const Case& c : cases) EXPECT_EQ(HashNoiseWithSeed(c.seed, c.a, c.b, c.c), c.value) << c.seed;
  // Seed 0 is the plain hash.
  EXPECT_EQ(HashNoiseWithSeed(0, 1, 2, 3), HashNoise(1, 2, 3));
  // Negative and large inputs must also pass through unchanged when the seed is 0.
  EXPECT_EQ(HashNoiseWithSeed(0, -7, 9, 100000), HashNoise(-7, 9, 100000));
}

TEST(HashNoise, RangeOverAGrid) {
  for (int32_t y = -40; y < 40; ++y)
    for (int32_t x = -40; x < 40; ++x) {
      const float v = HashNoise(x, y, 977);
      ASSERT_GE(v, 0.0f);
      // The bound is inclusive because the hash can return exactly 1.0. Code that scales it to an
      // index must allow for that.
      ASSERT_LE(v, 1.0f);
    }
}

TEST(HashNoise, SameValuesOnEveryThread) {
  auto fill = [](std::vector<float>& out) {
    out.resize(64 * 64);
    for (int32_t y = 0; y < 64; ++y)
      for (int32_t x = 0; x < 64; ++x) out[size_t(y) * 64 + size_t(x)] = HashNoiseWithSeed(13, x - 32, y, 4242);
  };
  std::vector<float> reference;
  fill(reference);
  // The vector is sized before any thread starts, so the references handed out below stay valid.
  std::vector<std::vector<float>> results(6);
  std::vector<std::thread> threads;
  // std::thread copies its arguments, so std::ref is needed for each thread to fill its own
  // result.
  for (auto& r : results) threads.emplace_back(fill, std::ref(r));
  // Every thread must finish before the results are read.
  for (auto& t : threads) t.join();
  // The comparison is exact: the hash may not depend on per-thread state or on call order.
  for (const auto& r : results) EXPECT_EQ(r, reference);
}

}  // namespace

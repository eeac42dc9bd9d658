// The power with an exponent the same in every lane (vmath::PowFixed, built
// for the compiler's own target) against the general lane power and the
// one-value power: the same bits on a table of bases (zeros of both signs,
// denormals, 1, ordinary values, the largest float, infinities, negatives,
// NaN) under constant exponents of both signs, the exponents the general form
// keeps for itself (0, 1, NaN, infinities, beyond the largest float), vectors
// whose lanes are all ordinary and vectors with one lane that is not; and a
// few powers worked out by hand.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/lanes/VectorMath.h"

#if KOVA_HAVE_HWY
#include <algorithm>
#include <cstddef>

#include "hwy/highway.h"

#include "engine/lanes/VectorMath-inl.h"

namespace kova {
namespace pow_fixed_test {
namespace {

namespace hn = hwy::HWY_NAMESPACE;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kLargest = std::numeric_limits<float>::max();

uint32_t Bits(float v) { return std::bit_cast<uint32_t>(v); }

// The bases, ordinary ones first (a vector of them alone takes the fixed
// exponent's own path), then the ones the general form handles.
const std::vector<float> kOrdinaryBases = {0.0f,   0x1p-149f, 0x1p-127f, 1e-30f, 0.0625f, 0.15f, 0.5f, 0.999f,
                                           1.0f,   1.001f,    2.0f,      3.7f,   1e10f,   1e30f, kLargest};
const std::vector<float> kSpecialBases = {-0.0f, -2.0f, -0.25f, -1.0f, kInf, -kInf, kNaN, -kNaN};

const float kExponents[] = {0.95f, 0.98f, 1.1f,  1.15f, 1.9f,  2.2f,    0.25f, 4.0f, 3.0f,     -0.5f,
                            -3.0f, -2.2f, 0.0f,  -0.0f, 1.0f,  -1.0f,   kNaN,  kInf, -kInf,    1e30f,
                            200.0f, -200.0f, kLargest};

// PowFixed and the general lane power over values, a vector at a time (the
// last vector filled with the first value), and the one-value power.
struct Powers {
  std::vector<float> fixed, general, single;
};
Powers PowersOf(const std::vector<float>& values, float y) {
  const hn::ScalableTag<float> d;
  const size_t lanes = hn::Lanes(d);
  Powers p;
  std::vector<float> x(lanes), f(lanes), g(lanes);
  for (size_t i = 0; i < values.size(); i += lanes) {
    for (size_t k = 0; k < lanes; ++k) x[k] = i + k < values.size() ? values[i + k] : values[0];
    const auto v = hn::LoadU(d, x.data());
    hn::StoreU(HWY_NAMESPACE::vmath::PowFixed(d, v, y), d, f.data());
    hn::StoreU(HWY_NAMESPACE::vmath::Pow(d, v, hn::Set(d, y)), d, g.data());
    for (size_t k = 0; k < lanes && i + k < values.size(); ++k) {
      p.fixed.push_back(f[k]);
      p.general.push_back(g[k]);
      p.single.push_back(::kova::vmath::Pow(x[k], y));
    }
  }
  return p;
}

void ExpectSameBits(const std::vector<float>& values, float y) {
  const Powers p = PowersOf(values, y);
  for (size_t i = 0; i < values.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "pow(" << values[i] << ", " << y << ")");
    EXPECT_EQ(Bits(p.fixed[i]), Bits(p.general[i]));
    EXPECT_EQ(Bits(p.fixed[i]), Bits(p.single[i]));
  }
}

TEST(PowFixed, GivesTheGeneralPowersBitsOnEveryBaseAndExponent) {
  std::vector<float> mixed = kOrdinaryBases;
  mixed.insert(mixed.end(), kSpecialBases.begin(), kSpecialBases.end());
  for (const float y : kExponents) {
    ExpectSameBits(kOrdinaryBases, y);  // vectors of ordinary bases only
    ExpectSameBits(mixed, y);           // vectors with special bases among them
    for (const float special : kSpecialBases) {
      // One special lane among ordinary ones.
      std::vector<float> one = kOrdinaryBases;
      one[one.size() / 2] = special;
      ExpectSameBits(one, y);
    }
  }
}

TEST(PowFixed, WorkedOutPowers) {
  struct Case {
    float x, y, expected;
  };
  const Case cases[] = {
      {4.0f, 0.5f, 2.0f},       {2.0f, 3.0f, 8.0f},   {16.0f, 0.25f, 2.0f}, {0.0f, 2.2f, 0.0f},
      {0.0f, -2.2f, kInf},      {1.0f, 2.2f, 1.0f},   {2.0f, -1.0f, 0.5f},  {0.25f, -0.5f, 2.0f},
      {0x1p-148f, 0.5f, 0x1p-74f},
  };
  const hn::ScalableTag<float> d;
  std::vector<float> out(hn::Lanes(d));
  for (const Case& c : cases) {
    hn::StoreU(HWY_NAMESPACE::vmath::PowFixed(d, hn::Set(d, c.x), c.y), d, out.data());
    for (const float v : out) EXPECT_EQ(Bits(v), Bits(c.expected)) << "pow(" << c.x << ", " << c.y << ")";
  }
}

}  // namespace
}  // namespace pow_fixed_test
}  // namespace kova
#endif  // KOVA_HAVE_HWY

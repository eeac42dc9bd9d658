// The one lane type of the vector forms (VectorLane, engine/lanes/
// LaneTypes-inl.h) against the one-float lane (ScalarLane): the one-float
// lane's comparisons, std::min/std::max picks, clamp, truncation and row parity
// worked out by hand on NaN, infinities, zeros and the int32 edges; then every
// operation of the vector lane, built for the compiler's own target, giving the
// one-float lane's bits in every lane on the same table (SpanLanes as the
// value as well as a bare vector).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/stages/ScalarLane.h"

#if KOVA_HAVE_HWY
#include <algorithm>
#include <cstddef>

#include "engine/kernels/PixelSpans.h"
#include "hwy/highway.h"

#include "engine/lanes/VectorMath-inl.h"

HWY_BEFORE_NAMESPACE();
namespace kova {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;
#include "engine/lanes/LaneTypes-inl.h"
}  // namespace HWY_NAMESPACE
}  // namespace kova
HWY_AFTER_NAMESPACE();
#endif  // KOVA_HAVE_HWY

namespace kova {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kTwo31 = 2147483648.0f;

uint32_t Bits(float v) { return std::bit_cast<uint32_t>(v); }

TEST(ScalarLaneTest, PicksComparesAndClampsAsWorkedOut) {
  struct Case {
    float a, b;
    float min, max;  // std::min / std::max: a unless b is strictly the smaller / larger
    bool ne;
  };
  const Case cases[] = {
      {1.0f, 2.0f, 1.0f, 2.0f, true},       {2.0f, 1.0f, 1.0f, 2.0f, true},
      {kNaN, 1.0f, kNaN, kNaN, true},       {1.0f, kNaN, 1.0f, 1.0f, true},
      {kNaN, kNaN, kNaN, kNaN, true},       {0.0f, -0.0f, 0.0f, 0.0f, false},
      {-0.0f, 0.0f, -0.0f, -0.0f, false},   {-kInf, kInf, -kInf, kInf, true},
      {3.0f, 3.0f, 3.0f, 3.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " " << c.b);
    EXPECT_EQ(Bits(ScalarLane::Min(c.a, c.b)), Bits(c.min));
    EXPECT_EQ(Bits(ScalarLane::Max(c.a, c.b)), Bits(c.max));
    EXPECT_EQ(ScalarLane::Ne(c.a, c.b), c.ne);
  }
  struct Clamp {
    float v, clamped;
  };
  const Clamp clamps[] = {{-0.5f, 0.0f}, {0.25f, 0.25f}, {1.5f, 1.0f}, {kInf, 1.0f}, {-kInf, 0.0f}, {kNaN, kNaN}};
  for (const Clamp& c : clamps) EXPECT_EQ(Bits(ScalarLane::Clamp01(c.v)), Bits(c.clamped)) << c.v;
}

TEST(ScalarLaneTest, TruncatesAndTakesRowParityAsWorkedOut) {
  struct Case {
    float v;
    int32_t trunc;
    bool odd;  // TruncToInt32(v) & 1
  };
  const Case cases[] = {
      {3.0f, 3, true},
      {4.0f, 4, false},
      {-2.7f, -2, false},
      {-3.0f, -3, true},
      {kNaN, 0, false},
      {3e9f, INT32_MAX, true},             // saturates to 2^31 - 1, odd
      {kTwo31, INT32_MAX, true},
      {-kTwo31, INT32_MIN, false},         // -2^31 itself, even
      {-3e9f, INT32_MIN, false},
      {kInf, INT32_MAX, true},
      {-kInf, INT32_MIN, false},
      {2147483520.0f, 2147483520, false},  // the largest float below 2^31
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScalarLane::Trunc(c.v), c.trunc) << c.v;
    EXPECT_EQ(ScalarLane::OddRow(c.v), c.odd) << c.v;
  }
  EXPECT_EQ(ScalarLane::Half(-3), -2);  // an arithmetic shift: toward minus infinity
  EXPECT_EQ(ScalarLane::Half(7), 3);
}

#if KOVA_HAVE_HWY
namespace hn = hwy::HWY_NAMESPACE;
using kova::HWY_NAMESPACE::LaneVector;
using kova::HWY_NAMESPACE::SpanLaneTag;
using kova::HWY_NAMESPACE::SpanLanes;
using kova::HWY_NAMESPACE::VectorLane;

// The table every operation runs over: a and b in the same lane.
const std::vector<float> kA = {1.0f, 2.0f,  kNaN, 1.0f, kNaN,  0.0f,   -0.0f, -kInf, 3.0f,  -0.5f, 0.25f, 1.5f,
                               kInf, -2.7f, 3e9f, -3e9f, kTwo31, -kTwo31, 4.0f,  -3.0f, 2147483520.0f, 0.5f};
const std::vector<float> kB = {2.0f, 1.0f, 1.0f, kNaN, kNaN, -0.0f, 0.0f, kInf, 3.0f, 0.0f, 1.0f,
                               1.0f, 5.0f, -1.0f, 1.0f, -1.0f, 0.0f, 0.0f, 2.0f, -4.0f, 1.0f, 0.5f};

// Each operation on the table a vector at a time, the results as floats (a
// mask as 1 or 0, an int as its float value).
template <class L, class Op>
std::vector<float> OverTable(Op op) {
  const SpanLaneTag d;
  const size_t N = hn::Lanes(d);
  std::vector<float> out(kA.size());
  HWY_ALIGN float a[kova::kPixelSpanWidth], b[kova::kPixelSpanWidth], r[kova::kPixelSpanWidth];
  for (size_t i = 0; i < kA.size(); i += N) {
    for (size_t k = 0; k < N; ++k) {
      a[k] = kA[std::min(i + k, kA.size() - 1)];
      b[k] = kB[std::min(i + k, kB.size() - 1)];
    }
    hn::Store(LaneVector(op(typename L::V(hn::Load(d, a)), typename L::V(hn::Load(d, b)))), d, r);
    for (size_t k = 0; k < N && i + k < kA.size(); ++k) out[i + k] = r[k];
  }
  return out;
}

template <class L>
void ExpectLaneMatchesScalar() {
  using S = ScalarLane;
  using V = typename L::V;
  const SpanLaneTag d;
  const hn::RebindToSigned<SpanLaneTag> di;
  const auto mask = [&](auto m) { return V(hn::IfThenElseZero(m, hn::Set(d, 1.0f))); };
  struct Row {
    const char* name;
    std::vector<float> lane;
    float (*scalar)(float, float);
  };
  const Row rows[] = {
      {"Min", OverTable<L>([](V a, V b) { return L::Min(a, b); }), [](float a, float b) { return S::Min(a, b); }},
      {"Max", OverTable<L>([](V a, V b) { return L::Max(a, b); }), [](float a, float b) { return S::Max(a, b); }},
      {"Lt", OverTable<L>([&](V a, V b) { return mask(L::Lt(a, b)); }),
       [](float a, float b) { return S::Lt(a, b) ? 1.0f : 0.0f; }},
      {"Gt", OverTable<L>([&](V a, V b) { return mask(L::Gt(a, b)); }),
       [](float a, float b) { return S::Gt(a, b) ? 1.0f : 0.0f; }},
      {"Ge", OverTable<L>([&](V a, V b) { return mask(L::Ge(a, b)); }),
       [](float a, float b) { return S::Ge(a, b) ? 1.0f : 0.0f; }},
      {"Eq", OverTable<L>([&](V a, V b) { return mask(L::Eq(a, b)); }),
       [](float a, float b) { return S::Eq(a, b) ? 1.0f : 0.0f; }},
      {"Ne", OverTable<L>([&](V a, V b) { return mask(L::Ne(a, b)); }),
       [](float a, float b) { return S::Ne(a, b) ? 1.0f : 0.0f; }},
      {"Select", OverTable<L>([](V a, V b) { return L::Select(L::Lt(a, b), a, b); }),
       [](float a, float b) { return S::Select(S::Lt(a, b), a, b); }},
      {"Clamp01", OverTable<L>([](V a, V) { return L::Clamp01(a); }), [](float a, float) { return S::Clamp01(a); }},
      {"Floor", OverTable<L>([](V a, V) { return L::Floor(a); }), [](float a, float) { return S::Floor(a); }},
      {"Abs", OverTable<L>([](V a, V) { return L::Abs(a); }), [](float a, float) { return S::Abs(a); }},
      {"Neg", OverTable<L>([](V a, V) { return L::Neg(a); }), [](float a, float) { return S::Neg(a); }},
      {"Sqrt", OverTable<L>([](V a, V) { return L::Sqrt(a); }), [](float a, float) { return S::Sqrt(a); }},
      {"Trunc", OverTable<L>([&](V a, V) { return V(hn::ConvertTo(d, hn::ShiftRight<8>(L::Trunc(a)))); }),
       [](float a, float) { return float(S::Trunc(a) >> 8); }},  // exact in a float after the shift
      {"OddRow", OverTable<L>([&](V a, V) { return mask(L::OddRow(a)); }),
       [](float a, float) { return S::OddRow(a) ? 1.0f : 0.0f; }},
      {"IntLt", OverTable<L>([&](V a, V b) { return mask(L::IntLt(L::Trunc(a), L::Trunc(b))); }),
       [](float a, float b) { return S::IntLt(S::Trunc(a), S::Trunc(b)) ? 1.0f : 0.0f; }},
      // Whole numbers only: NaN and values from 1e9 up go in as 0 (their rows are skipped below).
      {"Half", OverTable<L>([&](V a, V) {
         const V whole = L::Select(L::Lt(L::Abs(a), L::C(1e9f)), L::Floor(a), L::C(0.0f));
         return L::ToFloat(L::Half(hn::ConvertTo(di, LaneVector(whole))));
       }),
       [](float a, float) { return S::ToFloat(S::Half(int32_t(S::Floor(a)))); }},
  };
  for (const Row& row : rows) {
    for (size_t i = 0; i < kA.size(); ++i) {
      if (std::string(row.name) == "Half" && !(std::fabs(kA[i]) < 1e9f)) continue;  // ints only
      const float want = row.scalar(kA[i], kB[i]);
      // Floor of -0: the one-lane target's floor (Highway's emulated rounding)
      // gives +0 where std::floor gives -0; the value, not the sign, is compared.
      if (std::string(row.name) == "Floor" && want == 0.0f) {
        EXPECT_EQ(row.lane[i], 0.0f) << "Floor(" << kA[i] << ")";
        continue;
      }
      EXPECT_EQ(Bits(row.lane[i]), Bits(want)) << row.name << "(" << kA[i] << ", " << kB[i] << ")";
    }
  }
}

TEST(LaneTypesTest, EveryOperationGivesTheOneFloatLanesBitsInEveryLane) {
  ExpectLaneMatchesScalar<VectorLane<SpanLaneTag>>();
  ExpectLaneMatchesScalar<VectorLane<SpanLaneTag, SpanLanes>>();
}
#endif  // KOVA_HAVE_HWY

}  // namespace
}  // namespace kova

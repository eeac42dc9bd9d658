// The budgeted maths: its error against long-double references over dense
// sweeps (large phases, 0, 1, denormals, the colour path's bases and
// exponents), its special values worked out by hand, and the same bits from the
// one-value form, every vector target the processor runs and the one-lane
// target.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/lanes/VectorMathArrays.h"
#if KOVA_HAVE_HWY
#include "VectorMathScalarTarget.h"
#include "hwy/targets.h"
#endif

namespace kova {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kDenormStep = 0x1p-149f;
constexpr double kBudget = 2e-6;
constexpr long double kPiL = 3.141592653589793238462643383279502884L;

long double ReferenceOf(VectorMathOp op, float a, float b) {
  const long double la = a, lb = b;
  switch (op) {
    case VectorMathOp::kExp: return std::exp(la);
    case VectorMathOp::kPow: return std::pow(la, lb);
    case VectorMathOp::kSin: return std::sin(la);
    case VectorMathOp::kCos: return std::cos(la);
    case VectorMathOp::kSinCos: return std::sin(la);
    case VectorMathOp::kAtan2: return std::atan2(la, lb);
  }
  return 0.0L;
}

// A sweep: count values from lo to hi (every float between them when count is
// 0), crossed with count2 values of the second argument from lo2 to hi2. The
// error allowed is kBudget |reference| + absolute.
struct Sweep {
  const char* name;
  VectorMathOp op;
  float lo, hi;
  int count;
  float lo2, hi2;
  int count2;
  double absolute;
};

std::vector<float> Values(float lo, float hi, int count) {
  std::vector<float> v;
  if (count == 0) {
    for (float x = lo; x <= hi; x = std::nextafter(x, kInf)) v.push_back(x);
  } else {
    for (int i = 0; i < count; ++i) v.push_back(float(lo + (double(hi) - lo) * i / std::max(count - 1, 1)));
  }
  return v;
}

// The worst error of the one-value form over a sweep, as the multiple of the
// allowed error (at most 1 passes) and the relative error where it is largest.
struct Worst {
  double ofAllowed = 0, relative = 0;
  float a = 0, b = 0;
};

Worst SweepWorst(const Sweep& s) {
  Worst w;
  const std::vector<float> as = Values(s.lo, s.hi, s.count);
  const std::vector<float> bs = s.count2 ? Values(s.lo2, s.hi2, s.count2) : std::vector<float>{0.0f};
  std::vector<float> out(as.size()), cosines(as.size()), b(as.size());
  for (float bv : bs) {
    b.assign(as.size(), bv);
    VectorMathOneByOne(s.op, as.data(), b.data(), as.size(), out.data(), cosines.data());
    for (size_t i = 0; i < as.size(); ++i) {
      const long double ref = ReferenceOf(s.op, as[i], bv);
      const long double err = std::fabs(out[i] - ref);
      const double ofAllowed = double(err / (kBudget * std::fabs(ref) + s.absolute));
      if (ofAllowed > w.ofAllowed) {
        w.ofAllowed = ofAllowed;
        w.a = as[i];
        w.b = bv;
      }
      if (std::fabs(ref) >= 0x1p-126L) w.relative = std::max(w.relative, double(err / std::fabs(ref)));
      if (s.op == VectorMathOp::kSinCos) {  // the cosine of SinCos against cos
        const long double refC = std::cos((long double)as[i]);
        w.ofAllowed = std::max(w.ofAllowed, double(std::fabs(cosines[i] - refC) / (kBudget * std::fabs(refC) + s.absolute)));
      }
    }
  }
  return w;
}

// Around a zero crossing of sin or cos the reduced phase keeps a few 1e-12 of
// absolute error, and denormal results are within one denormal step.
constexpr double kPhaseAbsolute = 2e-11;
constexpr double kStep = kDenormStep;

const Sweep kSweeps[] = {
    {"exp over its normal range", VectorMathOp::kExp, -87.3f, 88.7f, 400001, 0, 0, 0, 0},
    {"exp near 0", VectorMathOp::kExp, -1e-3f, 1e-3f, 100001, 0, 0, 0, 0},
    {"exp near 1", VectorMathOp::kExp, 0.999f, 1.001f, 0, 0, 0, 0, 0},
    {"exp of denormals", VectorMathOp::kExp, -0x1p-126f, 0x1p-126f, 20001, 0, 0, 0, 0},
    {"exp into denormal results", VectorMathOp::kExp, -104.5f, -87.3f, 100001, 0, 0, 0, kStep},
    {"pow, bases 0..4, exponents 0.2..5", VectorMathOp::kPow, 0.0f, 4.0f, 4001, 0.2f, 5.0f, 241, kStep},
    {"pow, small bases", VectorMathOp::kPow, 1e-7f, 1e-2f, 2001, 0.2f, 5.0f, 97, kStep},
    {"pow, bases near 1", VectorMathOp::kPow, 0.999f, 1.001f, 0, 0.2f, 5.0f, 25, kStep},
    {"pow, denormal bases", VectorMathOp::kPow, 0x1p-149f, 0x1p-126f, 2001, 0.2f, 1.0f, 41, kStep},
    {"pow, negative exponents", VectorMathOp::kPow, 0.05f, 4.0f, 2001, -5.0f, -0.2f, 97, kStep},
    {"pow, exponents up to 16", VectorMathOp::kPow, 0.3f, 3.0f, 2001, 5.0f, 16.0f, 45, kStep},
    {"sin to 1,500 rad", VectorMathOp::kSin, -1500.0f, 1500.0f, 600001, 0, 0, 0, kPhaseAbsolute},
    {"sin near 1,500 rad", VectorMathOp::kSin, 1499.0f, 1500.5f, 0, 0, 0, 0, kPhaseAbsolute},
    {"sin to 6,432 rad", VectorMathOp::kSin, 1500.0f, 6432.0f, 400001, 0, 0, 0, kPhaseAbsolute},
    {"sin near 0", VectorMathOp::kSin, -1e-3f, 1e-3f, 100001, 0, 0, 0, 0},
    {"sin near 1", VectorMathOp::kSin, 0.999f, 1.001f, 0, 0, 0, 0, 0},
    {"sin of denormals", VectorMathOp::kSin, -0x1p-126f, 0x1p-126f, 20001, 0, 0, 0, 0},
    {"cos to 1,500 rad", VectorMathOp::kCos, -1500.0f, 1500.0f, 600001, 0, 0, 0, kPhaseAbsolute},
    {"cos near 1,500 rad", VectorMathOp::kCos, 1499.0f, 1500.5f, 0, 0, 0, 0, kPhaseAbsolute},
    {"cos near 0 and 1", VectorMathOp::kCos, -1e-3f, 1.001f, 200001, 0, 0, 0, 0},
    {"sincos to 1,500 rad", VectorMathOp::kSinCos, -1500.0f, 1500.0f, 300001, 0, 0, 0, kPhaseAbsolute},
    {"atan2 over a square", VectorMathOp::kAtan2, -4.0f, 4.0f, 1001, -4.0f, 4.0f, 1001, 0},
    {"atan2 near the x axis", VectorMathOp::kAtan2, -1e-3f, 1e-3f, 2001, -4.0f, 4.0f, 101, 0},
    {"atan2 of denormals", VectorMathOp::kAtan2, -0x1p-126f, 0x1p-126f, 2001, -1.0f, 1.0f, 21, kStep},
};

TEST(VectorMath, EachSweepStaysWithinTheBudget) {
  for (const Sweep& s : kSweeps) {
    const Worst w = SweepWorst(s);
    std::printf("  %-36s worst relative error %.3g (%.2f of the allowed, at %.9g, %.9g)\n", s.name, w.relative,
                w.ofAllowed, double(w.a), double(w.b));
    EXPECT_LE(w.ofAllowed, 1.0) << s.name << " at " << w.a << ", " << w.b;
  }
}

// The phase's reduction where it matters most: the floats next to every zero of
// sin (k pi) and of cos ((k + 1/2) pi) up to 6,432 rad, three on each side.
TEST(VectorMath, SinAndCosHoldTheBudgetNextToEachZeroTo6432Rad) {
  double worst = 0;
  for (int k = 1; k <= 2047; ++k) {
    for (bool cosine : {false, true}) {
      const long double zero = (k + (cosine ? 0.5L : 0.0L)) * kPiL;
      float x = float(zero);
      for (int i = 0; i < 3; ++i) x = std::nextafter(x, 0.0f);
      for (int i = 0; i < 7; ++i, x = std::nextafter(x, kInf)) {
        const long double ref = cosine ? std::cos((long double)x) : std::sin((long double)x);
        const float v = cosine ? vmath::Cos(x) : vmath::Sin(x);
        worst = std::max(worst, double(std::fabs(v - ref) / (kBudget * std::fabs(ref) + kPhaseAbsolute)));
      }
    }
  }
  EXPECT_LE(worst, 1.0);
}

// Beyond 6,432 rad the reduction rounds: the error stays within the phase's own
// last step (|x| 2^-24), up to 2^21 rad, where larger phases are taken as 2^21.
TEST(VectorMath, LargerPhasesStayWithinTheirOwnLastStep) {
  for (const float x : {6500.0f, 10000.5f, 123456.7f, 1.0e6f, 2.0e6f, 2097152.0f}) {
    EXPECT_LE(std::fabs(vmath::Sin(x) - std::sin((long double)x)), x * 0x1p-24f) << x;
    EXPECT_LE(std::fabs(vmath::Cos(-x) - std::cos((long double)x)), x * 0x1p-24f) << x;
  }
  EXPECT_EQ(vmath::Sin(3.0e6f), vmath::Sin(2097152.0f));
  EXPECT_EQ(vmath::Cos(-1.0e30f), vmath::Cos(-2097152.0f));
}

// Special values: NaN expected is any NaN, zeros and infinities are expected
// bit for bit (signs included), other values within the budget of the exact one.
struct Special {
  VectorMathOp op;
  float a, b;
  long double expected;
};

const Special kSpecials[] = {
    {VectorMathOp::kExp, -kInf, 0, 0.0L},
    {VectorMathOp::kExp, kInf, 0, kInf},
    {VectorMathOp::kExp, kNaN, 0, kNaN},
    {VectorMathOp::kExp, 0.0f, 0, 1.0L},
    {VectorMathOp::kExp, -0.0f, 0, 1.0L},
    {VectorMathOp::kExp, 0x1p-149f, 0, 1.0L},
    {VectorMathOp::kExp, -0x1p-149f, 0, 1.0L},
    {VectorMathOp::kExp, -104.0f, 0, 0.0L},  // e^-104 = 6.8e-46, under half the least denormal
    {VectorMathOp::kExp, 89.0f, 0, kInf},    // e^89 = 4.5e38, beyond the largest float
    {VectorMathOp::kExp, 1.0f, 0, 2.718281828459045235L},
    {VectorMathOp::kPow, 2.0f, 3.0f, 8.0L},
    {VectorMathOp::kPow, 4.0f, 0.5f, 2.0L},
    {VectorMathOp::kPow, 2.0f, -140.0f, 0x1p-140L},  // a denormal, exactly
    {VectorMathOp::kPow, 0x1p-148f, 0.5f, 0x1p-74L},  // a denormal base
    {VectorMathOp::kPow, 2.0f, 200.0f, kInf},
    {VectorMathOp::kPow, 2.0f, -200.0f, 0.0L},
    {VectorMathOp::kPow, 3.7f, 1.0f, 3.7000000476837158203125L},
    {VectorMathOp::kPow, kNaN, 0.0f, 1.0L},
    {VectorMathOp::kPow, 5.0f, -0.0f, 1.0L},
    {VectorMathOp::kPow, 1.0f, kNaN, 1.0L},
    {VectorMathOp::kPow, 1.0f, kInf, 1.0L},
    {VectorMathOp::kPow, -1.0f, -kInf, 1.0L},
    {VectorMathOp::kPow, 0.0f, 2.2f, 0.0L},
    {VectorMathOp::kPow, 0.0f, -2.2f, kInf},
    {VectorMathOp::kPow, -0.0f, 3.0f, -0.0L},
    {VectorMathOp::kPow, -0.0f, -3.0f, -kInf},
    {VectorMathOp::kPow, -0.0f, 2.0f, 0.0L},
    {VectorMathOp::kPow, -0.0f, -0.5f, kInf},
    {VectorMathOp::kPow, kInf, 2.0f, kInf},
    {VectorMathOp::kPow, kInf, -2.0f, 0.0L},
    {VectorMathOp::kPow, -kInf, 3.0f, -kInf},
    {VectorMathOp::kPow, -kInf, -3.0f, -0.0L},
    {VectorMathOp::kPow, -kInf, 0.5f, kInf},
    {VectorMathOp::kPow, 0.5f, kInf, 0.0L},
    {VectorMathOp::kPow, 0.5f, -kInf, kInf},
    {VectorMathOp::kPow, 2.0f, kInf, kInf},
    {VectorMathOp::kPow, 2.0f, -kInf, 0.0L},
    {VectorMathOp::kPow, -2.0f, 3.0f, -8.0L},
    {VectorMathOp::kPow, -2.0f, 2.0f, 4.0L},
    {VectorMathOp::kPow, -2.0f, -1.0f, -0.5L},
    {VectorMathOp::kPow, -8.0f, 1.0f / 3.0f, kNaN},
    {VectorMathOp::kPow, -0.25f, 2.2f, kNaN},
    {VectorMathOp::kPow, kNaN, 2.0f, kNaN},
    {VectorMathOp::kPow, 2.0f, kNaN, kNaN},
    {VectorMathOp::kSin, 0.0f, 0, 0.0L},
    {VectorMathOp::kSin, -0.0f, 0, -0.0L},
    {VectorMathOp::kSin, -0x1p-140f, 0, -0x1p-140L},
    {VectorMathOp::kSin, 0x1p-13f, 0, 0x1p-13L},
    {VectorMathOp::kSin, kInf, 0, kNaN},
    {VectorMathOp::kSin, -kInf, 0, kNaN},
    {VectorMathOp::kSin, kNaN, 0, kNaN},
    {VectorMathOp::kSin, 1.5707963705062866f, 0, 1.0L},  // the float nearest pi/2: sin is 1 - 1e-15
    {VectorMathOp::kCos, 0.0f, 0, 1.0L},
    {VectorMathOp::kCos, -0.0f, 0, 1.0L},
    {VectorMathOp::kCos, 0x1p-140f, 0, 1.0L},
    {VectorMathOp::kCos, kInf, 0, kNaN},
    {VectorMathOp::kCos, kNaN, 0, kNaN},
    {VectorMathOp::kCos, 3.1415927410125732f, 0, -1.0L},  // the float nearest pi
    {VectorMathOp::kAtan2, 0.0f, 0.0f, 0.0L},
    {VectorMathOp::kAtan2, -0.0f, 0.0f, -0.0L},
    {VectorMathOp::kAtan2, 0.0f, -0.0f, kPiL},
    {VectorMathOp::kAtan2, -0.0f, -0.0f, -kPiL},
    {VectorMathOp::kAtan2, 0.0f, -1.0f, kPiL},
    {VectorMathOp::kAtan2, -0.0f, -1.0f, -kPiL},
    {VectorMathOp::kAtan2, -0.0f, 1.0f, -0.0L},
    {VectorMathOp::kAtan2, 1.0f, 0.0f, kPiL / 2},
    {VectorMathOp::kAtan2, -1.0f, -0.0f, -kPiL / 2},
    {VectorMathOp::kAtan2, kInf, kInf, kPiL / 4},
    {VectorMathOp::kAtan2, -kInf, kInf, -kPiL / 4},
    {VectorMathOp::kAtan2, kInf, -kInf, 3 * kPiL / 4},
    {VectorMathOp::kAtan2, -kInf, -kInf, -3 * kPiL / 4},
    {VectorMathOp::kAtan2, 1.0f, kInf, 0.0L},
    {VectorMathOp::kAtan2, -1.0f, kInf, -0.0L},
    {VectorMathOp::kAtan2, 1.0f, -kInf, kPiL},
    {VectorMathOp::kAtan2, -kInf, 1.0f, -kPiL / 2},
    {VectorMathOp::kAtan2, 3e38f, 3e38f, kPiL / 4},    // sides near the largest float
    {VectorMathOp::kAtan2, 3e38f, -2e38f, 2.15879893034246387L},  // pi - atan(3 / 2)
    {VectorMathOp::kAtan2, 1.0f, 1.0f, kPiL / 4},
    {VectorMathOp::kAtan2, kNaN, 1.0f, kNaN},
    {VectorMathOp::kAtan2, 1.0f, kNaN, kNaN},
};

TEST(VectorMath, SpecialValuesAreTheWorkedOutOnes) {
  for (const Special& s : kSpecials) {
    float out = 0, cosine = 0;
    VectorMathOneByOne(s.op, &s.a, &s.b, 1, &out, &cosine);
    const std::string where = "op " + std::to_string(int(s.op)) + " of " + std::to_string(s.a) + ", " +
                              std::to_string(s.b) + " gives " + std::to_string(out);
    if (std::isnan(s.expected)) {
      EXPECT_TRUE(std::isnan(out)) << where;
      EXPECT_EQ(std::bit_cast<uint32_t>(out), 0x7FC00000u) << where;  // the default quiet NaN
    } else if (s.expected == 0 || std::isinf(s.expected)) {
      EXPECT_EQ(std::bit_cast<uint32_t>(out), std::bit_cast<uint32_t>(float(s.expected))) << where;
    } else {
      EXPECT_LE(std::fabs(out - s.expected), kBudget * std::fabs(s.expected)) << where;
    }
  }
}

// Inputs for the bit comparisons: random bit patterns (every exponent, NaN
// payloads, infinities, denormals), random values in each function's working
// range, and the special values.
std::vector<float> IdentityInputs(uint32_t seed, float lo, float hi) {
  std::vector<float> v;
  uint32_t s = seed;
  auto next = [&s] {
    s = s * 1664525u + 1013904223u;
    return s;
  };
  for (int i = 0; i < 3000; ++i) v.push_back(std::bit_cast<float>(next()));
  for (int i = 0; i < 6000; ++i) v.push_back(lo + (hi - lo) * float(next() >> 8) / 16777216.0f);
  for (const Special& sp : kSpecials) v.push_back(seed % 2 ? sp.a : sp.b);
  return v;
}

bool SameBits(const std::vector<float>& x, const std::vector<float>& y) {
  return x.size() == y.size() && std::memcmp(x.data(), y.data(), x.size() * sizeof(float)) == 0;
}

TEST(VectorMath, SinCosGivesTheBitsOfSinAndCos) {
  const std::vector<float> a = IdentityInputs(13, -7000.0f, 7000.0f);
  std::vector<float> s(a.size()), c(a.size()), sin(a.size()), cos(a.size());
  VectorMathOneByOne(VectorMathOp::kSinCos, a.data(), nullptr, a.size(), s.data(), c.data());
  VectorMathOneByOne(VectorMathOp::kSin, a.data(), nullptr, a.size(), sin.data());
  VectorMathOneByOne(VectorMathOp::kCos, a.data(), nullptr, a.size(), cos.data());
  EXPECT_TRUE(SameBits(s, sin));
  EXPECT_TRUE(SameBits(c, cos));
}

#if KOVA_HAVE_HWY
struct OpInputs {
  VectorMathOp op;
  std::vector<float> a, b;
};

// The colour path's pow: bases 0..4 with +0 and 1 among them, exponents
// 0.2..5 with 0 and 1 among them (the lanes' shorter way for ordinary vectors).
OpInputs ColourPathPowInputs() {
  OpInputs in{VectorMathOp::kPow, IdentityInputs(14, 0.0f, 4.0f), IdentityInputs(15, 0.2f, 5.0f)};
  in.a.erase(in.a.begin(), in.a.begin() + 3000);  // the random bit patterns
  in.b.erase(in.b.begin(), in.b.begin() + 3000);
  for (size_t i = 0; i < in.a.size(); i += 7) in.a[i] = 0.0f;
  for (size_t i = 3; i < in.a.size(); i += 11) in.a[i] = 1.0f;
  for (size_t i = 5; i < in.b.size(); i += 13) in.b[i] = 1.0f;
  for (size_t i = 2; i < in.b.size(); i += 17) in.b[i] = 0.0f;
  return in;
}

std::vector<OpInputs> EveryOpInputs() {
  return {ColourPathPowInputs(),
      {VectorMathOp::kExp, IdentityInputs(1, -110.0f, 95.0f), IdentityInputs(2, 0, 0)},
      {VectorMathOp::kPow, IdentityInputs(3, -1.0f, 4.0f), IdentityInputs(4, -6.0f, 6.0f)},
      {VectorMathOp::kSin, IdentityInputs(5, -7000.0f, 7000.0f), IdentityInputs(6, 0, 0)},
      {VectorMathOp::kCos, IdentityInputs(7, -7000.0f, 7000.0f), IdentityInputs(8, 0, 0)},
      {VectorMathOp::kSinCos, IdentityInputs(9, -7000.0f, 7000.0f), IdentityInputs(10, 0, 0)},
      {VectorMathOp::kAtan2, IdentityInputs(11, -4.0f, 4.0f), IdentityInputs(12, -4.0f, 4.0f)},
  };
}

// Every vector target built in and run by this processor, and the one-lane
// target, give the one-value form's bits, for whole vectors and a part vector.
TEST(VectorMath, EveryTargetGivesTheOneValueBits) {
  for (const OpInputs& in : EveryOpInputs()) {
    const size_t n = in.a.size();
    std::vector<float> reference(n), referenceCos(n);
    VectorMathOneByOne(in.op, in.a.data(), in.b.data(), n, reference.data(), referenceCos.data());
    std::vector<float> out(n), outCos(n);
    kova_test::VectorMathOnOneLaneTarget(in.op, in.a.data(), in.b.data(), n, out.data(), outCos.data());
    EXPECT_TRUE(SameBits(out, reference)) << "one-lane target, op " << int(in.op);
    if (in.op == VectorMathOp::kSinCos) {
      EXPECT_TRUE(SameBits(outCos, referenceCos)) << "one-lane target";
    }
    for (int64_t target : hwy::SupportedAndGeneratedTargets()) {
      hwy::SetSupportedTargetsForTest(target);
      for (size_t count : {n, n - 3, size_t(5)}) {
        std::vector<float> lanes(count), lanesCos(count);
        VectorMathLanes(in.op, in.a.data(), in.b.data(), count, lanes.data(), lanesCos.data());
        const std::vector<float> expected(reference.begin(), reference.begin() + long(count));
        const std::vector<float> expectedCos(referenceCos.begin(), referenceCos.begin() + long(count));
        EXPECT_TRUE(SameBits(lanes, expected)) << hwy::TargetName(target) << ", op " << int(in.op) << ", " << count;
        if (in.op == VectorMathOp::kSinCos) {
          EXPECT_TRUE(SameBits(lanesCos, expectedCos)) << hwy::TargetName(target) << ", " << count;
        }
      }
    }
    hwy::SetSupportedTargetsForTest(0);
  }
}
#endif  // KOVA_HAVE_HWY

}  // namespace
}  // namespace kova

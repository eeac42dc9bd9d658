// Budgeted maths for colour values: exp, pow, sin, cos, sincos and atan2 in
// single precision, each a fixed sequence of float multiplications and
// additions (a range reduction and a polynomial), so the result is the same
// bits on every processor and every vector target. This header holds the
// one-value form (plain C++, no vector library needed); VectorMath-inl.h
// holds the lane form, built from the same formulas (VectorMathFormulas.inc).
//
// Error (against the exact value, for every finite float argument unless
// said otherwise):
// - Exp(x): relative error at most 2e-6 where the result is a normal float;
//   results below 2^-126 are the exact value rounded once to the nearest
//   denormal step (within one step of it). Exp(x) is +infinity for x > about
//   88.72 and 0 for x < about -103.97 (as std::exp, give or take the last
//   step at the thresholds). Exp(-inf) = 0, Exp(+inf) = +inf, Exp(NaN) = NaN.
// - Pow(x, y): relative error at most 2e-6 where the result is a normal float
//   and |y| <= 16 (the colour path's gammas and curves: bases 0..4, exponents
//   0.2..5); the error grows with |y| beyond (about 6e-8 |y|). The special cases
//   are those of std::pow: Pow(x, +-0) = 1 and Pow(1, y) = 1 even for NaN;
//   Pow(x, 1) = x; Pow(+-0, y < 0) = +inf (-inf for -0 and an odd integer y);
//   Pow(+-0, y > 0) = +0 (-0 for -0 and an odd integer y); Pow(+-inf, y) and
//   Pow(x, +-inf) as std::pow; a negative finite base with a non-integer
//   finite exponent gives NaN; a negative base with an integer exponent gives
//   the signed power. Any other NaN argument gives NaN.
// - Sin(x), Cos(x), SinCos(x): for |x| <= 6,432 rad (4,095 quarter turns) the
//   error is at most 2e-6 |result| + 2e-11 (the absolute part matters only
//   within about 1e-5 of a zero crossing, where the phase's reduction leaves a
//   few 1e-12 of absolute error). Sin(x) = x exactly for |x| < 2^-12 (so
//   Sin(-0) = -0 and denormals pass through). Beyond 6,432 rad the reduction's
//   first product rounds and the absolute error grows about as |x| 2^-25 (the
//   size of the phase's own last step); phases beyond +-2^21 rad are taken as
//   +-2^21. Sin(+-inf), Cos(+-inf) and NaN give NaN.
// - Atan2(y, x): relative error at most 2e-6; the special cases of std::atan2
//   (signed zeros, infinities: Atan2(+-inf, +-inf) = +-pi/4 or +-3pi/4,
//   Atan2(+-0, -0) = +-pi). NaN in either argument gives NaN.
// Every NaN these functions make is the default quiet NaN (0x7fc00000).
//
// The one-value form is the reference (and what a stage's one-lane form
// calls); one value at a time it is no faster than glibc (pow takes about twice
// glibc's instructions, sin and cos about the same): the speed is in the lane
// form, 5-15 times fewer instructions a value than glibc on AVX2.
//
// Overflow and underflow of intermediate values cannot happen: every integer
// step works on a clamped range, and no float is converted to an integer (the
// rounding to a whole number uses the 1.5 * 2^23 addition).
#pragma once
#include <bit>
#include <cstdint>

namespace kova {
namespace vmath_constants {

// Adding and subtracting 1.5 * 2^23 rounds a float of magnitude below 2^22 to
// a whole number (ties to even); the sum's low mantissa bits hold that number.
inline constexpr float kRoundMagic = 12582912.0f;
inline constexpr int32_t kRoundMagicBits = 0x4B400000;
inline constexpr int32_t kSignBit = INT32_MIN;
inline constexpr int32_t kQuietNaNBits = 0x7FC00000;
inline constexpr int32_t kInfinityBits = 0x7F800000;
inline constexpr float kLargestFinite = 3.40282347e38f;
inline constexpr float kSmallestNormal = 0x1p-126f;

// exp: x = k ln2 + r, ln2 split so that k * kLn2High is exact for |k| < 2^8.
inline constexpr float kLog2e = 1.44269502e+00f;
inline constexpr float kLn2 = 6.93147182e-01f;
inline constexpr float kLn2High = 0x1.62e4p-1f;
inline constexpr float kLn2Low = 1.42860677e-06f;
inline constexpr float kExpLowest = -104.0f;  // below, the result rounds to 0
inline constexpr float kExpHighest = 89.0f;   // above, the result is +inf
// e^r = 1 + r + r^2 Q(r) for |r| <= ln2 / 2: Q's coefficients, highest power first.
inline constexpr float kExpQ[] = {1.392692677e-03f, 8.363774046e-03f, 4.166654870e-02f, 1.666657329e-01f,
                                  5.000000000e-01f};

// pow: log2 m = s (2 / ln2 + s^2 R(s^2)) with s = (m - 1) / (m + 1), m in [sqrt(1/2), sqrt(2)].
inline constexpr float kSqrt2 = 1.41421354e+00f;
inline constexpr float kTwoOverLn2 = 2.88539004e+00f;
inline constexpr float kLog2R[] = {4.270476997e-01f, 5.769094825e-01f, 9.617969990e-01f};
inline constexpr float kPowLowest = -160.0f;  // the power of two below which the result is 0
inline constexpr float kPowHighest = 130.0f;  // and above which it is +inf

// sin and cos: x = k pi/2 + r, pi/2 split into three so that k * kHalfPi1 and
// k * kHalfPi2 are exact for |k| < 2^12 (phases up to 6,432 rad).
inline constexpr float kTwoOverPi = 6.36619747e-01f;
inline constexpr float kHalfPi1 = 0x1.922p0f;
inline constexpr float kHalfPi2 = -0x1.2aep-18f;
inline constexpr float kHalfPi3 = -0x1.de973ep-31f;
inline constexpr float kLargestPhase = 2097152.0f;  // 2^21
inline constexpr float kSinIsPhase = 0x1p-12f;      // below, sin x rounds to x
// sin r = r + r^3 S(r^2), cos r = 1 - r^2 / 2 + r^4 C(r^2) for |r| <= pi / 4.
inline constexpr float kSinS[] = {-1.957772183e-04f, 8.332700469e-03f, -1.666666418e-01f};
inline constexpr float kCosC[] = {2.453775051e-05f, -1.388825476e-03f, 4.166666418e-02f};

// atan2: atan a = a + a^3 T(a^2) for |a| <= tan(pi / 8).
inline constexpr float kPi = 3.14159274e+00f;
inline constexpr float kHalfPi = 1.57079637e+00f;
inline constexpr float kQuarterPi = 7.85398185e-01f;
inline constexpr float kTanEighthPi = 4.14213568e-01f;
inline constexpr float kAtanT[] = {-6.431038678e-02f, 1.073739678e-01f, -1.426336616e-01f, 1.999952346e-01f,
                                   -3.333333135e-01f};
inline constexpr float kAtanScaleAbove = 0x1p126f;  // larger sides are scaled by 1/4 first

}  // namespace vmath_constants

// The operations the formulas use, on one float.
struct ScalarMathOps {
  using F = float;
  using I = int32_t;
  using M = bool;
  static F Val(float c) { return c; }
  static I Int(int32_t c) { return c; }
  static I BitsOf(F v) { return std::bit_cast<int32_t>(v); }
  static F FromBits(I v) { return std::bit_cast<float>(v); }
  static F ToFloat(I v) { return float(v); }
  static F Select(M m, F a, F b) { return m ? a : b; }
  static M And(M a, M b) { return a && b; }
  static M Or(M a, M b) { return a || b; }
  static M Not(M a) { return !a; }
  static bool AllTrue(M a) { return a; }
  static M NonZero(I v) { return v != 0; }
  static I BitAnd(I a, I b) { return a & b; }
  static I BitOr(I a, I b) { return a | b; }
  static I BitXor(I a, I b) { return a ^ b; }
  template <int kBits>
  static I ShiftLeft(I v) {
    return int32_t(uint32_t(v) << kBits);
  }
  template <int kBits>
  static I ShiftRight(I v) {  // arithmetic
    return v >> kBits;
  }
};

namespace vmath {
namespace formulas {
#define KOVA_VMATH_INLINE inline __attribute__((always_inline))
#include "engine/lanes/VectorMathFormulas.inc"
#undef KOVA_VMATH_INLINE
}  // namespace formulas

inline float Exp(float x) { return formulas::Exp<ScalarMathOps>(x); }
inline float Pow(float x, float y) { return formulas::Pow<ScalarMathOps>(x, y); }
inline float Sin(float x) { return formulas::Sin<ScalarMathOps>(x); }
inline float Cos(float x) { return formulas::Cos<ScalarMathOps>(x); }
inline void SinCos(float x, float& s, float& c) { formulas::SinCos<ScalarMathOps>(x, s, c); }
inline float Atan2(float y, float x) { return formulas::Atan2<ScalarMathOps>(y, x); }

}  // namespace vmath
}  // namespace kova

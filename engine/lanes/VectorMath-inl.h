// The lane form of the budgeted maths (see VectorMath.h for the error bounds
// and special values): the same formulas on a vector of floats, for the vector
// target being compiled. Include it, after hwy/highway.h, from code compiled
// once per target (hwy/foreach_target.h); it defines, in
// kova::HWY_NAMESPACE::vmath, Exp(d, x), Pow(d, x, y), Sin(d, x), Cos(d, x),
// SinCos(d, x, s, c) and Atan2(d, y, x) for a float descriptor d, each giving
// on every lane exactly the bits of the one-value form.

// Included once per target: the guard flips with HWY_TARGET_TOGGLE.
#if defined(KOVA_ENGINE_LANES_VECTOR_MATH_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef KOVA_ENGINE_LANES_VECTOR_MATH_INL_H_
#undef KOVA_ENGINE_LANES_VECTOR_MATH_INL_H_
#else
#define KOVA_ENGINE_LANES_VECTOR_MATH_INL_H_
#endif

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/lanes/VectorMath.h"
#include "engine/lanes/VectorMathOp.h"
#include "hwy/highway.h"

HWY_BEFORE_NAMESPACE();
namespace kova {
namespace HWY_NAMESPACE {
namespace vmath {
namespace hn = hwy::HWY_NAMESPACE;

// The operations the formulas use, on a vector of floats of descriptor D.
template <class D>
struct LaneMathOps {
  using DI = hn::RebindToSigned<D>;
  using F = hn::Vec<D>;
  using I = hn::Vec<DI>;
  using M = hn::Mask<D>;
  static HWY_INLINE F Val(float c) { return hn::Set(D(), c); }
  static HWY_INLINE I Int(int32_t c) { return hn::Set(DI(), c); }
  static HWY_INLINE I BitsOf(F v) { return hn::BitCast(DI(), v); }
  static HWY_INLINE F FromBits(I v) { return hn::BitCast(D(), v); }
  static HWY_INLINE F ToFloat(I v) { return hn::ConvertTo(D(), v); }
  static HWY_INLINE F Select(M m, F a, F b) { return hn::IfThenElse(m, a, b); }
  static HWY_INLINE M And(M a, M b) { return hn::And(a, b); }
  static HWY_INLINE M Or(M a, M b) { return hn::Or(a, b); }
  static HWY_INLINE M Not(M a) { return hn::Not(a); }
  static HWY_INLINE bool AllTrue(M a) { return hn::AllTrue(D(), a); }
  static HWY_INLINE M NonZero(I v) { return hn::RebindMask(D(), hn::Ne(v, hn::Zero(DI()))); }
  static HWY_INLINE I BitAnd(I a, I b) { return hn::And(a, b); }
  static HWY_INLINE I BitOr(I a, I b) { return hn::Or(a, b); }
  static HWY_INLINE I BitXor(I a, I b) { return hn::Xor(a, b); }
  template <int kBits>
  static HWY_INLINE I ShiftLeft(I v) {
    return hn::ShiftLeft<kBits>(v);
  }
  template <int kBits>
  static HWY_INLINE I ShiftRight(I v) {
    return hn::ShiftRight<kBits>(v);
  }
};

namespace formulas {
#define KOVA_VMATH_INLINE HWY_INLINE
#include "engine/lanes/VectorMathFormulas.inc"
#undef KOVA_VMATH_INLINE
}  // namespace formulas

template <class D>
HWY_INLINE hn::Vec<D> Exp(D, hn::Vec<D> x) {
  return formulas::Exp<LaneMathOps<D>>(x);
}
template <class D>
HWY_INLINE hn::Vec<D> Pow(D, hn::Vec<D> x, hn::Vec<D> y) {
  return formulas::Pow<LaneMathOps<D>>(x, y);
}
template <class D>
HWY_INLINE hn::Vec<D> Sin(D, hn::Vec<D> x) {
  return formulas::Sin<LaneMathOps<D>>(x);
}
template <class D>
HWY_INLINE hn::Vec<D> Cos(D, hn::Vec<D> x) {
  return formulas::Cos<LaneMathOps<D>>(x);
}
template <class D>
HWY_INLINE void SinCos(D, hn::Vec<D> x, hn::Vec<D>& s, hn::Vec<D>& c) {
  formulas::SinCos<LaneMathOps<D>>(x, s, c);
}
template <class D>
HWY_INLINE hn::Vec<D> Atan2(D, hn::Vec<D> y, hn::Vec<D> x) {
  return formulas::Atan2<LaneMathOps<D>>(y, x);
}

// Pow(d, x, y) with y the same in every lane, the same bits: the exponent's
// checks and split taken once (for a constant exponent, when compiling).
template <class D>
HWY_INLINE hn::Vec<D> PowFixed(D d, hn::Vec<D> x, float y) {
  const hn::Vec<D> vy = hn::Set(d, y);
  if (!(y >= -vmath_constants::kLargestFinite && y <= vmath_constants::kLargestFinite) || y == 0.0f || y == 1.0f)
    return Pow(d, x, vy);
  uint32_t bits;
  std::memcpy(&bits, &y, sizeof bits);
  bits &= 0xFFFFF000u;
  float yHigh;
  std::memcpy(&yHigh, &bits, sizeof yHigh);
  return formulas::PowOfFixedExponent<LaneMathOps<D>>(x, vy, hn::Set(d, yHigh), hn::Set(d, y - yHigh), y < 0.0f);
}

// One vector of the operation: out (and out2, the cosine of SinCos) from a
// (and b, Pow's exponent or Atan2's x).
template <VectorMathOp kOp, class D>
HWY_INLINE void ApplyVector(D d, const float* a, const float* b, float* out, float* out2) {
  const hn::Vec<D> va = hn::LoadU(d, a);
  if constexpr (kOp == VectorMathOp::kExp) hn::StoreU(Exp(d, va), d, out);
  if constexpr (kOp == VectorMathOp::kPow) hn::StoreU(Pow(d, va, hn::LoadU(d, b)), d, out);
  if constexpr (kOp == VectorMathOp::kSin) hn::StoreU(Sin(d, va), d, out);
  if constexpr (kOp == VectorMathOp::kCos) hn::StoreU(Cos(d, va), d, out);
  if constexpr (kOp == VectorMathOp::kSinCos) {
    hn::Vec<D> s, c;
    SinCos(d, va, s, c);
    hn::StoreU(s, d, out);
    hn::StoreU(c, d, out2);
  }
  if constexpr (kOp == VectorMathOp::kAtan2) hn::StoreU(Atan2(d, va, hn::LoadU(d, b)), d, out);
}

// The operation over n values, a vector at a time; the last part vector is
// computed in a padded copy, so every value takes the same lane arithmetic.
template <VectorMathOp kOp, class D>
void ApplyOverArrayOf(D d, const float* a, const float* b, size_t n, float* out, float* out2) {
  constexpr bool kTwoArguments = kOp == VectorMathOp::kPow || kOp == VectorMathOp::kAtan2;
  const size_t N = hn::Lanes(d);
  size_t i = 0;
  for (; i + N <= n; i += N) ApplyVector<kOp>(d, a + i, kTwoArguments ? b + i : b, out + i, out2 ? out2 + i : out2);
  if (i == n) return;
  constexpr size_t kMax = hn::MaxLanes(D());
  HWY_ALIGN float pa[kMax] = {}, pb[kMax] = {}, po[kMax], po2[kMax];
  const size_t rest = n - i;
  std::memcpy(pa, a + i, rest * sizeof(float));
  if (kTwoArguments) std::memcpy(pb, b + i, rest * sizeof(float));
  ApplyVector<kOp>(d, pa, pb, po, po2);
  std::memcpy(out + i, po, rest * sizeof(float));
  if (kOp == VectorMathOp::kSinCos) std::memcpy(out2 + i, po2, rest * sizeof(float));
}

// b is read only by Pow and Atan2, out2 written only by SinCos.
template <class D>
void ApplyOverArray(D d, VectorMathOp op, const float* a, const float* b, size_t n, float* out, float* out2) {
  switch (op) {
    case VectorMathOp::kExp: ApplyOverArrayOf<VectorMathOp::kExp>(d, a, b, n, out, out2); break;
    case VectorMathOp::kPow: ApplyOverArrayOf<VectorMathOp::kPow>(d, a, b, n, out, out2); break;
    case VectorMathOp::kSin: ApplyOverArrayOf<VectorMathOp::kSin>(d, a, b, n, out, out2); break;
    case VectorMathOp::kCos: ApplyOverArrayOf<VectorMathOp::kCos>(d, a, b, n, out, out2); break;
    case VectorMathOp::kSinCos: ApplyOverArrayOf<VectorMathOp::kSinCos>(d, a, b, n, out, out2); break;
    case VectorMathOp::kAtan2: ApplyOverArrayOf<VectorMathOp::kAtan2>(d, a, b, n, out, out2); break;
  }
}

}  // namespace vmath
}  // namespace HWY_NAMESPACE
}  // namespace kova
HWY_AFTER_NAMESPACE();

#endif  // KOVA_ENGINE_LANES_VECTOR_MATH_INL_H_ toggle

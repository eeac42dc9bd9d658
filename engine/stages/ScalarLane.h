// The one-float lane of the formulas written once over a lane type (the
// stages' *Form-inl.h and *LaneFormulas-inl.h files), the one home of its
// operations: plain float arithmetic, the comparisons as bools, std::min and
// std::max, the clamp to 0..1, TruncToInt32, and the exp, pow, sin, cos and
// atan2 of the one-value form of the budgeted maths. The reference that every
// pixel kernel runs and the lane form (VectorLane in
// engine/lanes/LaneTypes-inl.h) must match.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/base/FloatToInt.h"
#include "engine/base/PixelShared.h"
#include "engine/frame/KOVARenderContext.h"
#include "engine/lanes/VectorMath.h"

namespace kova {

// (Int, ToFloat, Select, And, Or and the bit operations from ScalarMathOps.)
struct ScalarLane : ScalarMathOps {
  using V = float;
  static V C(float c) { return c; }
  static V Floor(V v) { return std::floor(v); }
  static V Abs(V v) { return std::fabs(v); }
  static V Neg(V v) { return -v; }
  static V Sqrt(V v) { return std::sqrt(v); }
  static M Lt(V a, V b) { return a < b; }
  static M Le(V a, V b) { return a <= b; }
  static M Gt(V a, V b) { return a > b; }
  static M Ge(V a, V b) { return a >= b; }
  static M Eq(V a, V b) { return a == b; }
  static M Ne(V a, V b) { return a != b; }
  static M IntLt(I a, I b) { return a < b; }
  static bool AnyTrue(M m) { return m; }
  static V Min(V a, V b) { return std::min(a, b); }
  static V Max(V a, V b) { return std::max(a, b); }
  static V Clamp01(V v) { return kova::Clamp01(v); }
  static I Trunc(V v) { return TruncToInt32(v); }
  // TruncToInt32(row) & 1 of a floored row.
  static M OddRow(V row) { return (TruncToInt32(double(row)) & 1) != 0; }
  static I Half(I v) { return v >> 1; }
  static V Exp(V v) { return vmath::Exp(v); }
  static V Sin(V v) { return vmath::Sin(v); }
  static V Cos(V v) { return vmath::Cos(v); }
  static V Pow(V v, float e) { return vmath::Pow(v, e); }
  // sin(atan2(y, x) + turn).
  static V Atan2Sin(V y, V x, float turn) { return vmath::Sin(vmath::Atan2(y, x) + turn); }
};

// ScalarLane with the kernel K's own hash H(ctx, a, b, c).
template <typename K>
struct ScalarHashLane : ScalarLane {
  static V H(const KOVARenderContext& ctx, I a, I b, I c) { return K::H(ctx, a, b, c); }
};

}  // namespace kova

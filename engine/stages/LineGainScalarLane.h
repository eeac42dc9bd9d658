// The one-float lane of the line gain group's formulas (LineGainForm-inl.h):
// plain float arithmetic, the comparisons as bools, and the colour's pow and
// sin from the one-value form of the budgeted maths. The
// reference that the one-pixel forms run and the lane form must match;
// LineGainHashLane<K> adds the kernel K's own hash.
#pragma once
#include <cmath>
#include <cstdint>

#include "engine/base/FloatToInt.h"

#include "engine/frame/KOVARenderContext.h"
#include "engine/lanes/VectorMath.h"
#include "engine/stages/LineGainForm-inl.h"

namespace kova {

struct LineGainScalarLane {
  using V = float;
  using M = bool;
  using I = int32_t;
  static V C(float c) { return c; }
  static I Int(int32_t c) { return c; }
  static M Lt(V a, V b) { return a < b; }
  static M Gt(V a, V b) { return a > b; }
  static M Or(M a, M b) { return a || b; }
  static M IntLt(I a, I b) { return a < b; }
  static V Neg(V v) { return -v; }
  static V Floor(V v) { return std::floor(v); }
  static I Trunc(V v) { return TruncToInt32(v); }
  static V Select(M m, V yes, V no) { return m ? yes : no; }
  static V ToFloat(I v) { return float(v); }
  static I Half(I v) { return v >> 1; }
  static V Pow(V v, float e) { return vmath::Pow(v, e); }
  static V Sin(V v) { return vmath::Sin(v); }
  static V Exp(V v) { return vmath::Exp(v); }
};

template <typename K>
struct LineGainHashLane : LineGainScalarLane {
  static V H(const KOVARenderContext& ctx, I a, I b, I c) { return K::H(ctx, a, b, c); }
};

}  // namespace kova

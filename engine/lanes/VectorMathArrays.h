// The budgeted maths over arrays: out[i] = op(a[i]) or op(a[i], b[i]) (b is
// Pow's exponent and Atan2's x; SinCos writes the sine to out and the cosine
// to out2). The one-value form loops over VectorMath.h's functions and builds
// everywhere; the lane form (built with Highway) runs the widest vector target
// the processor has and gives the same bits.
#pragma once
#include <cstddef>

#include "engine/lanes/VectorMath.h"
#include "engine/lanes/VectorMathOp.h"

namespace kova {

inline void VectorMathOneByOne(VectorMathOp op, const float* a, const float* b, size_t n, float* out,
                               float* out2 = nullptr) {
  for (size_t i = 0; i < n; ++i) {
    switch (op) {
      case VectorMathOp::kExp: out[i] = vmath::Exp(a[i]); break;
      case VectorMathOp::kPow: out[i] = vmath::Pow(a[i], b[i]); break;
      case VectorMathOp::kSin: out[i] = vmath::Sin(a[i]); break;
      case VectorMathOp::kCos: out[i] = vmath::Cos(a[i]); break;
      case VectorMathOp::kSinCos: vmath::SinCos(a[i], out[i], out2[i]); break;
      case VectorMathOp::kAtan2: out[i] = vmath::Atan2(a[i], b[i]); break;
    }
  }
}

#if KOVA_HAVE_HWY
void VectorMathLanes(VectorMathOp op, const float* a, const float* b, size_t n, float* out, float* out2 = nullptr);
#endif

}  // namespace kova

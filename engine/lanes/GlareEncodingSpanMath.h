// The budgeted maths over a span's values, for the span forms of the 8-bit
// stage groups (glare and gammas, encoding and scanline): in lanes where the
// engine is built with Highway, else one value at a time; the same bits either
// way, and the same bits as the one-value kova::vmath functions.
#pragma once
#include <cstddef>

#include "engine/lanes/VectorMathArrays.h"

namespace kova {

// out[i] = op(a[i]) or op(a[i], b[i]) for i < n (see VectorMathArrays.h).
inline void SpanVectorMath(VectorMathOp op, const float* a, const float* b, size_t n, float* out,
                           float* out2 = nullptr) {
#if KOVA_HAVE_HWY
  VectorMathLanes(op, a, b, n, out, out2);
#else
  VectorMathOneByOne(op, a, b, n, out, out2);
#endif
}

}  // namespace kova

// The budgeted maths' lane form built for Highway's one-lane target (HWY_SCALAR),
// which the dispatched library leaves out: the tests hold it to the same bits.
#pragma once
#include <cstddef>

#include "engine/lanes/VectorMathOp.h"

namespace kova_test {

void VectorMathOnOneLaneTarget(kova::VectorMathOp op, const float* a, const float* b, size_t n, float* out,
                               float* out2);

}  // namespace kova_test

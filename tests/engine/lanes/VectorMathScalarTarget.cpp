// Built on its own (not in a batch) with only Highway's one-lane target.
#if KOVA_HAVE_HWY
#define HWY_COMPILE_ONLY_SCALAR 1
#include "hwy/highway.h"

#include "VectorMathScalarTarget.h"
#include "engine/lanes/VectorMath-inl.h"

static_assert(HWY_TARGET == HWY_SCALAR, "this file builds the one-lane target only");

namespace kova_test {

void VectorMathOnOneLaneTarget(kova::VectorMathOp op, const float* a, const float* b, size_t n, float* out,
                               float* out2) {
  kova::HWY_NAMESPACE::vmath::ApplyOverArray(hwy::HWY_NAMESPACE::ScalableTag<float>(), op, a, b, n, out, out2);
}

}  // namespace kova_test
#endif  // KOVA_HAVE_HWY

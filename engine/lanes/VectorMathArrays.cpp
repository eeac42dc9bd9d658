/*
 * Runs one chosen maths function over whole float arrays by handing them to ApplyOverArray,
 * compiled once per vector target and picked at run time.
 */
#include "engine/lanes/VectorMathArrays.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/lanes/VectorMathArrays.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

#include "engine/lanes/VectorMath-inl.h"

HWY_BEFORE_NAMESPACE();
namespace kova {
namespace HWY_NAMESPACE {

void VectorMathVectors(VectorMathOp op, const float* a, const float* b, size_t n, float* out, float* out2) {
  // With eight lanes and n = 11, one full vector is computed and the last 3 values go through the
  // padded copy.
  vmath::ApplyOverArray(hwy::HWY_NAMESPACE::ScalableTag<float>(), op, a, b, n, out, out2);
}

}  // namespace HWY_NAMESPACE
}  // namespace kova
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace kova {

HWY_EXPORT(VectorMathVectors);

void VectorMathLanes(VectorMathOp op, const float* a, const float* b, size_t n, float* out, float* out2) {
  HWY_DYNAMIC_DISPATCH(VectorMathVectors)(op, a, b, n, out, out2);
}

}  // namespace kova
#endif  // HWY_ONCE

// The budgeted maths functions by name, for code that applies one of them over
// arrays (the lane form's array entry point, its tests and benchmarks).
#pragma once

namespace kova {

enum class VectorMathOp { kExp, kPow, kSin, kCos, kSinCos, kAtan2 };

}  // namespace kova

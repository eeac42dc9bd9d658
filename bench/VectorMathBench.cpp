// The budgeted maths over a row of 1920 values: glibc's expf, powf, sinf, cosf,
// sincosf and atan2f one value at a time (Libm), the budgeted one-value form
// (OneValue), and its lane form on the widest target the processor has
// (Lanes). Arguments are in the colour path's ranges: exp of -8..1, pow of
// bases 0..1 to exponents 0.4..2.6, phases 0..1500 rad, atan2 over -1..1.
// One iteration is one row; the "values" counter is values per second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/lanes/VectorMathArrays.h"

namespace {

using kova::VectorMathOp;
namespace vmath = kova::vmath;

constexpr size_t kRow = 1920;

struct Row {
  std::vector<float> a = std::vector<float>(kRow), b = std::vector<float>(kRow);
  std::vector<float> out = std::vector<float>(kRow), out2 = std::vector<float>(kRow);
  explicit Row(VectorMathOp op) {
    uint32_t s = 17u;
    auto unit = [&s] {
      s = s * 1664525u + 1013904223u;
      return float(s >> 8) / 16777216.0f;
    };
    for (size_t i = 0; i < kRow; ++i) {
      switch (op) {
        case VectorMathOp::kExp: a[i] = -8.0f + 9.0f * unit(); break;
        case VectorMathOp::kPow: a[i] = unit(), b[i] = 0.4f + 2.2f * unit(); break;
        case VectorMathOp::kAtan2: a[i] = 2.0f * unit() - 1.0f, b[i] = 2.0f * unit() - 1.0f; break;
        default: a[i] = 1500.0f * unit(); break;
      }
    }
  }
};

enum class Form { kLibm, kOneValue, kLanes };

// Not inlined, so instruction counts (callgrind) can name each form.
template <VectorMathOp kOp>
[[gnu::noinline]] void Libm(Row& r) {
  for (size_t i = 0; i < kRow; ++i) {
    if constexpr (kOp == VectorMathOp::kExp) r.out[i] = expf(r.a[i]);
    if constexpr (kOp == VectorMathOp::kPow) r.out[i] = powf(r.a[i], r.b[i]);
    if constexpr (kOp == VectorMathOp::kSin) r.out[i] = sinf(r.a[i]);
    if constexpr (kOp == VectorMathOp::kCos) r.out[i] = cosf(r.a[i]);
    if constexpr (kOp == VectorMathOp::kSinCos) sincosf(r.a[i], &r.out[i], &r.out2[i]);
    if constexpr (kOp == VectorMathOp::kAtan2) r.out[i] = atan2f(r.a[i], r.b[i]);
  }
}

template <VectorMathOp kOp>
[[gnu::noinline]] void OneValue(Row& r) {
  for (size_t i = 0; i < kRow; ++i) {
    if constexpr (kOp == VectorMathOp::kExp) r.out[i] = vmath::Exp(r.a[i]);
    if constexpr (kOp == VectorMathOp::kPow) r.out[i] = vmath::Pow(r.a[i], r.b[i]);
    if constexpr (kOp == VectorMathOp::kSin) r.out[i] = vmath::Sin(r.a[i]);
    if constexpr (kOp == VectorMathOp::kCos) r.out[i] = vmath::Cos(r.a[i]);
    if constexpr (kOp == VectorMathOp::kSinCos) vmath::SinCos(r.a[i], r.out[i], r.out2[i]);
    if constexpr (kOp == VectorMathOp::kAtan2) r.out[i] = vmath::Atan2(r.a[i], r.b[i]);
  }
}

template <VectorMathOp kOp, Form kForm>
void BM_VectorMath(benchmark::State& state) {
  Row row(kOp);
  for (auto _ : state) {
    if constexpr (kForm == Form::kLibm) Libm<kOp>(row);
    if constexpr (kForm == Form::kOneValue) OneValue<kOp>(row);
#if KOVA_HAVE_HWY
    if constexpr (kForm == Form::kLanes)
      kova::VectorMathLanes(kOp, row.a.data(), row.b.data(), kRow, row.out.data(), row.out2.data());
#endif
    benchmark::DoNotOptimize(row.out.data());
    benchmark::DoNotOptimize(row.out2.data());
    benchmark::ClobberMemory();
  }
  state.counters["values"] = benchmark::Counter(double(state.iterations()) * kRow, benchmark::Counter::kIsRate);
}

#define KOVA_VECTOR_MATH_BENCH(op, name)                                                               \
  BENCHMARK_TEMPLATE(BM_VectorMath, VectorMathOp::op, Form::kLibm)->Name("BM_VectorMath_" name "_Libm"); \
  BENCHMARK_TEMPLATE(BM_VectorMath, VectorMathOp::op, Form::kOneValue)->Name("BM_VectorMath_" name "_OneValue")
#if KOVA_HAVE_HWY
#define KOVA_VECTOR_MATH_LANES_BENCH(op, name) \
  BENCHMARK_TEMPLATE(BM_VectorMath, VectorMathOp::op, Form::kLanes)->Name("BM_VectorMath_" name "_Lanes")
#else
#define KOVA_VECTOR_MATH_LANES_BENCH(op, name) static_assert(true)
#endif

KOVA_VECTOR_MATH_BENCH(kExp, "Exp");
KOVA_VECTOR_MATH_LANES_BENCH(kExp, "Exp");
KOVA_VECTOR_MATH_BENCH(kPow, "Pow");
KOVA_VECTOR_MATH_LANES_BENCH(kPow, "Pow");
KOVA_VECTOR_MATH_BENCH(kSin, "Sin");
KOVA_VECTOR_MATH_LANES_BENCH(kSin, "Sin");
KOVA_VECTOR_MATH_BENCH(kCos, "Cos");
KOVA_VECTOR_MATH_LANES_BENCH(kCos, "Cos");
KOVA_VECTOR_MATH_BENCH(kSinCos, "SinCos");
KOVA_VECTOR_MATH_LANES_BENCH(kSinCos, "SinCos");
KOVA_VECTOR_MATH_BENCH(kAtan2, "Atan2");
KOVA_VECTOR_MATH_LANES_BENCH(kAtan2, "Atan2");

}  // namespace

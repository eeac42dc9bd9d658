// The 8-bit, 16-bit and float bilinear source reads over a row of 1920 positions of a
// 1920x1080 picture, slightly off the pixel grid: one position at a time
// (Reference) and a vector of positions at a time on the widest target the
// processor has (Lanes).
// One iteration is one row; the "reads" counter is reads per second. The taps
// form reads ten taps around each pixel of three spans instead; the along-row
// form reads the row's positions on one source row.
#include <benchmark/benchmark.h>

#if KOVA_HAVE_HWY
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "engine/base/SamplerState.h"
#include "engine/base/Samplers.h"
#include "engine/lanes/BilinearLanes.h"

namespace {

using namespace kova;

constexpr int32_t kW = 1920, kH = 1080;

template <typename D>
struct RowReads {
  std::vector<uint8_t> bytes = std::vector<uint8_t>(size_t(kW) * kH * D::kBytesPerPixel);
  PF_EffectWorld world{};
  std::vector<float> xs, ys, a, r, g, b;
  SamplerView view{};
  RowReads() : xs(kW), ys(kW), a(kW), r(kW), g(kW), b(kW) {
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 2654435761u >> 24);
    if constexpr (std::is_same_v<D, DepthFloat>) {  // channels on 0..1, as a float picture holds them
      for (size_t i = 0; i < bytes.size() / 4; ++i) {
        const float v = float(i * 2654435761u >> 24) / 255.0f;
        std::memcpy(&bytes[4 * i], &v, sizeof v);
      }
    }
    world.width = kW, world.height = kH, world.rowbytes = kW * D::kBytesPerPixel, world.data = bytes.data();
    view = sampler_detail::ResolveView<D>(SamplerThreadState{false, kEdgeOpaqueBlack}, &world, kW, kH);
    for (int32_t x = 0; x < kW; ++x) {
      xs[size_t(x)] = float(x) * 0.997f + 0.37f;
      ys[size_t(x)] = 540.61f + float(x % 7) * 0.13f;
    }
  }
};

using ReadsFn = void (*)(const SamplerView&, const float*, const float*, size_t, float*, float*, float*, float*);

template <typename D, ReadsFn kRead>
void BM_BilinearRow(benchmark::State& state) {
  RowReads<D> rows;
  for (auto _ : state) {
    kRead(rows.view, rows.xs.data(), rows.ys.data(), kW, rows.a.data(), rows.r.data(), rows.g.data(), rows.b.data());
    benchmark::DoNotOptimize(rows.b.data());
  }
  state.counters["reads"] = benchmark::Counter(double(state.iterations()) * kW, benchmark::Counter::kIsRate);
}

// Taps as a stage group lists them for a span: ten taps a pixel, from 3.5
// columns left to 3.5 right and 4.25 rows up to 4.75 down, a block of 64
// pixels a tap, three spans an iteration; the spans walk along the rows and
// down the picture from one iteration to the next, so that the pixels come
// from the caches beyond the first as in a frame.
template <typename D, ReadsFn kRead, bool kAlpha = true>
void BM_BilinearTaps(benchmark::State& state) {
  RowReads<D> rows;
  constexpr int32_t kSpan = 64, kTaps = 10, kSpans = 3, kReads = kSpan * kTaps * kSpans;
  std::vector<float> dx(kReads), dy(kReads), xs(kReads), ys(kReads);
  for (int32_t k = 0; k < kSpans; ++k) {
    for (int32_t t = 0; t < kTaps; ++t) {
      for (int32_t p = 0; p < kSpan; ++p) {
        const size_t i = size_t((k * kTaps + t) * kSpan + p);
        dx[i] = float(k * kSpan + p) + float(t % 8) - 3.5f + 0.13f * float(t);
        dy[i] = float(t) - 4.25f + 0.07f * float(p % 5);
      }
    }
  }
  int32_t x0 = 4, y0 = 5;
  for (auto _ : state) {
    for (int32_t i = 0; i < kReads; ++i) {
      xs[size_t(i)] = dx[size_t(i)] + float(x0);
      ys[size_t(i)] = dy[size_t(i)] + float(y0);
    }
    kRead(rows.view, xs.data(), ys.data(), kReads, kAlpha ? rows.a.data() : nullptr, rows.r.data(), rows.g.data(),
          rows.b.data());
    benchmark::DoNotOptimize(rows.b.data());
    x0 += kSpan * kSpans;
    if (x0 + kSpan * kSpans + 8 > kW) x0 = 4, y0 = y0 + 1 < kH - 8 ? y0 + 1 : 5;
  }
  state.counters["reads"] = benchmark::Counter(double(state.iterations()) * kReads, benchmark::Counter::kIsRate);
}

BENCHMARK_TEMPLATE(BM_BilinearRow, Depth8, SampleViewUnitsAt<Depth8>)->Name("BM_BilinearRow8_Reference");
BENCHMARK_TEMPLATE(BM_BilinearRow, Depth8, SampleUnits8Lanes)->Name("BM_BilinearRow8_Lanes");
BENCHMARK_TEMPLATE(BM_BilinearRow, Depth16, SampleViewUnitsAt<Depth16>)->Name("BM_BilinearRow16_Reference");
BENCHMARK_TEMPLATE(BM_BilinearRow, Depth16, SampleUnits16Lanes)->Name("BM_BilinearRow16_Lanes");
BENCHMARK_TEMPLATE(BM_BilinearRow, DepthFloat, SampleViewUnitsAt<DepthFloat>)->Name("BM_BilinearRowFloat_Reference");
BENCHMARK_TEMPLATE(BM_BilinearRow, DepthFloat, SampleUnitsFloatLanes)->Name("BM_BilinearRowFloat_Lanes");
BENCHMARK_TEMPLATE(BM_BilinearTaps, Depth8, SampleUnits8Lanes)->Name("BM_BilinearTaps8_Lanes");
// The taps' colours alone, as most stage groups read them (no alpha).
BENCHMARK_TEMPLATE(BM_BilinearTaps, Depth8, SampleUnits8Lanes, false)->Name("BM_BilinearTaps8_LanesColours");

// The row's positions all on one source row (y fixed): the 8-bit lanes take
// each vector's pixels from a window of the row.
template <typename D, ReadsFn kRead>
void BM_BilinearAlongRow(benchmark::State& state) {
  RowReads<D> rows;
  for (float& y : rows.ys) y = 540.61f;
  for (auto _ : state) {
    kRead(rows.view, rows.xs.data(), rows.ys.data(), kW, rows.a.data(), rows.r.data(), rows.g.data(), rows.b.data());
    benchmark::DoNotOptimize(rows.b.data());
  }
  state.counters["reads"] = benchmark::Counter(double(state.iterations()) * kW, benchmark::Counter::kIsRate);
}
BENCHMARK_TEMPLATE(BM_BilinearAlongRow, Depth8, SampleViewUnitsAt<Depth8>)->Name("BM_BilinearAlongRow8_Reference");
BENCHMARK_TEMPLATE(BM_BilinearAlongRow, Depth8, SampleUnits8Lanes)->Name("BM_BilinearAlongRow8_Lanes");

}  // namespace
#endif  // KOVA_HAVE_HWY

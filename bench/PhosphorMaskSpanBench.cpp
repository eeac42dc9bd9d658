// The 8-bit phosphor-mask group (group 14) on a span of 16 neighbouring pixels:
// its one-pixel form on each pixel in turn against its span form. The pixels
// are a row of varied colours, neighbours and tube positions at settings like
// the declared defaults (aperture grille, realistic model, composite, curvature
// 25); every round starts again from the same states.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/PixelStages8.h"
#include "engine/kernels/PixelState.h"
#include "engine/kernels/StagePhosphorMask8.h"
#include "engine/stages/MaskPattern.h"
#include "tests/engine/kernels/PhosphorMaskSpanRows.h"

namespace {

using kova::KOVARenderContext;
using kova::PixelState;

constexpr int32_t kMaskBenchSpan = 16, kMaskBenchRows = 64;

KOVARenderContext MaskBenchContext() {
  KOVARenderContext ctx{};
  ctx.width = 1920;
  ctx.height = 1080;
  ctx.maskType = 2;
  ctx.maskModel = 2;
  ctx.connType = 2;
  ctx.maskPitch = 4.0;
  ctx.maskSharpness = 0.2;
  ctx.curvature = 25.0;
  ctx.colorBleed = 50.0;
  ctx.beamGain = 1.0;
  ctx.bloom = 30.0;
  ctx.timeScale = 30000;
  kova::PrepareMoireDrift(ctx);
  return ctx;
}

// kMaskBenchRows spans of kMaskBenchSpan pixels, one after another.
std::vector<PixelState> MaskBenchStates() {
  std::mt19937 rng(14);
  std::vector<PixelState> states;
  for (int32_t y = 0; y < kMaskBenchRows; ++y) {
    const std::vector<PixelState> row = kova_test::PhosphorMaskSpanRow(rng, kMaskBenchSpan, 100, float(7 * y), 0.0f, 1.0f, 1.0f);
    states.insert(states.end(), row.begin(), row.end());
  }
  return states;
}

void BM_PhosphorMaskGroupPixelByPixel(benchmark::State& state) {
  const KOVARenderContext ctx = MaskBenchContext();
  const std::vector<PixelState> start = MaskBenchStates();
  std::vector<PixelState> work = start;
  for (auto _ : state) {
    work = start;
    for (PixelState& s : work) kova::StagePhosphorMask(ctx, s);
    benchmark::DoNotOptimize(work.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(start.size()));
}
BENCHMARK(BM_PhosphorMaskGroupPixelByPixel);

void BM_PhosphorMaskGroupSpan(benchmark::State& state) {
  const KOVARenderContext ctx = MaskBenchContext();
  const std::vector<PixelState> start = MaskBenchStates();
  std::vector<PixelState> work = start;
  for (auto _ : state) {
    work = start;
    for (size_t i = 0; i < work.size(); i += kMaskBenchSpan) kova::StagePhosphorMaskSpan(ctx, &work[i], kMaskBenchSpan);
    benchmark::DoNotOptimize(work.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(start.size()));
}
BENCHMARK(BM_PhosphorMaskGroupSpan);

}  // namespace

// The 8-bit glass group (room reflection, glare, P22's curve, reflectivity band
// and fine grain) on spans of 64 neighbouring pixels of a 1920x1080 frame at
// the declared defaults' glass settings: its span form, span after span over
// rows spread down the picture. The stage leaves every colour in 0..1, so the
// rounds run on from where the last left the states.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/PixelSpans.h"
#include "engine/kernels/PixelStages8.h"
#include "engine/kernels/PixelState.h"

namespace {

using kova::KOVARenderContext;
using kova::PixelState;

constexpr int32_t kGlassBenchRows = 32;

KOVARenderContext GlassBenchContext() {
  KOVARenderContext ctx{};
  ctx.width = 1920;
  ctx.height = 1080;
  ctx.reflectivity = 15.0;
  ctx.surfReflection = 10.0;
  ctx.surfGlare = 10.0;
  ctx.phosphorType = 1;
  ctx.noise = 4.0;
  ctx.wireSeed = 1234;
  return ctx;
}

// kGlassBenchRows spans of kPixelSpanWidth pixels, one after another: rows
// spread over the frame, columns from the middle of the picture on, colours
// drawn at random.
std::vector<PixelState> GlassBenchStates(const KOVARenderContext& ctx) {
  std::mt19937 rng(57);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  std::vector<PixelState> states;
  const float hw = float(ctx.width) / 2.0f, hh = float(ctx.height) / 2.0f;
  for (int32_t row = 0; row < kGlassBenchRows; ++row) {
    const int32_t y = row * ctx.height / kGlassBenchRows;
    for (int32_t i = 0; i < kova::kPixelSpanWidth; ++i) {
      PixelState s{};
      s.px = 896 + i;
      s.py = y;
      s.d = 1;
      s.nx = (float(s.px) - hw) / hw;
      s.ny = (float(s.py) - hh) / hh;
      s.t = 1.0f;
      s.tBase = 1.0f;
      s.fieldRate = 60.0f;
      s.tubeX = s.nx * 1.02f;
      s.tubeY = s.ny * 1.03f;
      s.R = unit(rng);
      s.G = unit(rng);
      s.B = unit(rng);
      states.push_back(s);
    }
  }
  return states;
}

void BM_GlassGroupSpan(benchmark::State& state) {
  const KOVARenderContext ctx = GlassBenchContext();
  std::vector<PixelState> work = GlassBenchStates(ctx);
  for (auto _ : state) {
    for (size_t i = 0; i < work.size(); i += kova::kPixelSpanWidth)
      kova::StageGlassReflectionSpan(ctx, &work[i], kova::kPixelSpanWidth);
    benchmark::DoNotOptimize(work.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(work.size()));
}
BENCHMARK(BM_GlassGroupSpan);

}  // namespace

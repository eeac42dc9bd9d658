// The editing host's parameter block: one frame's block built from a clip
// through a Video Segment stand-in that answers every parameter (a table
// lookup), with the builder's derivations and the fit scale over the block's
// geometry. Time column: microseconds per block.
#include <benchmark/benchmark.h>

#include <vector>

#include "gpu/PremiereBlock.h"
#include "gpu/SegmentParams.h"
#include "host/PremiereSegmentAnswer.h"
#include "shell/ParamIndex.h"
#include "shell/ParamTable.h"

namespace {

// The declared defaults as kova-host answers them, curvature and ripple on.
std::vector<PrParam> g_benchClip;

prSuiteError BenchGetParam(int32_t, int32_t index, PrTime, PrParam* out) {
  if (index < 0 || size_t(index) >= g_benchClip.size()) return prSuiteError(suiteError_Fail);
  *out = g_benchClip[size_t(index)];
  return 0;
}
const PrSDKVideoSegmentSuite kBenchSegmentSuite = {BenchGetParam};

void FillBenchClip() {
  g_benchClip.assign(kova::kParamCount - 1, PrParam{});
  for (int n = 1; n < kova::kParamCount; ++n) {
    const kova::ParamRow* row = kova::FindParamRow(n);
    if (!row) continue;
    PF_ParamDef def{};
    def.param_type = PF_ParamType(row->kind);
    def.u.fs_d.value = row->default_value;
    if (row->kind == kova::ParamKind::kPopup) def.u.pd.value = A_long(row->default_value);
    if (row->kind == kova::ParamKind::kCheckbox) def.u.bd.value = A_long(row->default_value);
    if (row->kind == kova::ParamKind::kColor) def.u.cd.value = row->color;
    kova::host::PremiereSegmentAnswer(def, &g_benchClip[size_t(n - 1)]);
  }
  g_benchClip[kova::kParamCRTCurvature - 1].mFloat64 = 40.0;
  g_benchClip[kova::kParamMagneticRipple - 1].mFloat64 = 30.0;
}

void BM_PremiereBlockBuild(benchmark::State& state) {
  FillBenchClip();
  const kova::SegmentParams source(&kBenchSegmentSuite, 1, 254016000000);
  const PrGPUFilterRenderParams params{254016000000, 262483200000, 1.0f, 1.0f, 8467200000};
  const kova::PrFrameTime time{254016000000, 254016000000, 33.333332f};
  KOVAGPUParams block;
  for (auto _ : state) {
    kova::FillPremiereBlock(source, &params, 1920, 1080, time, block);
    benchmark::DoNotOptimize(block);
  }
}
BENCHMARK(BM_PremiereBlockBuild)->Unit(benchmark::kMicrosecond);

}  // namespace

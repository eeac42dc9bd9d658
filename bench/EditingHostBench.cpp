// The editing host's CPU roads for one 1920x1080 frame of the host's test
// picture at the declared defaults: a 'bgra' and a 'BGra' frame through the
// module's render command (imported, rendered serially on the calling thread,
// exported), with the host's iterate suites offering 1 thread and every core,
// and the same frame's settings as a GPU parameter block through the CPU render of
// a block (serial, 8-bit ARGB memory). One iteration is one frame: the Time
// column (real time, ms) is the milliseconds per frame.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "engine/frame/CPURenderFromGPUParams.h"
#include "engine/frame/ContextFieldValues.h"
#include "engine/frame/RenderContextBuild.h"
#include "host/HostWorld.h"
#include "host/ImageConvert.h"
#include "host/ModuleLoader.h"
#include "host/Personality.h"
#include "host/Session.h"
#include "host/TestPicture.h"
#include "platform/ae/FourCC.h"
#include "shell/ParamDeclare.h"
#include "shell/ParamTable.h"

namespace {

using namespace kova::host;

Module& EditingModule() {
  static Module module(KOVA_MODULE_PATH);
  return module;
}

// The editing host's render command on one frame; range(0) the format (0 'bgra',
// 1 'BGra'), range(1) the threads (0: every core).
void BM_EditingHostCPUFrame(benchmark::State& state) {
  const uint32_t format = state.range(0) ? kova::kFmtBGRA32 : kova::kFmtBGRA8;
  const int threads = int(state.range(1));
  Session session(EditingModule(), HostOptions{Personality::EditingHost, threads});
  if (session.Start() != 0) {
    state.SkipWithError("the effect did not set up");
    return;
  }
  HostWorld input(kTestPictureWidth, kTestPictureHeight, format);
  HostWorld output(kTestPictureWidth, kTestPictureHeight, format);
  ImageToWorld(MakeTestPicture(kTestPictureWidth, kTestPictureHeight), input);
  for (auto _ : state) {
    if (session.RenderFrame(input, output).err != 0) {
      state.SkipWithError("the render command failed");
      break;
    }
  }
  session.Finish();
  state.counters["threads"] = threads;
}

// The block of the declared defaults: every block field named like a context
// field takes the value the frame driver's context has for the test picture.
KOVAGPUParams DefaultsBlock(PF_EffectWorld* input, PF_EffectWorld* output) {
  std::vector<PF_ParamDef> defs(kova::kParamCount);
  std::vector<PF_ParamDef*> params(kova::kParamCount);
  for (int i = kova::kParamFirstDeclared; i <= kova::kParamLastDeclared; ++i)
    defs[i] = kova::MakeParamDef(kova::ParamRowAt(i));
  for (int i = 0; i < kova::kParamCount; ++i) params[i] = &defs[i];
  PF_InData in{};
  in.current_time = 0;
  in.time_step = 1000;
  in.time_scale = 30000;
  in.appl_id = A_long(kova::kApplIdPremiere);
  kova::FrameRequest req;
  req.in_data = &in;
  req.params = params.data();
  req.input = input;
  req.output = output;
  req.out = kova::ClassifyOutput(&in, output);
  kova::KOVARenderContext ctx{};
  kova::ParamCheckout trail;
  kova::BuildRenderContext(req, trail, ctx);
  KOVAGPUParams b{};
  const auto fields = kova::KOVAGPUParamsFieldTable();
  for (size_t i = 0; i < fields.size(); ++i)
    if (const kova::RenderContextField* f = kova::FindContextField(fields[i].name))
      if (f->type != kova::RenderContextFieldType::World)
        kova::SetKOVAGPUParamsValue(b, i, float(kova::FieldAsDouble(ctx, *f)));
  b.scanOpacity = float(ctx.scanOpacity / 100.0);
  b.downsampleScale = 1;
  return b;
}

void BM_CPURenderFromGPUParams(benchmark::State& state) {
  HostWorld input(kTestPictureWidth, kTestPictureHeight, kova::kFmtARGB8);
  HostWorld output(kTestPictureWidth, kTestPictureHeight, kova::kFmtARGB8);
  ImageToWorld(MakeTestPicture(kTestPictureWidth, kTestPictureHeight), input);
  const KOVAGPUParams block = DefaultsBlock(input.world(), output.world());
  for (auto _ : state) {
    if (KOVA_CPURenderFromGPUParams(input.world()->data, input.world()->rowbytes, output.world()->data,
                                    output.world()->rowbytes, kTestPictureWidth, kTestPictureHeight, &block) != 0) {
      state.SkipWithError("the block render failed");
      break;
    }
  }
}

BENCHMARK(BM_EditingHostCPUFrame)
    ->ArgNames({"float", "threads"})
    ->Args({0, 1})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_CPURenderFromGPUParams)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

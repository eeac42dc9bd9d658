// The effect host's smart road at 1920x1080 on the host's test picture: the
// smart pre-render alone (with Auto Mask Pitch and Auto refresh, so both source
// analyses run), and a whole frame through smart pre-render plus smart render
// at 8 bits and in float, on one thread and on every core. One iteration is one
// command or one frame; compare with BM_RenderFrame8 / BM_RenderFrameFloat.
#include <benchmark/benchmark.h>

#include <thread>

#include "host/HostWorld.h"
#include "host/ImageConvert.h"
#include "host/ModuleLoader.h"
#include "host/Session.h"
#include "host/TestPicture.h"

namespace {

using namespace kova::host;

Module& SmartRoadModule() {
  static Module module(KOVA_MODULE_PATH);
  return module;
}

void BM_SmartPreRender(benchmark::State& state) {
  Session session(SmartRoadModule(), HostOptions{Personality::EffectHost, 1});
  // Auto Mask Pitch is on by default; Refresh Rate item 1 is Auto.
  if (session.Start({ParamSetting::Parse("17=1"), ParamSetting::Parse("74=1")}) != 0) {
    state.SkipWithError("the effect did not set up");
    return;
  }
  const uint32_t format = WorldFormatFor(Personality::EffectHost, 8);
  HostWorld input(kTestPictureWidth, kTestPictureHeight, format);
  ImageToWorld(MakeTestPicture(kTestPictureWidth, kTestPictureHeight), input);
  for (auto _ : state) {
    Session::PreRenderResult r = session.PreRenderFrame(input, PF_LRect{0, 0, kTestPictureWidth, kTestPictureHeight}, 8);
    session.ReleasePreRenderData(r.output);
    if (r.command.err != 0) {
      state.SkipWithError("the pre-render failed");
      break;
    }
  }
  session.Finish();
}

void SmartRoadFrame(benchmark::State& state, int depth) {
  const int threads = int(state.range(0));
  Session session(SmartRoadModule(), HostOptions{Personality::EffectHost, threads});
  if (session.Start() != 0) {
    state.SkipWithError("the effect did not set up");
    return;
  }
  const uint32_t format = WorldFormatFor(Personality::EffectHost, depth);
  HostWorld input(kTestPictureWidth, kTestPictureHeight, format);
  HostWorld output(kTestPictureWidth, kTestPictureHeight, format);
  ImageToWorld(MakeTestPicture(kTestPictureWidth, kTestPictureHeight), input);
  for (auto _ : state) {
    if (session.SmartRoadFrame(input, output).err != 0) {
      state.SkipWithError("the smart road failed");
      break;
    }
  }
  session.Finish();
  state.counters["threads"] = threads;
}

void BM_SmartRoadFrame8(benchmark::State& state) { SmartRoadFrame(state, 8); }
void BM_SmartRoadFrameFloat(benchmark::State& state) { SmartRoadFrame(state, 32); }

BENCHMARK(BM_SmartPreRender)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SmartRoadFrame8)
    ->Arg(1)
    ->Arg(int(std::max(1u, std::thread::hardware_concurrency())))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_SmartRoadFrameFloat)
    ->Arg(1)
    ->Arg(int(std::max(1u, std::thread::hardware_concurrency())))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

// One 1920x1080 frame of the host's test picture through the module's plain
// render command (and so through RenderInternal), on one thread and on every
// core: at 8 bits with the declared parameter defaults and with the heaviest
// settings (S-Video with defocus, every optional stage on), and at 16 bits (the
// 16-bit kernel) and 32-bit float (the float kernel) with the defaults; the
// same 8-bit and float frames through the effect host's smart road, and its
// smart pre-render alone. One
// iteration is one frame,
// so the Time column (real time, in ms) is the milliseconds per frame; the
// "megapixels" counter is megapixels per second.
#include <benchmark/benchmark.h>

#include <thread>
#include <vector>

#include "bench/HeavySettings.h"
#include "host/HostWorld.h"
#include "host/ImageConvert.h"
#include "host/ModuleLoader.h"
#include "host/ParamStore.h"
#include "host/Personality.h"
#include "host/Session.h"
#include "host/TestPicture.h"

namespace {

using namespace kova::host;

Module& BuiltModule() {
  static Module module(KOVA_MODULE_PATH);
  return module;
}

void RenderFrame(benchmark::State& state, int depth, bool heavy, bool smart = false) {
  const int threads = int(state.range(0));
  Session session(BuiltModule(), HostOptions{Personality::EffectHost, threads});
  std::vector<ParamSetting> settings;
  if (heavy)
    for (const char* s : kHeavySettings) settings.push_back(ParamSetting::Parse(s));
  if (session.Start(settings) != 0) {
    state.SkipWithError("the effect did not set up");
    return;
  }
  const uint32_t format = WorldFormatFor(Personality::EffectHost, depth);
  HostWorld input(kTestPictureWidth, kTestPictureHeight, format);
  HostWorld output(kTestPictureWidth, kTestPictureHeight, format);
  ImageToWorld(MakeTestPicture(kTestPictureWidth, kTestPictureHeight), input);
  for (auto _ : state) {
    if ((smart ? session.SmartRoadFrame(input, output) : session.RenderFrame(input, output)).err != 0) {
      state.SkipWithError("the render command failed");
      break;
    }
  }
  session.Finish();
  const double frames = double(state.iterations());
  const double megapixels = double(kTestPictureWidth) * kTestPictureHeight / 1e6;
  state.counters["threads"] = threads;
  state.counters["megapixels"] = benchmark::Counter(frames * megapixels, benchmark::Counter::kIsRate);
}

void BM_RenderFrame8(benchmark::State& state) { RenderFrame(state, 8, false); }
void BM_RenderFrame8Heavy(benchmark::State& state) { RenderFrame(state, 8, true); }
void BM_RenderFrame16(benchmark::State& state) { RenderFrame(state, 16, false); }
void BM_RenderFrameFloat(benchmark::State& state) { RenderFrame(state, 32, false); }
// The effect host's smart road: smart pre-render, then smart render.
void BM_SmartRoadFrame8(benchmark::State& state) { RenderFrame(state, 8, false, true); }
void BM_SmartRoadFrameFloat(benchmark::State& state) { RenderFrame(state, 32, false, true); }

// The smart pre-render alone, with both source analyses (Auto Mask Pitch, and
// Refresh Rate item 1, Auto).
void BM_SmartPreRender(benchmark::State& state) {
  Session session(BuiltModule(), HostOptions{Personality::EffectHost, 1});
  if (session.Start({ParamSetting::Parse("17=1"), ParamSetting::Parse("74=1")}) != 0) {
    state.SkipWithError("the effect did not set up");
    return;
  }
  HostWorld input(kTestPictureWidth, kTestPictureHeight, WorldFormatFor(Personality::EffectHost, 8));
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

BENCHMARK(BM_RenderFrame8)
    ->Arg(1)
    ->Arg(int(std::max(1u, std::thread::hardware_concurrency())))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_RenderFrame8Heavy)
    ->Arg(1)
    ->Arg(int(std::max(1u, std::thread::hardware_concurrency())))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_RenderFrame16)
    ->Arg(1)
    ->Arg(int(std::max(1u, std::thread::hardware_concurrency())))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_RenderFrameFloat)
    ->Arg(1)
    ->Arg(int(std::max(1u, std::thread::hardware_concurrency())))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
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
BENCHMARK(BM_SmartPreRender)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

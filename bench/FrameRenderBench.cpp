// One 1920x1080 frame of the host's test picture at 8 bits, with the declared
// parameter defaults, through the module's plain render command (and so through
// RenderInternal), on one thread and on every core. One iteration is one frame,
// so the Time column (real time, in ms) is the milliseconds per frame; the
// "megapixels" counter is megapixels per second.
#include <benchmark/benchmark.h>

#include <thread>

#include "host/HostWorld.h"
#include "host/ImageConvert.h"
#include "host/ModuleLoader.h"
#include "host/Personality.h"
#include "host/Session.h"
#include "host/TestPicture.h"

namespace {

using namespace kova::host;

Module& BuiltModule() {
  static Module module(KOVA_MODULE_PATH);
  return module;
}

void BM_RenderFrame8(benchmark::State& state) {
  const int threads = int(state.range(0));
  Session session(BuiltModule(), HostOptions{Personality::EffectHost, threads});
  if (session.Start() != 0) {
    state.SkipWithError("the effect did not set up");
    return;
  }
  const uint32_t format = WorldFormatFor(Personality::EffectHost, 8);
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
  const double frames = double(state.iterations());
  const double megapixels = double(kTestPictureWidth) * kTestPictureHeight / 1e6;
  state.counters["threads"] = threads;
  state.counters["megapixels"] = benchmark::Counter(frames * megapixels, benchmark::Counter::kIsRate);
}

BENCHMARK(BM_RenderFrame8)
    ->Arg(1)
    ->Arg(int(std::max(1u, std::thread::hardware_concurrency())))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

// Where the 8-bit kernel's time goes, stage group by stage group: a 1920x1080
// context of the host's test picture at the declared defaults, built the way
// the frame driver builds it, is rendered with only the first k groups of the
// kernel's table run, for k = 0 (pixel entry and packing only) to all of them.
// A group's cost is the difference between the frame with it and the frame
// without it (every earlier group run, no later one), so the rows add up to the
// whole frame (each frame the fastest of a few runs; on a busy machine a row can
// still be off by the noise, even below zero). Printed once as a table: wall
// milliseconds on every core and the CPU milliseconds summed over the threads;
// one benchmark iteration runs the whole table.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>
#include <vector>

#include "engine/KOVARenderContext.h"
#include "engine/PixelStages8.h"
#include "engine/PreparedSource.h"
#include "engine/RenderContextBuild.h"
#include "engine/RenderInternal.h"
#include "engine/RenderPixel8.h"
#include "host/HostWorld.h"
#include "host/ImageConvert.h"
#include "host/Personality.h"
#include "host/TestPicture.h"
#include "shell/ParamDeclare.h"
#include "shell/ParamTable.h"

namespace {

using namespace kova::host;

// The declared defaults over the test picture, with an effect host whose layer
// check-outs give the input.
struct DefaultFrame {
  static inline DefaultFrame* current = nullptr;
  const uint32_t format = WorldFormatFor(Personality::EffectHost, 8);
  HostWorld input{kTestPictureWidth, kTestPictureHeight, format};
  HostWorld output{kTestPictureWidth, kTestPictureHeight, format};
  std::vector<PF_ParamDef> defs = std::vector<PF_ParamDef>(kova::kParamCount);
  std::vector<PF_ParamDef*> params = std::vector<PF_ParamDef*>(kova::kParamCount);
  PF_InData in{};

  DefaultFrame() {
    current = this;
    ImageToWorld(MakeTestPicture(kTestPictureWidth, kTestPictureHeight), input);
    for (int i = kova::kParamFirstDeclared; i <= kova::kParamLastDeclared; ++i)
      defs[i] = kova::MakeParamDef(kova::ParamRowAt(i));
    defs[0].u.ld = *input.world();
    for (int i = 0; i < kova::kParamCount; ++i) params[i] = &defs[i];
    in.current_time = 0;
    in.time_step = 1000;
    in.time_scale = 30000;
    in.appl_id = A_long(kova::kApplIdAfterEffects);
    in.inter.checkout_param = &Checkout;
    in.inter.checkin_param = &Checkin;
  }
  ~DefaultFrame() { current = nullptr; }

  static PF_Err Checkout(PF_ProgPtr, PF_ParamIndex, A_long, A_long, A_u_long, PF_ParamDef* p) {
    *p = PF_ParamDef{};
    p->u.ld = *current->input.world();
    return PF_Err_NONE;
  }
  static PF_Err Checkin(PF_ProgPtr, PF_ParamDef*) { return PF_Err_NONE; }

  // The context as the frame driver has it just before the pixel pass.
  kova::KOVARenderContext Build() {
    kova::FrameRequest req;
    req.in_data = &in;
    req.params = params.data();
    req.input = input.world();
    req.output = output.world();
    req.out = kova::ClassifyOutput(&in, output.world());
    kova::KOVARenderContext ctx{};
    kova::ParamCheckout trail;
    kova::BuildRenderContext(req, trail, ctx);
    ctx.width = ctx.srcWorld->width;
    ctx.height = ctx.srcWorld->height;
    ctx.downsampleFactor = 1;
    ctx.lowResWidth = kTestPictureWidth;
    ctx.lowResHeight = kTestPictureHeight;
    kova::PrepareSourceView(ctx);
    return ctx;
  }
};

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

struct FrameTime {
  double wallMs, cpuMs;
};

// The whole frame with the first groupCount groups, rows shared out to threads.
FrameTime RenderFrame(const kova::KOVARenderContext& ctx, int32_t groupCount, int threads,
                      std::vector<PF_Pixel8>& out) {
  const int w = kTestPictureWidth, h = kTestPictureHeight;
  std::atomic<int> nextRow{0};
  std::vector<double> cpu(size_t(threads), 0.0);
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t)
    pool.emplace_back([&, t] {
      const double c0 = ThreadCpuMs();
      for (int y = nextRow++; y < h; y = nextRow++)
        for (int x = 0; x < w; ++x) out[size_t(y) * w + x] = kova::RenderPixel8Through(ctx, x, y, groupCount);
      cpu[size_t(t)] = ThreadCpuMs() - c0;
    });
  for (std::thread& t : pool) t.join();
  const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  double cpuSum = 0.0;
  for (double c : cpu) cpuSum += c;
  return {wall, cpuSum};
}

// Each frame is rendered this many times and the fastest kept (wall and CPU separately).
constexpr int kRounds = 3;

void BM_StageGroupTable8(benchmark::State& state) {
  DefaultFrame frame;
  const kova::KOVARenderContext ctx = frame.Build();
  const int threads = int(std::max(1u, std::thread::hardware_concurrency()));
  const auto groups = kova::PixelStageGroups8();
  std::vector<PF_Pixel8> out(size_t(kTestPictureWidth) * kTestPictureHeight);
  for (auto _ : state) {
    // Rounds over every prefix in turn, keeping each prefix's fastest frame, so a
    // burst of other work on the machine spreads over all rows instead of one.
    std::vector<FrameTime> prefix(groups.size() + 1, FrameTime{1e300, 1e300});
    for (int round = 0; round < kRounds; ++round)
      for (int32_t k = 0; k <= int32_t(groups.size()); ++k) {
        const FrameTime t = RenderFrame(ctx, k, threads, out);
        prefix[size_t(k)].wallMs = std::min(prefix[size_t(k)].wallMs, t.wallMs);
        prefix[size_t(k)].cpuMs = std::min(prefix[size_t(k)].cpuMs, t.cpuMs);
      }
    const FrameTime& all = prefix.back();
    std::printf("\n8-bit default 1920x1080, %d threads: whole frame %.1f ms wall, %.1f ms CPU\n", threads,
                all.wallMs, all.cpuMs);
    std::printf("%5s  %-28s %10s %10s %7s\n", "group", "name", "wall ms", "CPU ms", "CPU %");
    std::printf("%5s  %-28s %10.1f %10.1f %6.1f%%\n", "-", "entry and packing", prefix[0].wallMs, prefix[0].cpuMs,
                100.0 * prefix[0].cpuMs / all.cpuMs);
    for (size_t i = 0; i < groups.size(); ++i) {
      const double wall = prefix[i + 1].wallMs - prefix[i].wallMs, cpu = prefix[i + 1].cpuMs - prefix[i].cpuMs;
      std::printf("%5d  %-28s %10.1f %10.1f %6.1f%%\n", groups[i].number, groups[i].name, wall, cpu,
                  100.0 * cpu / all.cpuMs);
    }
    std::fflush(stdout);
    state.SetIterationTime(all.wallMs / 1e3);
  }
  state.counters["threads"] = threads;
}

BENCHMARK(BM_StageGroupTable8)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

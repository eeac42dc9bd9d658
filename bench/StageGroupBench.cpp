// Where the 8-bit kernel's time goes, stage group by stage group: a 1920x1080
// context of the host's test picture at the declared defaults, built the way
// the frame driver builds it, rendered on half the cores in two ways.
//  - Prefixes: the frame with only the first k groups of the kernel's table run,
//    for k = 0 (pixel entry and packing only) to all; a group's cost is the
//    difference between the frame with it and without it. Each frame is the
//    fastest of a few rounds; on a busy machine a row can still be off by the
//    noise of the whole frame, even below zero.
//  - Timed: the kernel's sequence (entry, the groups in table order, the alpha
//    decision before group 20, packing) with the processor's time-stamp counter
//    read around every group call, summed over the frame: no subtraction, so
//    no row goes below zero; the counter reads add a little to every row.
// Printed once as a table; one benchmark iteration runs the whole table.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>
#include <vector>
#if defined(__x86_64__) || defined(_M_X64)
#include <x86intrin.h>
#define KOVA_BENCH_TSC 1
#endif

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/kernels/PixelEntry.h"
#include "engine/kernels/PixelOutput.h"
#include "engine/kernels/PixelStages8.h"
#include "engine/frame/PreparedSource.h"
#include "engine/frame/RenderContextBuild.h"
#include "engine/frame/RenderInternal.h"
#include "engine/kernels/RenderPixel8.h"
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

// The whole frame with the first groupCount groups, rows shared out to threads,
// each row rendered in spans as the renderer does.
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
        kova::RenderSpan8Through(ctx, 0, y, w, &out[size_t(y) * w], groupCount);
      cpu[size_t(t)] = ThreadCpuMs() - c0;
    });
  for (std::thread& t : pool) t.join();
  const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  double cpuSum = 0.0;
  for (double c : cpu) cpuSum += c;
  return {wall, cpuSum};
}

#if defined(KOVA_BENCH_TSC)
// The frame through the kernel's sequence with the time-stamp counter read
// around each part: ticks[0] the entry and packing, ticks[1 + i] group i of the
// table, summed over every pixel and thread.
std::vector<double> TimedFrame(const kova::KOVARenderContext& ctx, int threads) {
  const auto groups = kova::PixelStageGroups8();
  const int w = kTestPictureWidth, h = kTestPictureHeight;
  std::atomic<int> nextRow{0};
  std::vector<std::vector<double>> perThread(size_t(threads), std::vector<double>(groups.size() + 1, 0.0));
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t)
    pool.emplace_back([&, t] {
      std::vector<double>& ticks = perThread[size_t(t)];
      kova::SamplerThreadState& samplerState = kova::CurrentSamplerState();
      for (int y = nextRow++; y < h; y = nextRow++)
        for (int x = 0; x < w; ++x) {
          uint64_t t0 = __rdtsc();
          samplerState = kova::KernelSamplerState(ctx);
          kova::PixelState s;
          kova::BeginPixel(ctx, x, y, kova::kFull8, s);
          kova::SetScreenSpaceMaskPosition(ctx, x, y, s);
          uint64_t t1 = __rdtsc();
          ticks[0] += double(t1 - t0);
          for (size_t i = 0; i < groups.size(); ++i) {
            t0 = __rdtsc();
            if (groups[i].number == 20) kova::DecideAlpha(ctx.isPremiere, kova::kFull8, s);
            groups[i].run(ctx, s);
            t1 = __rdtsc();
            ticks[i + 1] += double(t1 - t0);
          }
          t0 = __rdtsc();
          benchmark::DoNotOptimize(kova::PackPixel8(s));
          samplerState.subtractOrigin = false;
          ticks[0] += double(__rdtsc() - t0);
        }
    });
  for (std::thread& t : pool) t.join();
  std::vector<double> sum(groups.size() + 1, 0.0);
  for (const auto& ticks : perThread)
    for (size_t i = 0; i < sum.size(); ++i) sum[i] += ticks[i];
  return sum;
}

// Time-stamp counter ticks per millisecond, measured against the steady clock.
double TicksPerMs() {
  const auto c0 = std::chrono::steady_clock::now();
  const uint64_t t0 = __rdtsc();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const uint64_t t1 = __rdtsc();
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - c0).count();
  return double(t1 - t0) / ms;
}
#endif

// Each frame is rendered this many times and the fastest kept (wall and CPU separately).
constexpr int kRounds = 5;

void BM_StageGroupTable8(benchmark::State& state) {
  DefaultFrame frame;
  const kova::KOVARenderContext ctx = frame.Build();
  // Half the cores, so that other work on the machine disturbs the rows less.
  const int threads = int(std::max(1u, std::thread::hardware_concurrency() / 2));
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
#if defined(KOVA_BENCH_TSC)
    std::vector<double> timed = TimedFrame(ctx, threads);
    for (int round = 1; round < kRounds; ++round) {
      const std::vector<double> t = TimedFrame(ctx, threads);
      for (size_t i = 0; i < timed.size(); ++i) timed[i] = std::min(timed[i], t[i]);
    }
    const double perMs = TicksPerMs();
    double timedAll = 0.0;
    for (double t : timed) timedAll += t;
#endif
    std::printf("\n8-bit default 1920x1080, %d threads: whole frame %.1f ms wall, %.1f ms CPU\n", threads,
                all.wallMs, all.cpuMs);
    std::printf("%5s  %-28s %12s %12s %8s %14s %8s\n", "group", "name", "prefix wall", "prefix CPU", "CPU %",
                "timed CPU ms", "timed %");
    auto row = [&](const char* number, const char* name, size_t i, double wall, double cpu) {
      std::printf("%5s  %-28s %12.1f %12.1f %7.1f%%", number, name, wall, cpu, 100.0 * cpu / all.cpuMs);
#if defined(KOVA_BENCH_TSC)
      std::printf(" %14.1f %7.1f%%", timed[i] / perMs, 100.0 * timed[i] / timedAll);
#else
      (void)i;
#endif
      std::printf("\n");
    };
    row("-", "entry and packing", 0, prefix[0].wallMs, prefix[0].cpuMs);
    for (size_t i = 0; i < groups.size(); ++i) {
      char number[8];
      std::snprintf(number, sizeof number, "%d", groups[i].number);
      row(number, groups[i].name, i + 1, prefix[i + 1].wallMs - prefix[i].wallMs,
          prefix[i + 1].cpuMs - prefix[i].cpuMs);
    }
    std::fflush(stdout);
    state.SetIterationTime(all.wallMs / 1e3);
  }
  state.counters["threads"] = threads;
}

BENCHMARK(BM_StageGroupTable8)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

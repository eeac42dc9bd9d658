// The signal loss's lane pass against the one-pixel steps: partial and full
// spans, with and without the edge cross-colour, rows that drop out or not,
// snow off, on and with flakes, losses either side of the luma floor's 0.6,
// hash inputs that wrap, and colours that are not finite or lie outside 0..1
// give the bits the steps of SignalLoss.h give; and the way back worked out by
// hand on plain colours.
#include <gtest/gtest.h>

#if KOVA_HAVE_HWY
#include <bit>
#include <cstdint>
#include <limits>

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/kernels/PixelSpans.h"
#include "engine/kernels/PixelState.h"
#include "engine/kernels/SignalLossSpanLaneEntry.h"
#include "engine/lanes/SignalLossLanes.h"
#include "engine/stages/SignalLoss.h"

namespace kova {
namespace signal_loss_lanes_test {
namespace {

PixelState StateFor(int32_t i) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  constexpr float kColours[][3] = {{0.2f, 0.5f, 0.8f}, {0.0f, 1.0f, 0.999f},  {-0.25f, 1.5f, 0.5f},
                                   {nan, 0.3f, 0.3f},  {0.4f, inf, -inf},     {-0.0f, 0.0f, 1e-30f},
                                   {0.05f, 0.02f, 0.01f}};
  constexpr int32_t kXs[] = {0, 1, -1, 319, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min(),
                             77, -40000};
  PixelState s{};
  s.px = kXs[i % 8];
  s.py = i * 37 - 200;
  const float* c = kColours[i % 7];
  s.R = c[0];
  s.G = c[1];
  s.B = c[2];
  s.wNoise = 0.13f * float(i % 5);
  return s;
}

// The work of pixel i: losses around 0.1 and 0.6, slots whose products with
// 11, 3 and 41 give wrapping or saturating seeds.
SignalLossWork WorkFor(int32_t i) {
  constexpr float kLoss[] = {0.0f, 0.05f, 0.3f, 0.6f, 0.61f, 0.95f, 1.0f};
  constexpr float kSlot[] = {0.0f, 17.0f, -3.0f, 2e8f, -2e9f, 123456.0f};
  SignalLossWork w;
  w.loss = kLoss[i % 7];
  w.keep = 1.0f - w.loss;
  w.a = w.keep * w.keep;
  w.chromaLoss = 1.0f - w.a;
  w.slot = kSlot[i % 6];
  return w;
}

TEST(SignalLossLanes, LanesGiveTheOnePixelStepsBits) {
  for (int32_t look = 0; look < 4; ++look) {
    KOVARenderContext ctx{};
    ctx.wireSeed = look == 2 ? std::numeric_limits<int32_t>::min() : 77 * look;
    const bool edge = look != 1;
    for (int32_t m : {1, 5, 8, 13, kPixelSpanWidth}) {
      SignalLossSpanLanes v;
      PixelState alone[kPixelSpanWidth];
      for (int32_t j = 0; j < m; ++j) {
        const int32_t k = j + m + look;
        PixelState& s = alone[j];
        s = StateFor(k);
        SignalLossWork w = WorkFor(k);
        const float cp = 0.8f - 0.1f * float(k % 7), sp = 0.3f * float(k % 3) - 0.2f;
        const float factor = 1.0f + 0.02f * float(k % 4), wave = 0.5f - 0.25f * float(k % 5);
        const WorkPixel right{0.0f, 0.1f * float(k % 9), 0.7f, -0.1f}, left{0.0f, 1.2f, 0.05f * float(k % 6), 0.3f};
        const SignalLossDropout drop{k % 3 == 0, 0.25f + 0.01f * float(k % 7), 0.5f};
        const SignalLossSnowDraw snow{k % 4 != 0, k % 4 == 2, w.loss * 0.75f + 0.25f};
        SetSignalLossLane(v, j, s, w, cp, sp, factor, drop, snow, SignalLossFlakeSeed(w), SignalLossGrainSeed(w));
        SetSignalLossEdgeLane(v, j, wave, right, left);
        SignalLossChromaBy(s, w, cp, sp, 1.0f);
        SignalLossFlickerBy(s, w, factor);
        if (edge) SignalLossEdgeCrossColourWith(w, wave, right, left);
        SignalLossDropoutBy(drop, w);
        SignalLossSnowBy<Kernel8>(ctx, s, snow, w);
        SignalLossLumaFloor(w);
        FromYIQClamped(w.c, s.R, s.G, s.B);
      }
      SignalLoss8Lanes(ctx, v, m, edge);
      for (int32_t j = 0; j < m; ++j) {
        const float got[3] = {v.R[j], v.G[j], v.B[j]}, want[3] = {alone[j].R, alone[j].G, alone[j].B};
        for (int32_t c = 0; c < 3; ++c)
          EXPECT_EQ(std::bit_cast<uint32_t>(got[c]), std::bit_cast<uint32_t>(want[c]))
              << "look " << look << " m " << m << " pixel " << j << " channel " << c;
      }
    }
  }
}

// With no turn (cos 1, sin 0), a = 1 (g = 1), flicker 1, no edge, no drop and
// no snow, a colour comes back as itself up to the YIQ round trip; at a loss
// of 0.7 a black pixel's luma is raised to 0.1 (grey 0.1 back), at 0.5 it
// stays black.
TEST(SignalLossLanes, PlainColoursComeBack) {
  struct Case {
    float r, g, b, loss;
    float wr, wg, wb;
  };
  const Case cases[] = {{0.2f, 0.5f, 0.8f, 0.0f, 0.2f, 0.5f, 0.8f},
                        {1.0f, 1.0f, 1.0f, 0.3f, 1.0f, 1.0f, 1.0f},
                        {0.0f, 0.0f, 0.0f, 0.7f, 0.1f, 0.1f, 0.1f},
                        {0.0f, 0.0f, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f}};
  KOVARenderContext ctx{};
  SignalLossSpanLanes v;
  const int32_t m = 4;
  for (int32_t j = 0; j < m; ++j) {
    v.R[j] = cases[j].r;
    v.G[j] = cases[j].g;
    v.B[j] = cases[j].b;
    v.a[j] = 1.0f;
    v.cp[j] = 1.0f;
    v.sp[j] = 0.0f;
    v.flicker[j] = 1.0f;
    v.loss[j] = cases[j].loss;
    v.chromaLoss[j] = 0.0f;
    v.cg[j] = v.yg[j] = 1.0f;
    v.snowOn[j] = v.flakes[j] = 0.0f;
    v.m[j] = v.wNoise[j] = 0.0f;
    v.x[j] = v.y[j] = v.flakeSeed[j] = v.grainSeed[j] = 0;
  }
  SignalLoss8Lanes(ctx, v, m, false);
  for (int32_t j = 0; j < m; ++j) {
    EXPECT_NEAR(v.R[j], cases[j].wr, 2e-3f) << "case " << j;
    EXPECT_NEAR(v.G[j], cases[j].wg, 2e-3f) << "case " << j;
    EXPECT_NEAR(v.B[j], cases[j].wb, 2e-3f) << "case " << j;
  }
}

}  // namespace
}  // namespace signal_loss_lanes_test
}  // namespace kova
#endif  // KOVA_HAVE_HWY

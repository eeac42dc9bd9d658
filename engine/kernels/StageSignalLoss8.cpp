// Stage group 8 of the 8-bit kernel: signal-loss degradation and blue screen.
// Over a span, the edge cross-colour's side samples of every pixel that runs
// are read together, the slot, the loss, the keep and the row's draws (the
// phase drift, the flicker, the dropout, the snow's band and whether the blue
// screen shows) are taken once while their inputs keep their bits, and the
// budgeted sines of the phase error, the chroma turn and the edge wave run in
// lanes.
#include <cstddef>
#include <cstdint>

#include "engine/kernels/LineSpanMemo.h"
#include "engine/kernels/PixelStages8.h"
#include "engine/kernels/SpanKeptReads.h"
#include "engine/kernels/SpanTapBlocks.h"
#include "engine/kernels/SignalLossSpanLaneEntry.h"
#include "engine/lanes/SignalLossLanes.h"
#include "engine/lanes/VectorMathArrays.h"
#include "engine/stages/SignalLoss.h"

namespace kova {

void StageSignalLoss(const KOVARenderContext& ctx, PixelState& s) {
  if (!SignalLossActive(s)) return;
  SignalLossWork w;
  SignalLossSlotAndLoss<Kernel8>(ctx, s, w);
  SignalLossKeep(w);
  SignalLossChroma(s, w, SignalLossPhase<Kernel8>(ctx, s, w), 1.0f);
  SignalLossFlicker<Kernel8>(ctx, s, w);
  SignalLossEdgeCrossColour<Kernel8>(ctx, s, w);
  SignalLossLinePairDropout<Kernel8>(ctx, s, w);
  SignalLossSnow<Kernel8>(ctx, s, w);
  scalar_form::SignalLossBackOf<ScalarLane>(w.loss, w.c.y, w.c.i, w.c.q, s.R, s.G, s.B);
  SignalLossBlueScreen<Kernel8>(ctx, s, w);
}

namespace {

// What the slot, the loss and the keep leave (SignalLossSlotAndLoss and
// SignalLossKeep), with the wire's dropout and noise as event 5 leaves them.
struct SignalLossStart {
  SignalLossWork w;
  float wDrop, wNoise;
};

// The side samples (tap 0 right, tap 1 left of place j at j and m + j, of
// pixel s[on[j]]) are the signal path's ringing taps one pixel either side
// (fx + 1 and fx + (−1), which is fx − 1 to the bit, on fy) where it kept them
// for the span's places through its view: taken from there and put under the
// blue screens as a fresh read is; false (nothing taken) otherwise.
bool TakeKeptSignalLossSides8(const SamplerView* view, const PixelState* s, int32_t n, const int32_t* on, int32_t m,
                              SpanTapBlocks& sides) {
  const SpanKeptReads* kept = CurrentSpanKeptReads();
  if (!kept || !view) return false;
  float fx[kPixelSpanWidth], fy[kPixelSpanWidth];
  for (int32_t i = 0; i < n; ++i) {
    fx[i] = s[i].fx;
    fy[i] = s[i].fy;
  }
  if (!kept->RingingKeptFor(s, n, view, fx, fy)) return false;
  using R = SpanKeptReads;
  const float *rr = kept->Reds(R::kRight1), *rg = kept->Greens(R::kRight1), *rb = kept->Blues(R::kRight1);
  const float *lr = kept->Reds(R::kLeft1), *lg = kept->Greens(R::kLeft1), *lb = kept->Blues(R::kLeft1);
  for (int32_t j = 0; j < m; ++j) {
    const size_t i = size_t(on[j]), left = size_t(m + j);
    sides.r[j] = rr[i], sides.g[j] = rg[i], sides.b[j] = rb[i];
    sides.r[left] = lr[i], sides.g[left] = lg[i], sides.b[left] = lb[i];
  }
  PutSpanTapBlocksUnderBlueScreen(s, on, m, 2, sides);
  return true;
}

}  // namespace

void StageSignalLossSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  int32_t on[kPixelSpanWidth];
  int32_t m = 0;
  for (int32_t p = 0; p < n; ++p)
    if (SignalLossActive(s[p])) on[m++] = p;
  if (m == 0) return;
  // The side samples: nothing before the edge step moves the position or the
  // blue screen, so they are read first.
  // Tap 0 (right) of pixel on[j] at j, tap 1 (left) at m + j.
  const bool edge = ctx.connType != 4;
  SpanTapBlocks sides;
  if (edge) {
    for (int32_t j = 0; j < m; ++j) {
      const PixelState& q = s[on[j]];
      sides.x[j] = q.fx + 1.0f;
      sides.x[size_t(m + j)] = q.fx - 1.0f;
      sides.y[j] = sides.y[size_t(m + j)] = q.fy;
    }
    const SamplerView* view = SpanSourceView8(ctx, s, n);
    if (!TakeKeptSignalLossSides8(view, s, n, on, m, sides)) ReadSpanTapBlocks<Kernel8>(ctx, view, s, on, m, 2, sides);
  }
  // The slot, the loss and the keep, taken once while the inputs they read keep
  // their bits. Every other value the row shares (the phase drift, the flicker,
  // the dropout, the snow's band and whether the blue screen shows) reads only
  // those values and inputs, and the row: it is taken again only where they
  // were taken again (fresh) or the row changed (freshRow).
  LineSpanMemo<8, SignalLossStart> start;
  SignalLossWork w[kPixelSpanWidth];
  bool fresh[kPixelSpanWidth], freshRow[kPixelSpanWidth];
  float phase[kPixelSpanWidth], wave[kPixelSpanWidth];
  for (int32_t j = 0; j < m; ++j) {
    PixelState& q = s[on[j]];
    bool made = false;
    const SignalLossStart& st =
        start.Get({InputBits(q.wSpd), InputBits(q.wDrop), InputBits(q.tBase), InputBits(q.wSeed),
                   InputBits(q.wireSeverity), InputBits(q.glitchEvent), InputBits(q.fieldIndex), InputBits(q.wNoise)},
                  [&] {
                    made = true;
                    PixelState lone = q;
                    SignalLossStart taken;
                    SignalLossSlotAndLoss<Kernel8>(ctx, lone, taken.w);
                    SignalLossKeep(taken.w);
                    taken.wDrop = lone.wDrop;
                    taken.wNoise = lone.wNoise;
                    return taken;
                  });
    fresh[j] = made;
    freshRow[j] = made || j == 0 || q.py != s[on[j - 1]].py;
    w[j] = st.w;
    q.wDrop = st.wDrop;
    q.wNoise = st.wNoise;
    phase[j] = SignalLossPhaseWave(q);
  }
  VectorMathOver(VectorMathOp::kSin, phase, nullptr, size_t(m), wave);
  float phi[kPixelSpanWidth], turnSin[kPixelSpanWidth], turnCos[kPixelSpanWidth];
  float drift = 0.0f;
  for (int32_t j = 0; j < m; ++j) {
    const PixelState& q = s[on[j]];
    const SignalLossWork& v = w[j];
    if (freshRow[j]) drift = SignalLossPhaseDrift<Kernel8>(ctx, q, v);
    phi[j] = SignalLossPhaseWith(v, wave[j], drift);
  }
  VectorMathOver(VectorMathOp::kSinCos, phi, nullptr, size_t(m), turnSin, turnCos);
  if (edge) {
    for (int32_t j = 0; j < m; ++j) phase[j] = SignalLossEdgePhase(s[on[j]]);
    VectorMathOver(VectorMathOp::kSin, phase, nullptr, size_t(m), wave);
  }
  // The per-pixel arithmetic in lanes (SignalLoss8Lanes), its inputs gathered
  // here; then the blue screen pixel by pixel.
  SignalLossSpanLanes lanes;
  bool blueAt[kPixelSpanWidth];
  float flicker = 0.0f;
  SignalLossDropout dropout{};
  SignalLossSnowDraw snow{};
  bool blue = false;
  int32_t flakeSeed = 0, grainSeed = 0;
  for (int32_t j = 0; j < m; ++j) {
    PixelState& q = s[on[j]];
    const SignalLossWork& v = w[j];
    if (fresh[j]) {
      flicker = SignalLossFlickerFactor<Kernel8>(ctx, v, SignalLossFlickerWave(q));
      blue = ctx.blueScreenEnable && SignalLossBlueScreenShows<Kernel8>(ctx, q, v);
      flakeSeed = SignalLossFlakeSeed(v);
      grainSeed = SignalLossGrainSeed(v);
    }
    if (freshRow[j]) {
      dropout = SignalLossDropoutOf<Kernel8>(ctx, q, v);
      snow = SignalLossSnowDrawOf<Kernel8>(ctx, q, v);
    }
    SetSignalLossLane(lanes, j, q, v, turnCos[j], turnSin[j], flicker, dropout, snow, flakeSeed, grainSeed);
    if (edge)
      SetSignalLossEdgeLane(lanes, j, wave[j], SpanTapBlockAt(sides, size_t(j)), SpanTapBlockAt(sides, size_t(m + j)));
    blueAt[j] = blue;
  }
  SignalLoss8Lanes(ctx, lanes, m, edge);
  for (int32_t j = 0; j < m; ++j) {
    PixelState& q = s[on[j]];
    q.R = lanes.R[j];
    q.G = lanes.G[j];
    q.B = lanes.B[j];
    if (blueAt[j]) SignalLossBlueScreenBy<Kernel8>(ctx, q, w[j]);
  }
}

}  // namespace kova

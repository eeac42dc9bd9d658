// Stage group 8 of the 8-bit kernel: signal-loss degradation and blue screen.
// Over a span, the edge cross-colour's side samples of every pixel that runs
// are read together, the keep power and the flicker's wave are taken once
// while their inputs keep their bits, and the budgeted sines of the phase
// error, the chroma turn and the edge wave run in lanes.
#include <cstddef>
#include <cstdint>

#include "engine/kernels/LineSpanMemo.h"
#include "engine/kernels/PixelStages8.h"
#include "engine/kernels/SpanTapReads.h"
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
  SignalLossLumaFloor(w);
  FromYIQClamped(w.c, s.R, s.G, s.B);
  SignalLossBlueScreen<Kernel8>(ctx, s, w);
}

namespace {

// What SignalLossKeep works out of the loss.
struct SignalLossKept {
  float keep, a, chromaLoss;
};

}  // namespace

void StageSignalLossSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  int32_t on[kPixelSpanWidth];
  int32_t m = 0;
  for (int32_t p = 0; p < n; ++p)
    if (SignalLossActive(s[p])) on[m++] = p;
  if (m == 0) return;
  // The side samples: nothing before the edge step moves the position or the
  // blue screen, so they are read first.
  const bool edge = ctx.connType != 4;
  WorkPixel right[kPixelSpanWidth], left[kPixelSpanWidth];
  if (edge)
    ReadSpanTaps<Kernel8, 2>(
        ctx, s, n, on, m, SpanTapKind::kSignal,
        [&](int32_t j, size_t k, float& x, float& y) {
          const PixelState& q = s[on[j]];
          x = k == 0 ? q.fx + 1.0f : q.fx - 1.0f;
          y = q.fy;
        },
        [&](int32_t j, size_t k, const WorkPixel& v) { (k == 0 ? right : left)[j] = v; });
  LineSpanMemo<1, SignalLossKept> kept;
  LineSpanMemo<2, float> flicker;
  SignalLossWork w[kPixelSpanWidth];
  float phase[kPixelSpanWidth], wave[kPixelSpanWidth];
  for (int32_t j = 0; j < m; ++j) {
    PixelState& q = s[on[j]];
    SignalLossSlotAndLoss<Kernel8>(ctx, q, w[j]);
    const SignalLossKept& k = kept.Get({InputBits(w[j].loss)}, [&] {
      SignalLossWork lone = w[j];
      SignalLossKeep(lone);
      return SignalLossKept{lone.keep, lone.a, lone.chromaLoss};
    });
    w[j].keep = k.keep;
    w[j].a = k.a;
    w[j].chromaLoss = k.chromaLoss;
    phase[j] = SignalLossPhaseWave(q);
  }
  VectorMathOver(VectorMathOp::kSin, phase, nullptr, size_t(m), wave);
  float phi[kPixelSpanWidth], turnSin[kPixelSpanWidth], turnCos[kPixelSpanWidth];
  for (int32_t j = 0; j < m; ++j) phi[j] = SignalLossPhaseWith<Kernel8>(ctx, s[on[j]], w[j], wave[j]);
  VectorMathOver(VectorMathOp::kSinCos, phi, nullptr, size_t(m), turnSin, turnCos);
  if (edge) {
    for (int32_t j = 0; j < m; ++j) phase[j] = SignalLossEdgePhase(s[on[j]]);
    VectorMathOver(VectorMathOp::kSin, phase, nullptr, size_t(m), wave);
  }
  for (int32_t j = 0; j < m; ++j) {
    PixelState& q = s[on[j]];
    SignalLossWork& v = w[j];
    SignalLossChromaBy(q, v, turnCos[j], turnSin[j], 1.0f);
    SignalLossFlickerWith<Kernel8>(
        ctx, q, v, flicker.Get({InputBits(q.tBase), InputBits(q.wSeed)}, [&] { return SignalLossFlickerWave(q); }));
    if (edge) SignalLossEdgeCrossColourWith(v, wave[j], right[j], left[j]);
    SignalLossLinePairDropout<Kernel8>(ctx, q, v);
    SignalLossSnow<Kernel8>(ctx, q, v);
    SignalLossLumaFloor(v);
    FromYIQClamped(v.c, q.R, q.G, q.B);
    SignalLossBlueScreen<Kernel8>(ctx, q, v);
  }
}

}  // namespace kova

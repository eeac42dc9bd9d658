// Stage group 8 of the 8-bit kernel: signal-loss degradation and blue screen.
// Over a span, the edge cross-colour's side samples of every pixel that runs
// are read together, and the keep power and the flicker's wave are taken once
// while their inputs keep their bits.
#include "engine/kernels/LineSpanMemo.h"
#include "engine/kernels/PixelStages8.h"
#include "engine/kernels/SpanTapReads.h"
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
  for (int32_t j = 0; j < m; ++j) {
    PixelState& q = s[on[j]];
    SignalLossWork w;
    SignalLossSlotAndLoss<Kernel8>(ctx, q, w);
    const SignalLossKept& k = kept.Get({InputBits(w.loss)}, [&] {
      SignalLossWork lone = w;
      SignalLossKeep(lone);
      return SignalLossKept{lone.keep, lone.a, lone.chromaLoss};
    });
    w.keep = k.keep;
    w.a = k.a;
    w.chromaLoss = k.chromaLoss;
    SignalLossChroma(q, w, SignalLossPhase<Kernel8>(ctx, q, w), 1.0f);
    SignalLossFlickerWith<Kernel8>(
        ctx, q, w, flicker.Get({InputBits(q.tBase), InputBits(q.wSeed)}, [&] { return SignalLossFlickerWave(q); }));
    if (edge) SignalLossEdgeCrossColourWith(w, SignalLossEdgeWave(q), right[j], left[j]);
    SignalLossLinePairDropout<Kernel8>(ctx, q, w);
    SignalLossSnow<Kernel8>(ctx, q, w);
    SignalLossLumaFloor(w);
    FromYIQClamped(w.c, q.R, q.G, q.B);
    SignalLossBlueScreen<Kernel8>(ctx, q, w);
  }
}

}  // namespace kova

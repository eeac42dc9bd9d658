// Stage group 8 of the 8-bit kernel: signal-loss degradation and blue screen.
#include "engine/kernels/PixelStages8.h"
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

}  // namespace kova

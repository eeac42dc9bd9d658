// Float kernel: the colour faults after the signal path: the circuit-bend
// colour modes, the sharpness, and the sync-glitch colour with the blue screen.
#include <cmath>

#include "engine/stages/CircuitBendColour.h"
#include "engine/stages/EdgeSharpness.h"
#include "engine/kernels/FloatColourStages.h"
#include "engine/base/FloatToInt.h"
#include "engine/stages/GlitchColourEvents.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/base/PixelShared.h"
#include "engine/stages/SignalLoss.h"

namespace kova {

namespace {

using K = KernelFloat;

// The blue screen, when blueScreenEnable and (H(int(t × 60), 0, 0) − 0.5) × 0.2 +
// 1 − wireSeverity falls below sin(2t) × 0.1 + 0.3: (0.05, 0.05, 0.8), or snow
// where h = H(px, py, int(t × 1000)) > 0.85 (R = G = B = h). It replaces the
// signal: the later stages read the blue field for the source.
void BlueScreen(const KOVARenderContext& ctx, PixelState& s) {
  if (!ctx.blueScreenEnable) return;
  const float q = (K::H(ctx, TruncToInt32(s.t * 60.0f), 0, 0) - 0.5f) * 0.2f + (1.0f - s.wireSeverity);
  if (!(q < std::sin(s.t * 2.0f) * 0.1f + 0.3f)) return;
  const float h = K::H(ctx, s.px, s.py, TruncToInt32(s.t * 1000.0f));
  if (h > 0.85f) {
    CoverWithBlueScreen(s, h, h, h, 1.0f);
    return;
  }
  CoverWithBlueScreen(s, 0.05f, 0.05f, 0.8f, 1.0f);
}

}  // namespace

void ApplyBendColoursFloat(const KOVARenderContext& ctx, PixelState& s) { ApplyBendColoursDeep<K>(ctx, s); }

void ApplySharpnessFloat(const KOVARenderContext& ctx, PixelState& s) { ApplySharpness<K>(ctx, s); }

void ApplySyncGlitchColourFloat(const KOVARenderContext& ctx, PixelState& s) {
  if (!SignalLossActive(s)) return;
  const int32_t fi = TruncToInt32(s.fieldIndex);
  if (s.glitchEvent == 4) GlitchColourKill<K>(ctx, s, fi);
  if (s.glitchEvent == 5) GlitchDigitalNoise<K>(ctx, s, fi, TruncToInt32(s.fieldIndex * 1.1f));

  const float ws = s.wireSeverity;
  YIQ c = ToYIQ(s.R, s.G, s.B);
  if (ws > 0.15f) {
    const float wave = SignalLossHueWave(s);
    const float a = std::sin(s.t * 5.0f);
    if (ws > 0.3f) c = RotateChroma(c, s.t * 10.0f * ws);
    const float j = (a * 0.5f + 0.5f) * ((ws - 0.15f) * 2.0f) * wave * 0.5f;
    c.i += j;
    c.q += j;
  }
  if (ws * 0.1f > K::H(ctx, s.px, TruncToInt32(s.t * 50.0f), s.py)) c.y *= 0.5f;
  RaiseLumaFloor(ws, c.y);
  FromYIQ(c, s.R, s.G, s.B);
  BlueScreen(ctx, s);
}

}  // namespace kova

// The 8-bit kernel's noise and glow group over a span of a row: each stage of
// the group runs over all the span's pixels before the next starts (a pixel's
// stages only ever read its own state), the values the settings alone decide are
// taken once for the span, and the source reads of the glow spread and the glow
// are gathered for the whole span and read a vector of positions at a time.
// Every pixel ends exactly as StageNoiseGlow leaves it.
#include <cstddef>
#include <cstdint>

#include "engine/kernels/GlowSpans.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/kernels/PixelSpans.h"
#include "engine/kernels/PixelStages8.h"
#include "engine/kernels/SpanSourceReads8.h"
#include "engine/stages/NoiseGlow.h"

namespace kova {

void StageNoiseGlowSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
#if KOVA_HAVE_HWY
  // The span's reads share one prepared view; without one (or should the
  // pixels differ) each pixel reads on its own.
  if (const SamplerView* view = SpanSourceView8(ctx, s, n)) {
    for (int32_t p = 0; p < n; ++p) ApplyChromaDelayComb<Kernel8>(ctx, s[p]);
    const float noise = SignalNoiseAmount8(ctx);
    for (int32_t p = 0; p < n; ++p) AddSignalNoise<Kernel8>(ctx, s[p], noise, kSignalNoiseHashes8);
    const float d = GlowSpreadAmount(ctx);
    if (d > 0.0001f) GlowSpreadOverSpan<Kernel8>(ctx, *view, s, n, d);
    for (int32_t p = 0; p < n; ++p) ApplyTieWires(ctx, s[p]);
    // The gain reads only the frame's times: taken once while they stay the same.
    float gain = RefreshFlickerGainFactor<Kernel8>(ctx, s[0], /*withShutterFlicker=*/true);
    for (int32_t p = 0; p < n; ++p) {
      if (p > 0 && !SameRefreshFlickerGainTimes(s[p], s[p - 1]))
        gain = RefreshFlickerGainFactor<Kernel8>(ctx, s[p], /*withShutterFlicker=*/true);
      ScaleByRefreshFlickerGain(s[p], gain);
    }
    const float g = GlowAmount(ctx);
    if (g > 0.001f) GlowOverSpan<Kernel8>(ctx, *view, s, n, g);
    for (int32_t p = 0; p < n; ++p) ApplyCurvatureShading(ctx, s[p]);
    for (int32_t p = 0; p < n; ++p) ApplyWarmupHueDrift(ctx, s[p]);
    for (int32_t p = 0; p < n; ++p) ApplyVoltageRippleColour(ctx, s[p]);
    return;
  }
#endif
  for (int32_t p = 0; p < n; ++p) StageNoiseGlow(ctx, s[p]);
}

}  // namespace kova

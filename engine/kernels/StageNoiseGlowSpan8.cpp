// The 8-bit kernel's noise and glow group over a span of a row: each stage of
// the group runs over all the span's pixels before the next starts (a pixel's
// stages only ever read its own state), the values the settings alone decide are
// taken once for the span, the source reads of the glow spread and the glow
// are gathered for the whole span in tap blocks, read a vector of positions at
// a time and loaded straight into the lanes; neighbouring colour steps share
// one lane pass over the span's colour (comb and signal noise; glow spread, tie
// wires and refresh flicker gain; curvature shading and warm-up drift), and
// the colour's sines and powers are the budgeted maths in lanes.
// Every pixel ends exactly as StageNoiseGlow leaves it.
#include <bit>
#include <cstddef>
#include <cstdint>

#include "engine/kernels/GlowSpans.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/kernels/PixelSpans.h"
#include "engine/kernels/PixelStages8.h"
#include "engine/kernels/RowDrawSpans.h"
#include "engine/kernels/SignalNoiseSpan.h"
#include "engine/kernels/SpanSourceReads.h"
#include "engine/lanes/NoiseGlowLanes.h"
#include "engine/lanes/VectorMathArrays.h"
#include "engine/stages/NoiseGlow.h"

namespace kova {

namespace {

#if KOVA_HAVE_HWY
// The chroma delay and comb, then the signal noise, over the span in lanes,
// the subcarrier's sines too; where the delay is on, the delayed reads taken
// together first. The noise's hashes drawn in lanes too (in the comb's pass),
// or where the sync chew is on pixel by pixel; the luma's (which the glow
// spread's jitter draws too) left in lumaHash.
void CombAndNoiseOverSpan(const KOVARenderContext& ctx, const SamplerView& view, PixelState* s, int32_t n,
                          float* lumaHash) {
  GlowSpanPlaces<1> at;
  GlowSpanReads<1> reads;
  const bool delay = ChromaDelayOn(ctx);
  if (delay) {
    for (int32_t p = 0; p < n; ++p) at.x[p] = ChromaDelayX(ctx, s[p]), at.y[p] = s[p].fy;
    ReadGlowSpanTaps<Depth8>(view, s, n, at, reads);
  }
  const float* cr = delay ? reads.r : nullptr;
  const float* cg = delay ? reads.g : nullptr;
  const float* cb = delay ? reads.b : nullptr;
  const float k = SignalNoiseAmount8(ctx);
  if (!SignalNoiseChewOn(ctx)) {
    ChromaCombNoiseLanes(ctx, s, n, cr, cg, cb, ctx.wireSeed, k, kSignalNoiseHashes8, lumaHash);
    return;
  }
  ChromaCombLanes(ctx, s, n, cr, cg, cb);
  SignalNoiseDrawnOverSpan<Kernel8>(ctx, s, n, k, kSignalNoiseHashes8, lumaHash);
}

// The curvature shading and the warm-up hue drift over the span in one pass
// of lanes: the drift's size taken once while the pixels' times stay the
// same, the drift in lanes for every pixel where any is on.
void ShadingDriftOverSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  float e[kPixelSpanWidth];
  bool any = false;
  for (int32_t p = 0; p < n; ++p) {
    e[p] = p > 0 && std::bit_cast<uint32_t>(s[p].t) == std::bit_cast<uint32_t>(s[p - 1].t)
               ? e[p - 1]
               : WarmupHueDriftSize(ctx, s[p]);
    any = any || WarmupHueDriftOn(e[p]);
  }
  const float k = CurvatureShadingStrength(ctx);
  if (any || CurvatureShadingOn(k)) ShadingDriftLanes(s, n, k, any ? e : nullptr);
}
#endif

}  // namespace

void StageNoiseGlowSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
#if KOVA_HAVE_HWY
  // The span's reads share one prepared view; without one (or should the
  // pixels differ) each pixel reads on its own.
  if (const SamplerView* view = SpanSourceView8(ctx, s, n)) {
    float lumaHash[kPixelSpanWidth];
    CombAndNoiseOverSpan(ctx, *view, s, n, lumaHash);
    // The glow spread, the tie wires and the refresh flicker's gain in one
    // pass of lanes.
    alignas(64) float gain[kPixelSpanWidth];
    RefreshFlickerGainsOverSpan<Kernel8>(ctx, s, n, /*withShutterFlicker=*/true, gain);
    const bool tieWires = TieWiresOn(ctx);
    const float d = GlowSpreadAmount(ctx);
    if (d > 0.0001f) {
      // The spread's jitter draws the luma noise's hash.
      GlowSpreadOverSpan<Kernel8>(ctx, *view, s, n, d, lumaHash, tieWires, gain);
    } else {
      GlowSpreadLanes(s, n, d, nullptr, nullptr, nullptr, tieWires ? &ctx : nullptr, gain);
    }
    const float g = GlowAmount(ctx);
    if (g > 0.001f) GlowOverSpan<Kernel8>(ctx, *view, s, n, g);
    ShadingDriftOverSpan(ctx, s, n);
    if (VoltageRippleColourOn(ctx)) VoltageRippleLanes(ctx, s, n);
    return;
  }
#endif
  for (int32_t p = 0; p < n; ++p) StageNoiseGlow(ctx, s[p]);
}

}  // namespace kova

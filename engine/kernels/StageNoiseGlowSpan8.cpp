// The 8-bit kernel's noise and glow group over a span of a row: each stage of
// the group runs over all the span's pixels before the next starts (a pixel's
// stages only ever read its own state), the values the settings or the
// pixels' times alone decide are taken once for the span, the source reads of
// the glow spread and the glow are gathered for the whole span in tap blocks,
// read a vector of positions at a time and loaded straight into the lanes; the
// colour steps share two lane passes over the span's colour (chroma comb,
// signal noise, glow spread, tie wires and refresh flicker gain; the glow's
// light, curvature shading, warm-up drift and voltage ripple), and the
// colour's sines and powers are the budgeted maths in lanes.
// Every pixel ends exactly as StageNoiseGlow leaves it.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "engine/kernels/GlowSpans.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/kernels/PixelSpans.h"
#include "engine/kernels/PixelStages8.h"
#include "engine/kernels/RowDrawSpans.h"
#include "engine/kernels/SpanSourceReads.h"
#include "engine/lanes/NoiseGlowLanes.h"
#include "engine/lanes/VectorMathArrays.h"
#include "engine/stages/NoiseGlow.h"

namespace kova {

namespace {

#if KOVA_HAVE_HWY
// The span's per-pixel values the pixels' times alone decide: the refresh
// flicker's gain and the warm-up hue drift's size (any: whether the drift is
// on for any pixel). Taken once where every pixel has the first one's times
// (as in a frame), else pixel by pixel. gain and e are a span wide.
void TimeTermsOverSpan(const KOVARenderContext& ctx, const PixelState* s, int32_t n, float* gain, float* e,
                       bool& any) {
  // The pixels' times compared with the first pixel's a vector at a time.
  if (!SameRefreshTimesLanes(s, n)) {
    RefreshFlickerGainsOverSpan<Kernel8>(ctx, s, n, /*withShutterFlicker=*/true, gain);
    any = false;
    for (int32_t p = 0; p < n; ++p) {
      e[p] = p > 0 && std::bit_cast<uint32_t>(s[p].t) == std::bit_cast<uint32_t>(s[p - 1].t)
                 ? e[p - 1]
                 : WarmupHueDriftSize(ctx, s[p]);
      any = any || WarmupHueDriftOn(e[p]);
    }
    return;
  }
  const float g = RefreshFlickerGainFactor<Kernel8>(ctx, s[0], /*withShutterFlicker=*/true);
  const float e0 = WarmupHueDriftSize(ctx, s[0]);
  std::fill(gain, gain + kPixelSpanWidth, g);
  std::fill(e, e + kPixelSpanWidth, e0);
  any = WarmupHueDriftOn(e0);
}

// The chroma delay's reads of the span (where the delay is on) into reads;
// blue as ReadGlowSpanTaps takes it.
const float* ChromaDelayReads(const KOVARenderContext& ctx, const SamplerView& view, const PixelState* s, int32_t n,
                              GlowSpanReads<1>& reads, bool blue) {
  if (!ChromaDelayOn(ctx)) return nullptr;
  GlowSpanPlaces<1> at;
  for (int32_t p = 0; p < n; ++p) at.x[p] = ChromaDelayX(ctx, s[p]), at.y[p] = s[p].fy;
  ReadGlowSpanTaps<Depth8>(view, s, n, at, reads, blue);
  return reads.r;
}

// The sync chew's terms of the span's pixels (where the chew is on; k the
// noise amount), for the noise in lanes.
struct ChewSpanTerms {
  alignas(64) float on[kPixelSpanWidth];
  alignas(64) float chewI[kPixelSpanWidth];
  alignas(64) float chewQ[kPixelSpanWidth];
  SignalNoiseChewTerms Terms() const { return SignalNoiseChewTerms{on, chewI, chewQ}; }
};
void ChewTermsOverSpan(const KOVARenderContext& ctx, const PixelState* s, int32_t n, float k, ChewSpanTerms& t) {
  for (int32_t p = 0; p < n; ++p) {
    t.chewI[p] = 0.0f, t.chewQ[p] = 0.0f;
    t.on[p] = SignalNoiseChewOf<Kernel8>(ctx, s[p], k, kSignalNoiseHashes8, t.chewI[p], t.chewQ[p]) ? 1.0f : 0.0f;
  }
}

// The chroma delay and comb, the signal noise (with the sync chew's terms
// where chew is given), the glow spread, the tie wires and the refresh
// flicker's gain over the span in one pass of lanes: the spread's reads taken
// first (their jitter drawing the luma noise's hash in the lanes, which the
// noise then takes), the noise's hashes in lanes; the glow's places from the
// colour so made where places is given, the colour left in keep where given
// (else in the states); blue as ReadGlowSpanTaps takes it.
void SignalSpreadLanesOverSpan(const KOVARenderContext& ctx, const SamplerView& view, PixelState* s, int32_t n,
                               const float* gain, const GlowPlaces* places, GlowSpanColour* keep, bool blue,
                               const SignalNoiseChewTerms* chew) {
  GlowSpanReads<1> delayed;
  const float* cr = ChromaDelayReads(ctx, view, s, n, delayed, blue);
  const float* cg = cr ? delayed.g : nullptr;
  const float* cb = cr ? delayed.b : nullptr;
  const float d = GlowSpreadAmount(ctx);
  SpreadWiresGain after{d, nullptr, nullptr, nullptr, TieWiresOn(ctx) ? &ctx : nullptr, gain};
  const float k = SignalNoiseAmount8(ctx);
  if (!(d > 0.0001f)) {
    CombNoiseSpreadLanes(ctx, s, n, cr, cg, cb, ctx.wireSeed, k, kSignalNoiseHashes8, nullptr, after, places, keep,
                         chew);
    return;
  }
  alignas(64) float lumaHash[kPixelSpanWidth];
  GlowSpanReads<kGlowSpreadTaps> reads;
  ReadGlowSpreadTaps<Kernel8>(ctx, view, s, n, d, nullptr, lumaHash, reads, blue);
  after.r = reads.r, after.g = reads.g, after.b = reads.b;
  CombNoiseSpreadLanes(ctx, s, n, cr, cg, cb, ctx.wireSeed, k, kSignalNoiseHashes8, lumaHash, after, places, keep,
                       chew);
}
#endif

}  // namespace

void StageNoiseGlowSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
#if KOVA_HAVE_HWY
  // The span's reads share one prepared view; without one (or should the
  // pixels differ) each pixel reads on its own.
  if (const SamplerView* view = SpanSourceView8(ctx, s, n)) {
    alignas(64) float gain[kPixelSpanWidth], e[kPixelSpanWidth];
    bool driftOn = false;
    TimeTermsOverSpan(ctx, s, n, gain, e, driftOn);
    // The glow's light, the curvature shading, the warm-up hue drift and the
    // voltage ripple in the second pass of lanes.
    const float k = CurvatureShadingStrength(ctx);
    const float* drift = driftOn ? e : nullptr;
    const KOVARenderContext* ripple = VoltageRippleColourOn(ctx) ? &ctx : nullptr;
    const bool shade = drift || CurvatureShadingOn(k) || ripple;
    const float g = GlowAmount(ctx);
    const bool glow = g > 0.001f;
    // The sync chew's terms (where it is on) drawn pixel by pixel for the
    // noise in lanes.
    ChewSpanTerms chewTerms;
    SignalNoiseChewTerms chewArrays{};
    const SignalNoiseChewTerms* chew = nullptr;
    if (SignalNoiseChewOn(ctx)) {
      ChewTermsOverSpan(ctx, s, n, SignalNoiseAmount8(ctx), chewTerms);
      chewArrays = chewTerms.Terms();
      chew = &chewArrays;
    }
    // The span's pixels under the blue screen looked for once for all the
    // group's reads. The first pass's colour handed to the second in lanes;
    // the glow's places made in the first pass.
    const bool blue = SpanUnderBlueScreen(s, n);
    GlowSpanColour kept;
    if (glow) {
      GlowSpanPlacing<kGlowTaps> placing(ctx, s, n);
      SignalSpreadLanesOverSpan(ctx, *view, s, n, gain, &placing.places, &kept, blue, chew);
      GlowLightFromPlaces<Kernel8>(ctx, *view, s, n, g, placing, k, drift, ripple, &kept, blue);
      return;
    }
    SignalSpreadLanesOverSpan(ctx, *view, s, n, gain, nullptr, shade ? &kept : nullptr, blue, chew);
    if (shade) GlowShadeLanes(s, n, nullptr, k, drift, ripple, &kept);
    return;
  }
#endif
  for (int32_t p = 0; p < n; ++p) StageNoiseGlow(ctx, s[p]);
}

}  // namespace kova

// The 8-bit kernel's noise and glow group over a span of a row: each stage of
// the group runs over all the span's pixels before the next starts (a pixel's
// stages only ever read its own state), the values the settings alone decide are
// taken once for the span, the source reads of the glow spread and the glow
// are gathered for the whole span and read a vector of positions at a time, and
// the colour's sines and powers (comb, curvature shading, warm-up drift) are
// the budgeted maths over the span's arrays.
// Every pixel ends exactly as StageNoiseGlow leaves it.
#include <cstddef>
#include <cstdint>

#include "engine/kernels/KernelTraits.h"
#include "engine/kernels/PixelSpans.h"
#include "engine/kernels/PixelStages8.h"
#include "engine/kernels/SpanSourceReads8.h"
#include "engine/lanes/VectorMathArrays.h"
#include "engine/stages/NoiseGlow.h"

namespace kova {

namespace {

#if KOVA_HAVE_HWY
// The widest read of the group: the glow's taps for a whole span.
constexpr int32_t kNoiseGlowSpanReads = kPixelSpanWidth * kGlowTaps;

// The source reads of a span's pixels, channel by channel: read k of the span
// in a[k], r[k], g[k], b[k].
struct SpanReads8 {
  alignas(64) float a[kNoiseGlowSpanReads], r[kNoiseGlowSpanReads], g[kNoiseGlowSpanReads], b[kNoiseGlowSpanReads];
};

// The positions of a span's reads: read k at (x[k], y[k]).
struct SpanPlaces8 {
  alignas(64) float x[kNoiseGlowSpanReads];
  alignas(64) float y[kNoiseGlowSpanReads];
};

// Reads first .. first + count - 1 of a span as one pixel's taps: tap i is read
// first + i, the source sample as it is.
struct SourceTaps8 {
  const SpanReads8& reads;
  size_t first;
  WorkPixel operator[](size_t i) const {
    const size_t k = first + i;
    return WorkPixel{reads.a[k], reads.r[k], reads.g[k], reads.b[k]};
  }
};

// The same taps as the pixel's signal carries them under its blue screen.
struct CoveredTaps8 {
  SourceTaps8 source;
  const PixelState& s;
  WorkPixel operator[](size_t i) const { return UnderBlueScreen(s, source[i]); }
};

// use(p, taps) for each of the span's n pixels, taps[i] the signal (SampleSignal's
// value) at the pixel's read i of `taps`, read i of pixel p at (at.x[p × taps + i],
// at.y[p × taps + i]): the source through the pixels' shared view, a vector of
// positions at a time.
template <typename Use>
void ReadSpanSignal8(const SamplerView& view, const PixelState* s, int32_t n, int32_t taps, const SpanPlaces8& at,
                     Use use) {
  SpanReads8 reads;
  ReadViewUnits8(view, at.x, at.y, size_t(n) * size_t(taps), reads.a, reads.r, reads.g, reads.b);
  for (int32_t p = 0; p < n; ++p) {
    const SourceTaps8 source{reads, size_t(p) * size_t(taps)};
    if (s[p].blueWeight > 0.0f) {
      use(p, CoveredTaps8{source, s[p]});
    } else {
      use(p, source);
    }
  }
}

// The glow spread over the span (d: GlowSpreadAmount, above its threshold).
void GlowSpreadOverSpan(const KOVARenderContext& ctx, const SamplerView& view, PixelState* s, int32_t n, float d) {
  SpanPlaces8 at;
  int32_t p = 0;
  do {  // a span has at least one pixel
    GlowSpreadTapPositions<Kernel8>(ctx, s[p], d, at.x + p * kGlowSpreadTaps, at.y + p * kGlowSpreadTaps);
  } while (++p < n);
  ReadSpanSignal8(view, s, n, kGlowSpreadTaps, at,
                  [&](int32_t i, const auto& taps) { GlowSpreadFromTaps(s[i], d, taps); });
}

// The glow over the span (g: GlowAmount, above its threshold).
void GlowOverSpan(const KOVARenderContext& ctx, const SamplerView& view, PixelState* s, int32_t n, float g) {
  const float scale = GlowRadiusScale(ctx);
  float radius[kPixelSpanWidth];
  SpanPlaces8 at;
  int32_t p = 0;
  do {  // a span has at least one pixel
    radius[p] = GlowRadius(ctx, s[p], scale);
    GlowTapPositions(s[p], radius[p], at.x + p * kGlowTaps, at.y + p * kGlowTaps);
  } while (++p < n);
  ReadSpanSignal8(view, s, n, kGlowTaps, at, [&](int32_t i, const auto& taps) {
    const WorkPixel gc = GlowColourFromTaps(taps);
    AddGlowLight<Kernel8>(ctx, s[i], radius[i], gc.r, gc.g, gc.b, g);
  });
}

// The chroma delay and comb over the span, the subcarrier's sines taken in lanes.
void ChromaDelayCombOverSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  float phase[kPixelSpanWidth], sine[kPixelSpanWidth];
  for (int32_t p = 0; p < n; ++p) phase[p] = ChromaCombPhase(ctx, s[p]);
  VectorMathOver(VectorMathOp::kSin, phase, nullptr, size_t(n), sine);
  for (int32_t p = 0; p < n; ++p) ApplyChromaDelayCombWith<Kernel8>(ctx, s[p], sine[p]);
}

// The curvature shading over the span, its powers taken in lanes.
void CurvatureShadingOverSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  const float k = CurvatureShadingStrength(ctx);
  if (!CurvatureShadingOn(k)) return;
  float base[kPixelSpanWidth], exponent[kPixelSpanWidth], power[kPixelSpanWidth];
  for (int32_t p = 0; p < n; ++p) {
    base[p] = CurvatureShadingBase(s[p]);
    exponent[p] = kCurvatureShadingPower;
  }
  VectorMathOver(VectorMathOp::kPow, base, exponent, size_t(n), power);
  for (int32_t p = 0; p < n; ++p) ApplyCurvatureShadingWith(s[p], k, power[p]);
}

// The warm-up hue drift over the span: the drift's sines and the rotation's
// sines and cosines in lanes, for every pixel (cheaper than sorting out the
// few the drift leaves alone), applied where it is on.
void WarmupHueDriftOverSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  float e[kPixelSpanWidth], phase[kPixelSpanWidth], a[kPixelSpanWidth], sinA[kPixelSpanWidth],
      cosA[kPixelSpanWidth];
  bool any = false;
  for (int32_t p = 0; p < n; ++p) {
    e[p] = WarmupHueDriftSize(ctx, s[p]);
    any = any || WarmupHueDriftOn(e[p]);
    phase[p] = WarmupHueDriftPhase(s[p]);
  }
  if (!any) return;
  VectorMathOver(VectorMathOp::kSin, phase, nullptr, size_t(n), a);
  for (int32_t p = 0; p < n; ++p) a[p] = a[p] * e[p];
  VectorMathOver(VectorMathOp::kSinCos, a, nullptr, size_t(n), sinA, cosA);
  for (int32_t p = 0; p < n; ++p)
    if (WarmupHueDriftOn(e[p])) WarmupHueDriftFrom(s[p], sinA[p], cosA[p]);
}
#endif

}  // namespace

void StageNoiseGlowSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
#if KOVA_HAVE_HWY
  // The span's reads share one prepared view; without one (or should the
  // pixels differ) each pixel reads on its own.
  if (const SamplerView* view = SpanSourceView8(ctx, s, n)) {
    ChromaDelayCombOverSpan(ctx, s, n);
    const float noise = SignalNoiseAmount8(ctx);
    for (int32_t p = 0; p < n; ++p) AddSignalNoise<Kernel8>(ctx, s[p], noise, kSignalNoiseHashes8);
    const float d = GlowSpreadAmount(ctx);
    if (d > 0.0001f) GlowSpreadOverSpan(ctx, *view, s, n, d);
    for (int32_t p = 0; p < n; ++p) ApplyTieWires(ctx, s[p]);
    // The gain reads only the frame's times: taken once while they stay the same.
    float gain = RefreshFlickerGainFactor<Kernel8>(ctx, s[0], /*withShutterFlicker=*/true);
    for (int32_t p = 0; p < n; ++p) {
      if (p > 0 && !SameRefreshFlickerGainTimes(s[p], s[p - 1]))
        gain = RefreshFlickerGainFactor<Kernel8>(ctx, s[p], /*withShutterFlicker=*/true);
      ScaleByRefreshFlickerGain(s[p], gain);
    }
    const float g = GlowAmount(ctx);
    if (g > 0.001f) GlowOverSpan(ctx, *view, s, n, g);
    CurvatureShadingOverSpan(ctx, s, n);
    WarmupHueDriftOverSpan(ctx, s, n);
    for (int32_t p = 0; p < n; ++p) ApplyVoltageRippleColour(ctx, s[p]);
    return;
  }
#endif
  for (int32_t p = 0; p < n; ++p) StageNoiseGlow(ctx, s[p]);
}

}  // namespace kova

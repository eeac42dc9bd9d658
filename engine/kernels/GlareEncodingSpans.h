// Span forms of the colour-path steps whose maths the budgeted functions take
// in lanes (VectorMathOver, engine/lanes/VectorMathArrays.h), shared by the 8-bit and
// 16-bit kernels' stage tables: each leaves every state s[0 .. n - 1] exactly
// as the step's one-pixel form does (n at most kPixelSpanWidth).
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "engine/frame/FrameConstants.h"
#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/kernels/LineSpanMemo.h"
#include "engine/kernels/PixelSpans.h"
#include "engine/kernels/PixelState.h"
#include "engine/kernels/TubePhysicsSpan.h"
#include "engine/lanes/GlareEncodingLanes.h"
#if KOVA_HAVE_HWY
#include "engine/lanes/ColourTemperatureLanes.h"
#endif
#include "engine/lanes/VectorMathArrays.h"
#include "engine/stages/CameraExposure.h"
#include "engine/stages/ColourEncoding.h"
#include "engine/stages/ColourTemperature.h"
#include "engine/stages/EdgeHueTwist.h"
#include "engine/stages/FlickerAmounts.h"
#include "engine/stages/Gammas.h"
#include "engine/stages/GrainToGamma.h"
#include "engine/stages/GlassGlare.h"
#include "engine/stages/HighlightRolloff.h"
#include "engine/stages/ScanlineProfile.h"

namespace kova {

// The colours of the span's pixels s[0 .. n - 1] into r, g and b, the rest of
// the span's width 0; and back from them.
inline void TakeSpanColours(const PixelState* s, int32_t n, float* r, float* g, float* b) {
  for (int32_t i = 0; i < n; ++i) {
    r[i] = s[i].R;
    g[i] = s[i].G;
    b[i] = s[i].B;
  }
  for (int32_t i = n; i < kPixelSpanWidth; ++i) r[i] = g[i] = b[i] = 0.0f;
}
inline void PutSpanColours(PixelState* s, int32_t n, const float* r, const float* g, const float* b) {
  for (int32_t i = 0; i < n; ++i) {
    s[i].R = r[i];
    s[i].G = g[i];
    s[i].B = b[i];
  }
}

// Pow(base[i], power) for i < n into out (VectorMathOver reads the exponents
// 0 .. n − 1 alone: the rest is left unset).
inline void SpanPowers(const float* base, float power, int32_t n, float* out) {
  float exponent[3 * kPixelSpanWidth];
  for (int32_t i = 0; i < n; ++i) exponent[i] = power;
  VectorMathOver(VectorMathOp::kPow, base, exponent, size_t(n), out);
}

// Each pixel's DotCrawlWave at its own time t into waves 0 .. n − 1 (the
// phases past n are left unset: VectorMathOver reads 0 .. n − 1 alone).
inline void DotCrawlWavesOverSpan(const KOVARenderContext& ctx, const PixelState* s, int32_t n, float* waves) {
  float phase[kPixelSpanWidth];
  const DotCrawlMotion m = DotCrawlMotionOf(ctx);
  for (int32_t i = 0; i < n; ++i) phase[i] = DotCrawlPhaseOf(m, s[i].px, s[i].py, s[i].t);
  VectorMathOver(VectorMathOp::kSin, phase, nullptr, size_t(n), waves);
}

// The Rec. 601 lumas r and l of pixel i's signal at (fx + 1, fy) and
// (fx − 1, fy): from rightY and leftY where given (read by the caller with its
// other reads), else read here.
template <typename K>
inline void EncodeSideLumasAt(const KOVARenderContext& ctx, const PixelState* s, int32_t i, const float* rightY,
                              const float* leftY, float& r, float& l) {
  if (rightY) {
    r = rightY[i];
    l = leftY[i];
    return;
  }
  const WorkPixel wr = SampleSignal<K>(ctx, s[i], s[i].fx + 1.0f, s[i].fy);
  const WorkPixel wl = SampleSignal<K>(ctx, s[i], s[i].fx - 1.0f, s[i].fy);
  r = L601(wr.r, wr.g, wr.b);
  l = L601(wl.r, wl.g, wl.b);
}

// 0 in x[from .. kPixelSpanWidth − 1].
inline void ZeroSpanFrom(float* x, int32_t from) {
  for (int32_t i = from; i < kPixelSpanWidth; ++i) x[i] = 0.0f;
}

// RfChromaNoise<K> of every pixel into rf, the hashes in lanes.
template <typename K>
inline void RfChromaNoisesOverSpan(const KOVARenderContext& ctx, const PixelState* s, int32_t n, float* rf) {
#if KOVA_HAVE_HWY
  alignas(64) int32_t px[kPixelSpanWidth], py[kPixelSpanWidth];
  alignas(64) float t[kPixelSpanWidth];
  for (int32_t i = 0; i < kPixelSpanWidth; ++i) {  // the lanes past the span: 0
    const bool in = i < n;
    px[i] = in ? s[i].px : 0;
    py[i] = in ? s[i].py : 0;
    t[i] = in ? s[i].t : 0.0f;
  }
  RfChromaNoisesLanes(K::HashSeed(ctx), RfChromaNoiseStrength(ctx), px, py, t, rf, size_t(n));
#else
  for (int32_t i = 0; i < n; ++i) rf[i] = RfChromaNoise<K>(ctx, s[i].px, s[i].py, s[i].t);
#endif
}

// Everything of span but its colours for the encoding e of every pixel (any
// mode but SECAM): the dot crawl waves, the side lumas (EncodeSideLumasAt),
// the RF chroma noise and the odd rows; the lanes past n 0.
template <typename K>
inline void EncodeDecodeInputsOverSpan(const KOVARenderContext& ctx, const PixelState* s, int32_t n,
                                       const EncodeDecodeTerms& e, const float* rightY, const float* leftY,
                                       EncodeDecodeSpan& span) {
  // The encoding's lanes read whole vectors of every input, past n too: each
  // input is 0 first where its step below does not write it (from n where the
  // step writes pixels 0 .. n − 1, from 0 where the step is off), so that
  // every entry is written before it is read without zeroing a span's width
  // that the steps then write over.
  const bool sides = e.dotCrawl && e.edgeFactor;
  ZeroSpanFrom(span.wave, e.dotCrawl ? n : 0);
  ZeroSpanFrom(span.rightY, sides ? n : 0);
  ZeroSpanFrom(span.leftY, sides ? n : 0);
  ZeroSpanFrom(span.rf, e.rf ? n : 0);
  ZeroSpanFrom(span.odd, n);
  if (e.dotCrawl) DotCrawlWavesOverSpan(ctx, s, n, span.wave);
  if (sides)
    for (int32_t i = 0; i < n; ++i) EncodeSideLumasAt<K>(ctx, s, i, rightY, leftY, span.rightY[i], span.leftY[i]);
  if (e.rf) RfChromaNoisesOverSpan<K>(ctx, s, n, span.rf);
  for (int32_t i = 0; i < n; ++i) span.odd[i] = (s[i].py & 1) != 0 ? 1.0f : 0.0f;
}

// EncodeDecodeColour<K>(ctx, s[i], s[i].t, o) on every pixel, the arithmetic in
// lanes (SECAM pixel by pixel). rightY and leftY, where given, hold the Rec.
// 601 lumas of each pixel's signal at (fx + 1, fy) and (fx − 1, fy) for the dot
// crawl's edge factor (read by the caller with its other reads); else the
// pixels read them one by one.
template <typename K>
inline void EncodeDecodeColourOverSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n, DotCrawlOptions o,
                                       const float* rightY = nullptr, const float* leftY = nullptr) {
  const EncodeDecodeTerms e = PrepareEncodeDecode(ctx, o);
  if (e.conn == 4) return;
  EncodeDecodeSpan span;
  if (e.refreshRate == 3) {
    for (int32_t i = 0; i < kPixelSpanWidth; ++i) span.wave[i] = 0.0f;
    if (e.dotCrawl) DotCrawlWavesOverSpan(ctx, s, n, span.wave);
    for (int32_t i = 0; i < n; ++i)
      EncodeDecodeColourWithLumas<K>(ctx, s[i], s[i].t, o, [&] { return span.wave[i]; },
                                     [&](float& r, float& l) { EncodeSideLumasAt<K>(ctx, s, i, rightY, leftY, r, l); });
    return;
  }
  EncodeDecodeInputsOverSpan<K>(ctx, s, n, e, rightY, leftY, span);
  TakeSpanColours(s, n, span.r, span.g, span.b);
  EncodeDecodeOver(e, span, size_t(n));
  PutSpanColours(s, n, span.r, span.g, span.b);
}

// ApplyScanlineProfile(ctx, s[i], row(s[i]), options(s[i])) on every pixel,
// the profile's arithmetic in lanes.
template <typename Row, typename Options>
inline void ScanlineProfileOverSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n, Row row,
                                    Options options) {
  for (int32_t i = 0; i < n; ++i) s[i].lineGain = 1.0f;
  if (!ScanlinesOn(ctx)) return;
  alignas(64) float rows[kPixelSpanWidth] = {}, r[kPixelSpanWidth], g[kPixelSpanWidth], b[kPixelSpanWidth],
                    half[kPixelSpanWidth] = {}, factor[kPixelSpanWidth];
  TakeSpanColours(s, n, r, g, b);
  for (int32_t i = 0; i < n; ++i) {
    rows[i] = row(s[i]);
    half[i] = options(s[i]).halfLine;
  }
  ScanlineProfileFactorsOver(PrepareScanlineProfile(ctx), rows, r, g, b, half, size_t(n), factor);
  for (int32_t i = 0; i < n; ++i) ApplyScanlineFactor(s[i], factor[i], options(s[i]));
}

// ApplyColourTemperature on every pixel: all of it in lanes where they are
// built in, else the drift's sines over the span's arrays.
inline void ColourTemperatureOverSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
#if KOVA_HAVE_HWY
  ColourTemperatureLanes(ctx, s, n);
#else
  float a[3 * kPixelSpanWidth] = {}, out[3 * kPixelSpanWidth];
  for (int32_t i = 0; i < n; ++i) ColourDriftPhases(s[i], a + 3 * i);
  VectorMathOver(VectorMathOp::kSin, a, nullptr, size_t(3 * n), out);
  for (int32_t i = 0; i < n; ++i) ApplyColourTemperatureWith(ctx, s[i], out + 3 * i);
#endif
}

// ApplyGlassGlare(ctx, s[i], g[i], options(s[i])) on every pixel (whether the
// refresh flicker acts is the same for every pixel of a kernel), with
// edgeHueTwist then ApplyEdgeHueTwist(ctx, s[i], g[i]): the breathing's sines,
// the hotspot, the glare's arithmetic and the twist in lanes, the refresh
// flicker taken again only where a pixel's field rate or time changes.
template <typename Options>
inline void GlassGlareOverSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n, const float* g,
                               Options options, bool edgeHueTwist = false) {
  GlassGlareSpan span;
  span.twist = edgeHueTwist;
  span.twistStrength = EdgeHueTwistStrength(ctx);
  alignas(64) float r[kPixelSpanWidth], gg[kPixelSpanWidth], b[kPixelSpanWidth];
  const bool flicker = options(s[0]).refreshFlicker;
  LineSpanMemo<2, float> refresh;
  for (int32_t i = 0; i < n; ++i) {
    const GlassGlareOptions o = options(s[i]);
    r[i] = s[i].R;
    gg[i] = s[i].G;
    b[i] = s[i].B;
    span.time[i] = o.time;
    span.fl[i] = flicker ? refresh.Get({InputBits(s[i].fieldRate), InputBits(o.time)}, [&] {
      return RefreshFlickerSine(ctx.preparedConstants, s[i].fieldRate, o.time);
    })
                         : 0.0f;
    span.nx[i] = s[i].nx;
    span.ny[i] = s[i].ny;
    span.contrast[i] = g[i];
    span.tubeY[i] = s[i].tubeY;
  }
  for (int32_t i = n; i < kPixelSpanWidth; ++i)
    r[i] = gg[i] = b[i] = span.time[i] = span.fl[i] = span.nx[i] = span.ny[i] = span.contrast[i] = span.tubeY[i] =
        0.0f;
  GlassGlareOver(span, GlassGlareSoftness(ctx), flicker, r, gg, b, size_t(n));
  PutSpanColours(s, n, r, gg, b);
}

// The noise flicker of a pixel of a span (taken again only where its tBase
// or field rate changes bits from the memo's) and its RF pattern amount rf.
inline void FlickerAmountsInSpan(const KOVARenderContext& ctx, PixelState& p, float rf,
                                 LineSpanMemo<2, float>& flicker) {
  p.noiseFlicker =
      flicker.Get({InputBits(p.tBase), InputBits(p.fieldRate)}, [&] { return NoiseFlickerAmount(ctx, p); });
  p.rfPattern = rf;
}

// The noise flicker and the RF pattern amounts of every pixel.
inline void FlickerAmountsOverSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  LineSpanMemo<2, float> flicker;
  float rf[kPixelSpanWidth];
  RfPatternAmountsOverSpan(ctx, s, n, rf);
  for (int32_t i = 0; i < n; ++i) FlickerAmountsInSpan(ctx, s[i], rf[i], flicker);
}

// CompressHighlights and DesaturateHighlights on every pixel, in lanes.
inline void HighlightRolloffOverSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  alignas(64) float r[kPixelSpanWidth], g[kPixelSpanWidth], b[kPixelSpanWidth];
  TakeSpanColours(s, n, r, g, b);
  HighlightRolloffOver(HighlightRolloffK(ctx), r, g, b, size_t(n));
  PutSpanColours(s, n, r, g, b);
}

// No step of a caller's own on the pixels.
struct NoSpanPixelStep {
  void operator()(PixelState&, int32_t) const {}
};

// ApplyGrainPhysicsExposureGammas<K> on every pixel, with rolloff the
// highlight roll-off before it (CompressHighlights and DesaturateHighlights):
// the arithmetic and the hashes in lanes (the tube physics before the dynamic
// gamma, which read the source, with their reads gathered where they run).
// each(s[i], i) runs on every pixel as its inputs are taken, first: a step of
// the caller's that neither reads nor writes what these steps do rides the
// same pass over the states.
template <typename K, typename Each = NoSpanPixelStep>
inline void GrainPhysicsExposureGammasOverSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n,
                                               bool rolloff = false, Each each = {}) {
  GrainToGammaSteps steps{};
  GrainToGammaSpan span;
  steps.grain = !TubePhysicsBeforeGammaRuns(ctx);
  span.rolloffK = HighlightRolloffK(ctx);
  span.rolloff = rolloff;
  span.grainSeed = K::HashSeed(ctx);
  span.cameraSeed = ctx.wireSeed;
  for (int32_t i = 0; i < n; ++i) {
    each(s[i], i);
    span.r[i] = s[i].R;
    span.g[i] = s[i].G;
    span.b[i] = s[i].B;
    span.t[i] = s[i].t;
    span.px[i] = s[i].px;
    span.py[i] = s[i].py;
  }
  for (int32_t i = n; i < kPixelSpanWidth; ++i) {
    span.r[i] = span.g[i] = span.b[i] = span.t[i] = 0.0f;
    span.px[i] = span.py[i] = 0;
  }
  if (!steps.grain) {
    // The roll-off and the film grain in lanes, the tube physics over the
    // span, then the rest without either.
    GrainToGammaSteps grain{};
    grain.grain = grain.grainOnly = true;
    GrainToGammaOver(grain, span, size_t(n));
    PutSpanColours(s, n, span.r, span.g, span.b);
    span.rolloff = false;
    TubePhysicsBeforeGammaOverSpan<K>(ctx, s, n);
    TakeSpanColours(s, n, span.r, span.g, span.b);
  }
  steps.dynamic = TubeDynamicGammaRuns(ctx, {}, steps.dynamicPower);
  steps.channelSag = float(ctx.channelSag);
  steps.camera = PrepareCameraExposure(ctx);
  steps.gamma = GammaExponent(ctx);
  GrainToGammaOver(steps, span, size_t(n));
  PutSpanColours(s, n, span.r, span.g, span.b);
}

}  // namespace kova

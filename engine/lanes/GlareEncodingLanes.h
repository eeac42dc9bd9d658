// The encoding group's colour steps over the pixels of a span, a lane per
// pixel: the same operations in the same order as the one-float forms
// (ScanlineProfileFactorOf and TubePowerEffectsOf over GlareEncodingScalarLane),
// with the budgeted maths' lane form. Every array holds kPixelSpanWidth
// values; the lanes past n are worked out from whatever the arrays hold there
// and stored too.
#pragma once
#include <cstddef>

#include "engine/kernels/PixelSpans.h"
#include "engine/stages/CameraExposure.h"
#include "engine/stages/ColourEncoding.h"
#include "engine/stages/GlassGlareFormulas.h"
#include "engine/stages/LineBlend.h"
#include "engine/stages/ScanlineProfile.h"
#include "engine/stages/TubePowerEffects.h"

namespace kova {

// The 8-bit encoding group's colour steps after the decode, over a span's
// pixels: the chroma turn by (ca, sa) with the clamp (RotatePixelChromaBy),
// the tube power faults at row of rows, the scanline profile at row when the
// scanlines are on (lineGain the profile factor, else 1), and the edge relief
// with the source gradient grad (ApplyEdgeRelief). Every array holds
// kPixelSpanWidth values.
struct EncodingColourSpan {
  alignas(64) float ca[kPixelSpanWidth], sa[kPixelSpanWidth], row[kPixelSpanWidth], grad[kPixelSpanWidth];
  alignas(64) float r[kPixelSpanWidth], g[kPixelSpanWidth], b[kPixelSpanWidth], lineGain[kPixelSpanWidth];
};

// The 8-bit scan modulation's vertical bleed with the signal above (up) and
// below (dn) each pixel, then its chroma turn by (ca, sa), over a span's
// pixels (VerticalBleed's formula, then RotatePixelChromaBy). Every array
// holds kPixelSpanWidth values.
struct BleedTurnSpan {
  alignas(64) float upR[kPixelSpanWidth], upG[kPixelSpanWidth], upB[kPixelSpanWidth];
  alignas(64) float dnR[kPixelSpanWidth], dnG[kPixelSpanWidth], dnB[kPixelSpanWidth];
  alignas(64) float ca[kPixelSpanWidth], sa[kPixelSpanWidth];
  alignas(64) float r[kPixelSpanWidth], g[kPixelSpanWidth], b[kPixelSpanWidth];
};

// The colour encoding (EncodeDecodeOf) of a span's pixels on any mode but
// SECAM: each pixel's colour, dot crawl wave, the lumas of the signal to its
// right and left, RF chroma noise amount, and 1 on odd rows (else 0). Every
// array holds kPixelSpanWidth values.
struct EncodeDecodeSpan {
  alignas(64) float r[kPixelSpanWidth], g[kPixelSpanWidth], b[kPixelSpanWidth];
  alignas(64) float wave[kPixelSpanWidth], rightY[kPixelSpanWidth], leftY[kPixelSpanWidth];
  alignas(64) float rf[kPixelSpanWidth], odd[kPixelSpanWidth];
};

// The colour path's tail over a span's pixels, from the film grain on (or
// from the dynamic gamma on, without grain): the grain with its hashes g1, g2,
// the dynamic gamma's power (when dynamic), the channel sag and clamp, the
// camera with its noise hashes h0..h2, and the gammas' power. Every array
// holds kPixelSpanWidth values.
struct GrainToGammaSpan {
  alignas(64) float r[kPixelSpanWidth], g[kPixelSpanWidth], b[kPixelSpanWidth];
  alignas(64) float g1[kPixelSpanWidth], g2[kPixelSpanWidth];
  alignas(64) float h0[kPixelSpanWidth], h1[kPixelSpanWidth], h2[kPixelSpanWidth];
};

#if KOVA_HAVE_HWY
void GrainToGammaLanes(const GrainToGammaSteps& steps, GrainToGammaSpan& span, size_t n);
void EncodeDecodeLanes(const EncodeDecodeTerms& e, EncodeDecodeSpan& span, size_t n);
void BleedTurnLanes(float gain, BleedTurnSpan& span, size_t n);
void EncodingColourStepsLanes(const TubePowerTerms& p, float rows, const ScanlineProfileConsts* profile,
                              EncodingColourSpan& span, size_t n);
void ChromaTurnLanes(const float* ca, const float* sa, float* r, float* g, float* b, size_t n);
void ScanlineProfileFactorsLanes(const ScanlineProfileConsts& k, const float* row, const float* r, const float* g,
                                 const float* b, const float* halfLine, size_t n, float* factor);
void TubePowerEffectsLanes(const TubePowerTerms& p, float rows, const float* row, float* r, float* g, float* b,
                           size_t n);
void GlassGlareLanes(float a, bool flicker, const float* fl, const float* nx, const float* ny, const float* wave,
                     const float* contrast, float* r, float* g, float* b, size_t n);
void HighlightRolloffLanes(float k, float* r, float* g, float* b, size_t n);
#endif

// factor[i] = ScanlineProfileFactorOf(k, row[i], r[i], g[i], b[i], halfLine[i]), i < n.
inline void ScanlineProfileFactorsOver(const ScanlineProfileConsts& k, const float* row, const float* r,
                                       const float* g, const float* b, const float* halfLine, size_t n,
                                       float* factor) {
#if KOVA_HAVE_HWY
  ScanlineProfileFactorsLanes(k, row, r, g, b, halfLine, n, factor);
#else
  for (size_t i = 0; i < n; ++i)
    factor[i] = ScanlineProfileFactorOf<GlareEncodingScalarLane>(k, row[i], r[i], g[i], b[i], halfLine[i]);
#endif
}

// The tube power faults on (r, g, b)[i] at row[i] of rows, with the colour's
// Rec. 709 luma before them, i < n (ApplyTubePowerEffectsWith on each).
inline void TubePowerEffectsOver(const TubePowerTerms& p, float rows, const float* row, float* r, float* g, float* b,
                                 size_t n) {
#if KOVA_HAVE_HWY
  TubePowerEffectsLanes(p, rows, row, r, g, b, n);
#else
  for (size_t i = 0; i < n; ++i) ApplyTubePowerEffectsWith(p, row[i], rows, L709(r[i], g[i], b[i]), r + i, g + i, b + i);
#endif
}

// The glass glare on (r, g, b)[i], i < n: the hotspot at (nx, ny)[i] to the
// fifth power, breathing with wave[i], with the edge contrast[i], the mask
// softness a and, with flicker, the refresh flicker fl[i] (ApplyGlassGlareWith
// on each).
inline void GlassGlareOver(float a, bool flicker, const float* fl, const float* nx, const float* ny,
                           const float* wave, const float* contrast, float* r, float* g, float* b, size_t n) {
#if KOVA_HAVE_HWY
  GlassGlareLanes(a, flicker, fl, nx, ny, wave, contrast, r, g, b, n);
#else
  for (size_t i = 0; i < n; ++i)
    GlassGlareAddOf<GlareEncodingScalarLane>(a, flicker, fl[i], wave[i],
                                             vmath::Pow(GlassGlareHotspotBaseOf<GlareEncodingScalarLane>(nx[i], ny[i]), 5.0f),
                                             contrast[i], r[i], g[i], b[i]);
#endif
}

// Both halves of the highlight roll-off on (r, g, b)[i], i < n, with k = beamGain × 0.06.
inline void HighlightRolloffOver(float k, float* r, float* g, float* b, size_t n) {
#if KOVA_HAVE_HWY
  HighlightRolloffLanes(k, r, g, b, n);
#else
  for (size_t i = 0; i < n; ++i) {
    r[i] = CompressHighlightOf<GlareEncodingScalarLane>(k, r[i]);
    g[i] = CompressHighlightOf<GlareEncodingScalarLane>(k, g[i]);
    b[i] = CompressHighlightOf<GlareEncodingScalarLane>(k, b[i]);
    DesaturateHighlightsOf<GlareEncodingScalarLane>(k, r[i], g[i], b[i]);
  }
#endif
}

// The steps of EncodingColourSpan on pixels 0 .. n - 1; profile null with the scanlines off.
inline void EncodingColourStepsOver(const TubePowerTerms& p, float rows, const ScanlineProfileConsts* profile,
                                    EncodingColourSpan& span, size_t n) {
#if KOVA_HAVE_HWY
  EncodingColourStepsLanes(p, rows, profile, span, n);
#else
  for (size_t i = 0; i < n; ++i) {
    PixelState s{};
    s.R = span.r[i], s.G = span.g[i], s.B = span.b[i];
    RotatePixelChromaBy(s, span.ca[i], span.sa[i]);
    ApplyTubePowerEffectsWith(p, span.row[i], rows, L709(s.R, s.G, s.B), &s.R, &s.G, &s.B);
    s.lineGain = profile ? ScanlineProfileFactorOf<GlareEncodingScalarLane>(*profile, span.row[i], s.R, s.G, s.B, 0.0f)
                         : 1.0f;
    ApplyEdgeRelief(s, span.grad[i]);
    span.r[i] = s.R, span.g[i] = s.G, span.b[i] = s.B, span.lineGain[i] = s.lineGain;
  }
#endif
}

// RotatePixelChromaBy(ca[i], sa[i]) on the colours (r, g, b)[i], i < n.
inline void ChromaTurnOver(const float* ca, const float* sa, float* r, float* g, float* b, size_t n) {
#if KOVA_HAVE_HWY
  ChromaTurnLanes(ca, sa, r, g, b, n);
#else
  for (size_t i = 0; i < n; ++i) {
    PixelState s{};
    s.R = r[i], s.G = g[i], s.B = b[i];
    RotatePixelChromaBy(s, ca[i], sa[i]);
    r[i] = s.R, g[i] = s.G, b[i] = s.B;
  }
#endif
}

// The steps of BleedTurnSpan on pixels 0 .. n - 1, gain VerticalBleedGain.
inline void BleedTurnOver(float gain, BleedTurnSpan& span, size_t n) {
#if KOVA_HAVE_HWY
  BleedTurnLanes(gain, span, n);
#else
  for (size_t i = 0; i < n; ++i) {
    PixelState s{};
    s.R = span.r[i], s.G = span.g[i], s.B = span.b[i];
    VerticalBleedOf<GlareEncodingScalarLane>(gain, span.upR[i], span.upG[i], span.upB[i], span.dnR[i], span.dnG[i],
                                             span.dnB[i], s.R, s.G, s.B);
    RotatePixelChromaBy(s, span.ca[i], span.sa[i]);
    span.r[i] = s.R, span.g[i] = s.G, span.b[i] = s.B;
  }
#endif
}

// The encoding of EncodeDecodeSpan on pixels 0 .. n - 1 (not SECAM: its flare
// hashes each pixel).
inline void EncodeDecodeOver(const EncodeDecodeTerms& e, EncodeDecodeSpan& span, size_t n) {
#if KOVA_HAVE_HWY
  EncodeDecodeLanes(e, span, n);
#else
  for (size_t i = 0; i < n; ++i)
    EncodeDecodeOf<GlareEncodingScalarLane>(e, span.wave[i], span.rightY[i], span.leftY[i], span.rf[i],
                                            span.odd[i] > 0.0f, [](float, float) { return 0.0f; }, span.r[i],
                                            span.g[i], span.b[i]);
#endif
}

// The steps of GrainToGammaSpan on pixels 0 .. n - 1.
inline void GrainToGammaOver(const GrainToGammaSteps& steps, GrainToGammaSpan& span, size_t n) {
#if KOVA_HAVE_HWY
  GrainToGammaLanes(steps, span, n);
#else
  for (size_t i = 0; i < n; ++i)
    GrainToGammaOf<GlareEncodingScalarLane>(steps, span.g1[i], span.g2[i], span.h0[i], span.h1[i], span.h2[i],
                                            span.r[i], span.g[i], span.b[i]);
#endif
}

}  // namespace kova

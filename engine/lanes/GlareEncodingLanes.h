// The encoding, scan modulation and glare groups' colour steps over the pixels
// of a span, a lane per pixel: the same operations in the same order as the
// one-float forms (the formulas written once over a lane type in
// engine/stages/*LaneFormulas-inl.h, over GlareEncodingScalarLane), with the
// budgeted maths' lane form. Each span struct holds a span's inputs and
// colours as arrays of kPixelSpanWidth values; the lanes past n are worked out
// from whatever the arrays hold there and stored too. Without Highway the
// steps run one pixel at a time (the same bits).
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/base/FloatToInt.h"
#include "engine/base/HashNoise.h"

#include "engine/kernels/PixelSpans.h"
#include "engine/stages/CameraExposure.h"
#include "engine/stages/ColourEncoding.h"
#include "engine/stages/FilmGrain.h"
#include "engine/stages/GlassGlareFormulas.h"
#include "engine/stages/LineBlend.h"
#include "engine/stages/RfPatternFormulas.h"
#include "engine/stages/ScanlineProfile.h"
#include "engine/stages/TubePowerEffects.h"

namespace kova {

// The 8-bit scan modulation's vertical bleed with the signal above (up) and
// below (dn) each pixel, then its chroma turn by (ca, sa) (VerticalBleed's
// formula, then RotatePixelChromaBy); with switchTurn, the head switch's
// chroma turn by (switchCa, switchSa) before them (RotatePixelChromaBy).
struct BleedTurnSpan {
  alignas(64) float upR[kPixelSpanWidth], upG[kPixelSpanWidth], upB[kPixelSpanWidth];
  alignas(64) float dnR[kPixelSpanWidth], dnG[kPixelSpanWidth], dnB[kPixelSpanWidth];
  alignas(64) float ca[kPixelSpanWidth], sa[kPixelSpanWidth];
  alignas(64) float r[kPixelSpanWidth], g[kPixelSpanWidth], b[kPixelSpanWidth];
  alignas(64) float switchCa[kPixelSpanWidth], switchSa[kPixelSpanWidth];
  bool switchTurn = false;
};

// The head switch's scan modulation of a span's pixels (HeadSwitchArgsOf and
// the rest with the picture height hgt, the band's height bh and the
// strength): each pixel's row fy, tube x and time.
struct HeadSwitchSpan {
  alignas(64) float fy[kPixelSpanWidth], tubeX[kPixelSpanWidth], time[kPixelSpanWidth];
  float hgt = 0.0f, bh = 0.0f, strength = 0.0f;
};

// The RF interference pattern's amounts of a span's pixels (RfPatternPhasesOf
// and RfPatternAmountOf with frequency freq and strength rf): each pixel's
// pattern angle's sine sa and cosine ca, screen position (nx, ny), time tb and
// field rate's factor c.
struct RfPatternSpan {
  alignas(64) float sa[kPixelSpanWidth], ca[kPixelSpanWidth], nx[kPixelSpanWidth], ny[kPixelSpanWidth];
  alignas(64) float tb[kPixelSpanWidth], c[kPixelSpanWidth];
  float freq = 0.0f, rf = 0.0f;
};

// The hum bars of a span's pixels (HumBarPhasesOf and HumBarsGainOf with
// frequency freq, speed and strength a): each pixel's field rate's factor c,
// time tBase and tube height tubeY.
struct HumBarsSpan {
  alignas(64) float c[kPixelSpanWidth], tBase[kPixelSpanWidth], tubeY[kPixelSpanWidth];
  float freq = 0.0f, speed = 0.0f, a = 0.0f;
};

// The colour encoding (EncodeDecodeOf) on any mode but SECAM: each pixel's
// colour, dot crawl wave, the lumas of the signal to its right and left, RF
// chroma noise amount, and 1 on odd rows (else 0).
struct EncodeDecodeSpan {
  alignas(64) float r[kPixelSpanWidth], g[kPixelSpanWidth], b[kPixelSpanWidth];
  alignas(64) float wave[kPixelSpanWidth], rightY[kPixelSpanWidth], leftY[kPixelSpanWidth];
  alignas(64) float rf[kPixelSpanWidth], odd[kPixelSpanWidth];
};

// The 8-bit encoding group's colour steps: the encoding (EncodeDecodeOf) of
// enc where the caller asks for it, then the chroma turn by (ca, sa) with the
// clamp (RotatePixelChromaBy), the tube power faults at row of rows, the
// scanline profile at row when the scanlines are on (lineGain the profile
// factor, else 1), and the edge relief with the source gradient grad
// (ApplyEdgeRelief). The colours are enc's.
struct EncodingColourSpan {
  EncodeDecodeSpan enc;
  alignas(64) float ca[kPixelSpanWidth], sa[kPixelSpanWidth], row[kPixelSpanWidth], grad[kPixelSpanWidth];
  alignas(64) float lineGain[kPixelSpanWidth];
};

// The colour path's tail (GrainToGammaOf), with the highlight roll-off of
// strength rolloffK before it where rolloff is set. The hashes are worked out
// from each pixel's column px, row py and time t: the film grain's (with
// steps.grain) as FilmGrainHashes has them, seeded with grainSeed; the camera
// noise's (with its noise on) as CameraNoiseHashes has them, seeded with
// cameraSeed.
struct GrainToGammaSpan {
  alignas(64) float r[kPixelSpanWidth], g[kPixelSpanWidth], b[kPixelSpanWidth], t[kPixelSpanWidth];
  alignas(64) int32_t px[kPixelSpanWidth], py[kPixelSpanWidth];
  int32_t grainSeed = 0, cameraSeed = 0;
  bool rolloff = false;
  float rolloffK = 0.0f;
};

// The film grain's hashes g1, g2 and the camera noise's h[0..2] of pixel i of
// the span (each asked for only where its step runs), one pixel at a time.
inline void GrainToGammaHashesAt(const GrainToGammaSteps& steps, const GrainToGammaSpan& span, size_t i, float& g1,
                                 float& g2, float h[3]) {
  g1 = g2 = h[0] = h[1] = h[2] = 0.0f;
  const int32_t x = span.px[i], y = span.py[i];
  if (steps.grain) {
    g1 = HashNoiseWithSeed(span.grainSeed, x, y, FilmGrainSlot(span.t[i]));
    g2 = HashNoiseWithSeed(span.grainSeed, TruncToInt32(float(x) * kFilmGrainColumnStretch), FilmGrainRow(y),
                           kFilmGrainStaticSalt);
  }
  if (steps.camera.noise) CameraNoiseHashesWithSeed(span.cameraSeed, x, y, h);
}

// The glass glare's inputs: the screen position (nx, ny) of the hotspot, the
// breathing's time, the refresh flicker fl and the edge contrast; with twist,
// the edge hue twist after it at the tube heights tubeY with twistStrength
// (EdgeHueTwistStrength).
struct GlassGlareSpan {
  alignas(64) float nx[kPixelSpanWidth], ny[kPixelSpanWidth], time[kPixelSpanWidth], fl[kPixelSpanWidth];
  alignas(64) float contrast[kPixelSpanWidth], tubeY[kPixelSpanWidth];
  bool twist = false;
  float twistStrength = 0.0f;
};

#if KOVA_HAVE_HWY
void EncodingColourStepsLanes(const EncodeDecodeTerms* encode, const TubePowerTerms& p, float rows,
                              const ScanlineProfileConsts* profile, EncodingColourSpan& span, size_t n);
void BleedTurnLanes(float gain, BleedTurnSpan& span, size_t n);
void HumBarsLanes(const HumBarsSpan& span, float* lineGain, size_t n);
void RfChromaNoisesLanes(int32_t seed, float a, const int32_t* px, const int32_t* py, const float* t, float* rf,
                         size_t n);
void RfPatternAmountsLanes(const RfPatternSpan& span, float* amounts, size_t n);
void HeadSwitchTurnsLanes(const HeadSwitchSpan& span, float* lineGain, float* turnCos, float* turnSin, size_t n);
void EncodeDecodeLanes(const EncodeDecodeTerms& e, EncodeDecodeSpan& span, size_t n);
void EncodingSidesLanes(const float* r, const float* g, const float* b, float* rightY, float* leftY, float* grad);
void GrainToGammaLanes(const GrainToGammaSteps& steps, GrainToGammaSpan& span, size_t n);
void GlassGlareLanes(const GlassGlareSpan& span, float a, bool flicker, float* r, float* g, float* b, size_t n);
void HighlightRolloffLanes(float k, float* r, float* g, float* b, size_t n);
// ApplyTubePowerEffectsWith(p, row[i], rows, L709 of the colour) on pixels 0 .. n - 1 of the
// arrays (each a whole number of vectors long: kPixelSpanWidth).
void TubePowerEffectsLanes(const TubePowerTerms& p, float rows, const float* row, float* r, float* g, float* b,
                           size_t n);
void ScanlineProfileFactorsLanes(const ScanlineProfileConsts& k, const float* row, const float* r, const float* g,
                                 const float* b, const float* halfLine, size_t n, float* factor);
#endif

// The steps of BleedTurnSpan on pixels 0 .. n - 1, gain VerticalBleedGain.
inline void BleedTurnOver(float gain, BleedTurnSpan& span, size_t n) {
#if KOVA_HAVE_HWY
  BleedTurnLanes(gain, span, n);
#else
  for (size_t i = 0; i < n; ++i) {
    PixelState s{};
    s.R = span.r[i], s.G = span.g[i], s.B = span.b[i];
    if (span.switchTurn) RotatePixelChromaBy(s, span.switchCa[i], span.switchSa[i]);
    VerticalBleedOf<GlareEncodingScalarLane>(gain, span.upR[i], span.upG[i], span.upB[i], span.dnR[i], span.dnG[i],
                                             span.dnB[i], s.R, s.G, s.B);
    RotatePixelChromaBy(s, span.ca[i], span.sa[i]);
    span.r[i] = s.R, span.g[i] = s.G, span.b[i] = s.B;
  }
#endif
}

// The head switch on pixels 0 .. n - 1 of span but the colour's turn: lineGain
// moved, the turn's cosine and sine into turnCos and turnSin.
inline void HeadSwitchTurnsOver(const HeadSwitchSpan& span, float* lineGain, float* turnCos, float* turnSin,
                                size_t n) {
#if KOVA_HAVE_HWY
  HeadSwitchTurnsLanes(span, lineGain, turnCos, turnSin, n);
#else
  for (size_t i = 0; i < n; ++i) {
    float phase, exponent;
    HeadSwitchArgsOf<GlareEncodingScalarLane>(span.hgt, span.bh, span.fy[i], span.tubeX[i], span.time[i], phase,
                                              exponent);
    const float a = HeadSwitchAmountOf<GlareEncodingScalarLane>(span.strength, vmath::Sin(phase), vmath::Exp(exponent));
    vmath::SinCos(HeadSwitchTurnOf<GlareEncodingScalarLane>(a), turnSin[i], turnCos[i]);
    lineGain[i] = HeadSwitchGainOf<GlareEncodingScalarLane>(lineGain[i], a);
  }
#endif
}

#if !KOVA_HAVE_HWY
// Two crossing waves over pixels 0 .. n - 1 one at a time: phases(i, first,
// second) gives pixel i's phases, done(i, firstSine, secondSine) takes their
// sines (the budgeted maths).
template <class Phases, class Done>
inline void OverTwoWavesOneByOne(size_t n, Phases phases, Done done) {
  for (size_t i = 0; i < n; ++i) {
    float first, second;
    phases(i, first, second);
    done(i, vmath::Sin(first), vmath::Sin(second));
  }
}
#endif

// The RF pattern's amounts of pixels 0 .. n - 1 of span into amounts (the
// waves' sines from the budgeted maths).
inline void RfPatternAmountsOver(const RfPatternSpan& span, float* amounts, size_t n) {
#if KOVA_HAVE_HWY
  RfPatternAmountsLanes(span, amounts, n);
#else
  OverTwoWavesOneByOne(
      n,
      [&](size_t i, float& first, float& second) {
        RfPatternPhasesOf<GlareEncodingScalarLane>(span.freq, span.sa[i], span.ca[i], span.nx[i], span.ny[i],
                                                   span.tb[i], first, second);
      },
      [&](size_t i, float s1, float s2) {
        amounts[i] = RfPatternAmountOf<GlareEncodingScalarLane>(span.rf, span.c[i], s1, s2);
      });
#endif
}

// The hum bars on lineGain of pixels 0 .. n - 1 of span.
inline void HumBarsOver(const HumBarsSpan& span, float* lineGain, size_t n) {
#if KOVA_HAVE_HWY
  HumBarsLanes(span, lineGain, n);
#else
  OverTwoWavesOneByOne(
      n,
      [&](size_t i, float& first, float& second) {
        HumBarPhasesOf<GlareEncodingScalarLane>(span.freq, span.speed, span.c[i], span.tBase[i], span.tubeY[i], first,
                                                second);
      },
      [&](size_t i, float s1, float s2) {
        lineGain[i] = HumBarsGainOf<GlareEncodingScalarLane>(span.a, s1, s2, lineGain[i]);
      });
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

// The steps of EncodingColourSpan on pixels 0 .. n - 1, the encoding first
// with encode (any mode but SECAM: its flare hashes each pixel), none without;
// profile null with the scanlines off.
inline void EncodingColourStepsOver(const EncodeDecodeTerms* encode, const TubePowerTerms& p, float rows,
                                    const ScanlineProfileConsts* profile, EncodingColourSpan& span, size_t n) {
#if KOVA_HAVE_HWY
  EncodingColourStepsLanes(encode, p, rows, profile, span, n);
#else
  EncodeDecodeSpan& c = span.enc;
  if (encode) EncodeDecodeOver(*encode, c, n);
  for (size_t i = 0; i < n; ++i) {
    PixelState s{};
    s.R = c.r[i], s.G = c.g[i], s.B = c.b[i];
    RotatePixelChromaBy(s, span.ca[i], span.sa[i]);
    ApplyTubePowerEffectsWith(p, span.row[i], rows, L709(s.R, s.G, s.B), &s.R, &s.G, &s.B);
    s.lineGain = profile ? ScanlineProfileFactorOf<GlareEncodingScalarLane>(*profile, span.row[i], s.R, s.G, s.B, 0.0f)
                         : 1.0f;
    ApplyEdgeRelief(s, span.grad[i]);
    c.r[i] = s.R, c.g[i] = s.G, c.b[i] = s.B, span.lineGain[i] = s.lineGain;
  }
#endif
}

// From the crosses of a span's pixels, r, g and b each four blocks of
// kPixelSpanWidth (the samples to the left, right, above and below of every
// pixel in turn): the Rec. 601 lumas of the right and left samples into rightY
// and leftY and the cross's source gradient (CrossGradientOf) into grad, a
// span's width of each.
inline void EncodingSidesOver(const float* r, const float* g, const float* b, float* rightY, float* leftY,
                              float* grad) {
#if KOVA_HAVE_HWY
  EncodingSidesLanes(r, g, b, rightY, leftY, grad);
#else
  constexpr size_t W = size_t(kPixelSpanWidth);
  for (size_t i = 0; i < W; ++i) {
    const size_t L = i, R = W + i, U = 2 * W + i, D = 3 * W + i;
    rightY[i] = L601(r[R], g[R], b[R]);
    leftY[i] = L601(r[L], g[L], b[L]);
    grad[i] = CrossGradientOf(r[R], r[L], r[D], r[U], g[R], g[L], g[D], g[U], b[R], b[L], b[D], b[U]);
  }
#endif
}

// The steps of GrainToGammaSpan on pixels 0 .. n - 1.
inline void GrainToGammaOver(const GrainToGammaSteps& steps, GrainToGammaSpan& span, size_t n) {
#if KOVA_HAVE_HWY
  GrainToGammaLanes(steps, span, n);
#else
  for (size_t i = 0; i < n; ++i) {
    float g1, g2, h[3];
    GrainToGammaHashesAt(steps, span, i, g1, g2, h);
    if (span.rolloff) {
      span.r[i] = CompressHighlightOf<GlareEncodingScalarLane>(span.rolloffK, span.r[i]);
      span.g[i] = CompressHighlightOf<GlareEncodingScalarLane>(span.rolloffK, span.g[i]);
      span.b[i] = CompressHighlightOf<GlareEncodingScalarLane>(span.rolloffK, span.b[i]);
      DesaturateHighlightsOf<GlareEncodingScalarLane>(span.rolloffK, span.r[i], span.g[i], span.b[i]);
    }
    GrainToGammaOf<GlareEncodingScalarLane>(steps, g1, g2, h[0], h[1], h[2], span.r[i], span.g[i], span.b[i]);
  }
#endif
}

// The glass glare on (r, g, b)[i], i < n: the breathing's sine and the
// hotspot to the fifth power with the mask softness a and, with flicker, the refresh flicker (ApplyGlassGlareWith
// on each).
inline void GlassGlareOver(const GlassGlareSpan& span, float a, bool flicker, float* r, float* g, float* b,
                           size_t n) {
#if KOVA_HAVE_HWY
  GlassGlareLanes(span, a, flicker, r, g, b, n);
#else
  for (size_t i = 0; i < n; ++i) {
    const float base = GlassGlareHotspotBaseOf<GlareEncodingScalarLane>(span.nx[i], span.ny[i]);
    const float wave = vmath::Sin(GlassGlarePhaseOf<GlareEncodingScalarLane>(span.time[i], span.nx[i]));
    GlassGlareAddOf<GlareEncodingScalarLane>(a, flicker, span.fl[i], wave, vmath::Pow(base, 5.0f), span.contrast[i],
                                             r[i], g[i], b[i]);
    float angle, ca, sa;
    if (!span.twist || !EdgeHueTwistAngleOf<GlareEncodingScalarLane>(span.twistStrength, span.tubeY[i],
                                                                      span.contrast[i], r[i], g[i], b[i], angle))
      continue;
    PixelState s{};
    s.R = r[i], s.G = g[i], s.B = b[i];
    ChromaTurn(angle, ca, sa);
    RotatePixelChromaBy(s, ca, sa);
    r[i] = s.R, g[i] = s.G, b[i] = s.B;
  }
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

}  // namespace kova

// Span forms of shared stage formulas, written once over the kernel traits K:
// each runs its formula over all the span's states (a pixel's formula only
// reads its own state), takes the draws and waves that read only the row, a
// band of rows or the time once while their inputs keep the same bits
// (LineSpanMemo), and reads the source through the span's view together (else
// one position at a time). Every state ends as the one-pixel formula leaves it.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/kernels/LineSpanMemo.h"
#include "engine/kernels/PixelSpans.h"
#include "engine/kernels/PixelState.h"
#include "engine/kernels/SpanSourceReads.h"
#include "engine/lanes/BlueScreenSpanLanes.h"
#include "engine/lanes/VectorMathArrays.h"
#if KOVA_HAVE_HWY
#include "engine/lanes/BeamSmearLanes.h"
#include "engine/lanes/HalationLanes.h"
#include "engine/lanes/LineJitterLanes.h"
#include "engine/lanes/NoiseGlowLanes.h"
#endif
#include "engine/stages/Halation.h"
#include "engine/stages/InterferenceBurst.h"
#include "engine/stages/LineBlend.h"
#include "engine/stages/LineGain.h"
#include "engine/stages/NoiseGlow.h"
#include "engine/stages/SmearRfBand.h"
#include "engine/stages/SyncDisturbance.h"

namespace kova {

// The sync disturbances' formulas are small and run once a pixel: each step
// takes its pixel's formula and the draw from the memo in line.
#if defined(__GNUC__)
#define KOVA_ROW_DRAW_IN_LINE inline __attribute__((flatten))
#else
#define KOVA_ROW_DRAW_IN_LINE inline
#endif

// SyncTear<K> on every pixel, the terms the settings decide taken once.
template <typename K>
KOVA_ROW_DRAW_IN_LINE void SyncTearOverSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  if (!SyncTearOn(ctx)) return;
  const SyncTearTerms terms = SyncTearTermsOf(ctx);
  LineSpanMemo<2, SyncTearDraw> draw;
  for (int32_t p = 0; p < n; ++p) {
    SyncTearWith(terms, s[p], [&](int32_t idx, float tb) {
      return draw.Get({InputBits(idx), InputBits(tb)}, [&] { return SyncTearDrawAt<K>(ctx, idx, tb); });
    });
  }
}

// LineJitter<K> (the jitter, then its sync kick) on every pixel, the terms the
// settings decide taken once; with Highway the jitter's arithmetic in lanes
// around its draws, then each pixel's kick, its strike taken once while the
// inputs it reads keep their bits.
template <typename K>
KOVA_ROW_DRAW_IN_LINE void LineJitterOverSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  if (!LineJitterOn(ctx)) return;
  const LineJitterTerms terms = LineJitterTermsOf(ctx);
  const SyncKickTerms kickTerms = SyncKickTermsOf(ctx);
  LineSpanMemo<2, LineJitterDraws> draws;
  LineSpanMemo<1, SyncKickDraws> kick;
#if KOVA_HAVE_HWY
  auto drawsAt = [&](int32_t j, int32_t k) {
    return draws.Get({InputBits(j), InputBits(k)}, [&] { return LineJitterDrawsAt<K>(ctx, j, k); });
  };
  auto kickAt = [&](int32_t k2) {
    return kick.Get({InputBits(k2)}, [&] { return SyncKickDrawsAt<K>(ctx, k2); });
  };
  // The jitter's arithmetic in lanes around its draws, then each pixel's kick.
  // The lanes past the span (up to the vector holding its last pixel) are
  // given zeros, so that every lane the vectors read holds a finite value.
  // (With them, whether all the span's pixels share the first's field rate
  // and tBase, by their bits: the kick's field below.)
  LineJitterSpanValues v;
  bool oneField = true;
  const uint32_t fieldRate0 = n > 0 ? InputBits(s[0].fieldRate) : 0, tBase0 = n > 0 ? InputBits(s[0].tBase) : 0;
  for (int32_t p = 0; p < n; ++p) {
    v.fy[p] = s[p].fy;
    v.tBase[p] = s[p].tBase;
    v.gL[p] = s[p].gL;
    v.wireSeverity[p] = s[p].wireSeverity;
    v.fx[p] = s[p].fx;
    oneField = oneField & (InputBits(s[p].fieldRate) == fieldRate0) & (InputBits(s[p].tBase) == tBase0);
  }
  for (int32_t p = n; p < kPixelSpanWidth; ++p) v.fy[p] = v.tBase[p] = v.gL[p] = v.wireSeverity[p] = v.fx[p] = 0.0f;
  LineJitterSlotsInLanes(terms, v, size_t(n));
  // A band and slot whose bits match the pixel before's take its draws (the
  // integers they truncate to match too).
  LineJitterDraws d{};
  uint32_t jBits = 0, kBits = 0;
  for (int32_t p = 0; p < n; ++p) {
    const uint32_t jb = InputBits(v.jf[p]), kb = InputBits(v.kf[p]);
    if (p == 0 || jb != jBits || kb != kBits) {
      d = drawsAt(TruncFloatToInt32(v.jf[p]), TruncFloatToInt32(v.kf[p]));
      jBits = jb;
      kBits = kb;
    }
    v.h00[p] = d.h00;
    v.h10[p] = d.h10;
    v.h01[p] = d.h01;
    v.h11[p] = d.h11;
    v.glitch[p] = d.glitch;
  }
  for (int32_t p = n; p < kPixelSpanWidth; ++p) v.h00[p] = v.h10[p] = v.h01[p] = v.h11[p] = v.glitch[p] = 0.0f;
  LineJitterMovesInLanes(terms, v, size_t(n));
  for (int32_t p = 0; p < n; ++p) s[p].fx = v.fx[p];
  // A span all of whose pixels share the field of a draw that strikes at no
  // chance is left there.
  if (!(kickTerms.amp > 0.0001f)) return;
  if (n > 0 && oneField && !SyncKickFieldMayStrike(kickAt(SyncKickFieldOf(s[0])))) return;
  LineSpanMemo<4, SyncKickStrike> strike;
  for (int32_t p = 0; p < n; ++p) {
    PixelState& q = s[p];
    const SyncKickStrike& k =
        strike.Get({InputBits(q.gL), InputBits(q.wireSeverity), InputBits(q.fieldRate), InputBits(q.tBase)},
                   [&] { return SyncKickStrikeOf(kickTerms, q, kickAt); });
    if (k.strikes) SyncKickMove(kickTerms, q, k.d);
  }
#else
  for (int32_t p = 0; p < n; ++p) {
    LineJitterWith(terms, s[p], [&](int32_t j, int32_t k) {
      return draws.Get({InputBits(j), InputBits(k)}, [&] { return LineJitterDrawsAt<K>(ctx, j, k); });
    });
    SyncKickWith(kickTerms, s[p], [&](int32_t k2) {
      return kick.Get({InputBits(k2)}, [&] { return SyncKickDrawsAt<K>(ctx, k2); });
    });
  }
#endif
}

// WarpSway on every pixel, the sway taken once while the pixels' t keeps its bits.
inline void WarpSwayOverSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  if (!WarpSwayOn(ctx)) return;
  LineSpanMemo<1, float> sway;
  for (int32_t p = 0; p < n; ++p)
    s[p].fx = s[p].fx + sway.Get({InputBits(s[p].t)}, [&] { return WarpSwayMove(ctx, s[p].t); });
}

// RfSpikes<K> at each pixel's time (the member `time` of its state) on every
// pixel, the chance taken once and a row's draws once while its row and time
// keep their bits.
template <typename K>
inline void RfSpikesOverSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n, float PixelState::*time,
                             RfSpikePush o = {}) {
  const float chance = RfSpikeChance(ctx);
  LineSpanMemo<2, RfSpikeDraws> draws;
  for (int32_t p = 0; p < n; ++p) {
    PixelState& q = s[p];
    const float tq = q.*time;
    RfSpikesWith<K>(ctx, q, chance,
                    draws.Get({InputBits(q.py), InputBits(tq)}, [&] { return RfSpikeDrawsAt<K>(ctx, q.py, tq, chance); }),
                    o);
  }
}

// Dropouts<K> at each pixel's t on every pixel: each struck pixel's lineGain
// (gainOf(p), pixel p's) × the factor, the line's draw and the factor taken
// once while their inputs keep their bits.
template <typename K, typename GainOf>
inline void DropoutsOverSpan(const KOVARenderContext& ctx, const PixelState* s, int32_t n, bool withWireDrop,
                             GainOf gainOf) {
  const float rate = DropoutRate(ctx);
  LineSpanMemo<2, float> draw, factor;
  for (int32_t p = 0; p < n; ++p) {
    const PixelState& q = s[p];
    const float d = draw.Get({InputBits(q.py), InputBits(q.t)}, [&] { return DropoutLineDraw<K>(ctx, q.py, q.t); });
    if (!DropoutStrikesAt(rate, q, d, withWireDrop)) continue;
    float& gain = gainOf(p);
    gain = gain * factor.Get({InputBits(q.fy), InputBits(q.t)}, [&] { return DropoutFactor(ctx, q.fy, q.t); });
  }
}

// SyncNoise<K> on every pixel.
template <typename K>
KOVA_ROW_DRAW_IN_LINE void SyncNoiseOverSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  LineSpanMemo<2, float> shift;
  for (int32_t p = 0; p < n; ++p) {
    PixelState& q = s[p];
    q.fx = q.fx + shift.Get({InputBits(q.py), InputBits(q.pf)}, [&] { return SyncNoiseShift<K>(ctx, q.py, q.pf); });
  }
}

// QualityJitter<K> on one pixel of a span, its line draw taken from the memo
// (for a kernel that runs it in one loop with the steps round it).
template <typename K>
inline void QualityJitterInSpan(const KOVARenderContext& ctx, PixelState& q, LineSpanMemo<2, float>& draw) {
  QualityJitterWith(ctx, q, draw.Get({InputBits(q.py), InputBits(q.t)}, [&] {
    return QualityJitterDraw<K>(ctx, q.py, q.t);
  }));
}

// QualityJitter<K> on every pixel.
template <typename K>
inline void QualityJitterOverSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  LineSpanMemo<2, float> draw;
  for (int32_t p = 0; p < n; ++p) QualityJitterInSpan<K>(ctx, s[p], draw);
}

// ApplyHalation<K> on every pixel, the taps read through view (else one at a time).
template <typename K>
KOVA_ROW_DRAW_IN_LINE void HalationOverSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n,
                                            const SamplerView* view) {
  if (!HalationOn(ctx)) return;
  if (!view) {
    for (int32_t p = 0; p < n; ++p) ApplyHalation<K>(ctx, s[p]);
    return;
  }
  const float r = HalationTapDistance(ctx);
  SpanSourceReads<typename K::Depth, size_t(kPixelSpanWidth) * kHalationTaps> reads;
  for (int32_t p = 0; p < n; ++p) {
    for (int i = 0; i < kHalationTaps; ++i) {
      float x, y;
      HalationTapPosition(s[p], r, i, x, y);
      reads.Add(x, y);
    }
  }
  // The halation reads only its taps' colour: their alpha is not blended.
  reads.ReadColours(*view, 0, reads.Count());
  const float *red = reads.Reds(), *green = reads.Greens(), *blue = reads.Blues();
#if KOVA_HAVE_HWY
  // Where no blue screen shows through, the halation in lanes.
  if (n > 0 && !SpanUnderBlueScreen(s, n)) {
    HalationLanes(HalationTermsOf(ctx), red, green, blue, s, n);
    return;
  }
#endif
  for (int32_t p = 0; p < n; ++p) {
    const size_t first = size_t(p) * kHalationTaps;
    ApplyHalationFromTaps(ctx, s[p], [&](int i) {
      const size_t k = first + size_t(i);
      return UnderBlueScreen(s[p], WorkPixel{0.0f, red[k], green[k], blue[k]});
    });
  }
}

// ApplyInterferenceBurst<K> on every pixel with the chance chanceOf(pixel),
// the frame's draw taken once while tBase keeps its bits.
template <typename K, typename ChanceOf>
KOVA_ROW_DRAW_IN_LINE void InterferenceBurstOverSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n,
                                                     bool rotatePhaseError, ChanceOf chanceOf) {
  LineSpanMemo<1, float> frame;
  for (int32_t p = 0; p < n; ++p) {
    PixelState& q = s[p];
    const float draw = frame.Get({InputBits(q.tBase)}, [&] { return InterferenceBurstFrameDraw<K>(ctx, q.tBase); });
    // The frame bursts when the draw lies below min(1, chance) × 0.15: a draw
    // of 0.15 or more bursts at no chance, which then need not be worked out.
    if (!(draw < 0.15f)) continue;
    ApplyInterferenceBurstWith<K>(ctx, q, chanceOf(q), rotatePhaseError, draw);
  }
}

// ApplyBeamSmear<K> on every pixel, its reads through view (else one at a time).
template <typename K>
KOVA_ROW_DRAW_IN_LINE void BeamSmearOverSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n,
                                             const SamplerView* view) {
  if (!view) {
    for (int32_t p = 0; p < n; ++p) ApplyBeamSmear<K>(ctx, s[p]);
    return;
  }
  // The smear reads only its samples' colour: their alpha is not blended.
  SpanSourceReads<typename K::Depth, kPixelSpanWidth> reads;
  for (int32_t p = 0; p < n; ++p) reads.Add(BeamSmearX(s[p].fx), s[p].fy);
  reads.ReadColours(*view, 0, reads.Count());
  const float *r = reads.Reds(), *g = reads.Greens(), *b = reads.Blues();
#if KOVA_HAVE_HWY
  // Where no blue screen shows through, the mix in lanes.
  if (n > 0 && !SpanUnderBlueScreen(s, n)) {
    BeamSmearLanes(BeamSmearGain(ctx), r, g, b, s, n);
    return;
  }
#endif
  for (int32_t p = 0; p < n; ++p) MixBeamSmear(ctx, s[p], UnderBlueScreen(s[p], WorkPixel{0.0f, r[p], g[p], b[p]}));
}

// ApplyRfBand<K> on every pixel.
template <typename K>
KOVA_ROW_DRAW_IN_LINE void RfBandOverSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  const float chance = RfBandChance(ctx);
  // The line's draw once for each run of pixels whose tBase and row have the
  // same bits (a row's span is one run).
  for (int32_t p = 0; p < n;) {
    const uint32_t tBase = InputBits(s[p].tBase);
    const int32_t row = s[p].py;
    int32_t end = p + 1;
    while (end < n && InputBits(s[end].tBase) == tBase && s[end].py == row) ++end;
    if (RfBandLineDraw<K>(ctx, s[p].tBase, row) < chance)
      for (int32_t q = p; q < end; ++q) ApplyRfBandStruck(ctx, s[q]);
    p = end;
  }
}

// RippleGhost<K> on every pixel, its reads through the span's view (else one
// at a time); the amount the settings decide taken once.
template <typename K>
KOVA_ROW_DRAW_IN_LINE void RippleGhostOverSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  LineSpanMemo<1, float> wave;
  // Each pixel's ghost place: its fx and the row.
  float xs[kPixelSpanWidth], rows[kPixelSpanWidth];
  const float amount = RippleGhostAmount(ctx), middle = float(ctx.height) / 2.0f, mix = 0.6f * amount;
  for (int32_t p = 0; p < n; ++p) {
    const float tb = s[p].tBase;
    xs[p] = s[p].fx;
    rows[p] = RippleGhostRowAt(amount, middle, s[p].fy, wave.Get({InputBits(tb)}, [&] { return RippleGhostWave(tb); }));
  }
  if (const SamplerView* view = SpanSourceView<typename K::Depth>(ctx, s, n)) {
    // The mix takes the ghost's colour alone: its reads without their alpha
    // (the reads take no place past the span's).
    float r[kPixelSpanWidth], g[kPixelSpanWidth], b[kPixelSpanWidth];
    ReadViewUnits<typename K::Depth>(*view, xs, rows, size_t(n), nullptr, r, g, b);
    for (int32_t p = 0; p < n; ++p)
      MixRippleGhostBy(mix, s[p], UnderBlueScreen(s[p], WorkPixel{0.0f, r[p], g[p], b[p]}));
  } else {
    for (int32_t p = 0; p < n; ++p) MixRippleGhostBy(mix, s[p], SampleSignal<K>(ctx, s[p], s[p].fx, rows[p]));
  }
}

// The refresh flicker's gain of every pixel of a span of at least one (the
// factor ApplyRefreshFlickerGain<K> applies), worked out again only where the
// pixel's times (all the factor reads of it) differ from the one before.
template <typename K>
inline void RefreshFlickerGainsOverSpan(const KOVARenderContext& ctx, const PixelState* s, int32_t n,
                                        bool withShutterFlicker, float* gain) {
  gain[0] = RefreshFlickerGainFactor<K>(ctx, s[0], withShutterFlicker);
  for (int32_t p = 1; p < n; ++p)
    gain[p] = SameRefreshFlickerGainTimes(s[p], s[p - 1]) ? gain[p - 1]
                                                         : RefreshFlickerGainFactor<K>(ctx, s[p], withShutterFlicker);
}

// ApplyRefreshFlickerGain<K> on every pixel of a span of at least one.
template <typename K>
inline void RefreshFlickerGainOverSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n,
                                       bool withShutterFlicker) {
  float gain[kPixelSpanWidth];
  RefreshFlickerGainsOverSpan<K>(ctx, s, n, withShutterFlicker, gain);
  for (int32_t p = 0; p < n; ++p) ScaleByRefreshFlickerGain(s[p], gain[p]);
}

// ApplyTieWires on every pixel, in lanes.
inline void TieWiresOverSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  if (!TieWiresOn(ctx)) return;
#if KOVA_HAVE_HWY
  TieWiresLanes(ctx, s, n);
#else
  for (int32_t p = 0; p < n; ++p) ApplyTieWires(ctx, s[p]);
#endif
}

// ApplyCurvatureShading on every pixel, its powers in lanes.
inline void ApplyCurvatureShadingOverSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  const float k = CurvatureShadingStrength(ctx);
  if (!CurvatureShadingOn(k)) return;
#if KOVA_HAVE_HWY
  CurvatureShadingLanes(s, n, k);
#else
  float base[kPixelSpanWidth] = {}, exponent[kPixelSpanWidth] = {}, power[kPixelSpanWidth];
  for (int32_t p = 0; p < n; ++p) {
    base[p] = CurvatureShadingBase(s[p]);
    exponent[p] = kCurvatureShadingPower;
  }
  VectorMathOver(VectorMathOp::kPow, base, exponent, size_t(n), power);
  for (int32_t p = 0; p < n; ++p) ApplyCurvatureShadingWith(s[p], k, power[p]);
#endif
}

#undef KOVA_ROW_DRAW_IN_LINE

}  // namespace kova

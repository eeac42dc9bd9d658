/*
 * Alters the working colour R, G, B of a PixelState, partly from fresh source reads around the
 * current position fx, fy. Each one-pixel stage and its OverSpan form share their formulas and
 * constants. Where a span form needs source taps it queues them for the whole span, reads them
 * through the span's common source view and only then changes colours; without such a view it
 * falls back to the one-pixel form. The neighbour samples nL, nR, nU and nD must be filled before
 * the colour bleed and the stripe ripple run.
 */
#include "engine/kernels/PixelStagesOwn16.h"

#include <algorithm>
#include <cmath>

#include "engine/stages/ColourBleed16.h"
#include "engine/stages/ColourEncoding.h"
#include "engine/stages/EdgeSharpness.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/stages/NeighbourSamples.h"
#include "engine/base/PixelShared.h"
#include "engine/stages/SignalLoss.h"
#include "engine/base/Smoothstep.h"
#include "engine/base/TrailSampler.h"
#include "engine/kernels/GlareEncodingSpans.h"
#include "engine/lanes/ColourBleed16Lanes.h"
#include "engine/kernels/PixelSpans.h"
#include "engine/kernels/SpanSourceReads.h"

namespace kova {

namespace {
using K = Kernel16;
}  // namespace

void ApplyEdgeBrightnessSharpness16(const KOVARenderContext& ctx, PixelState& s) {
  ApplyTubeEdgeBrightness(ctx, s);
  ApplySharpness<K>(ctx, s);
}

void ApplySignalLoss16(const KOVARenderContext& ctx, PixelState& s) {
  if (!SignalLossActive(s)) return;
  SignalLossWork w;
  SignalLossSlotAndLoss<K>(ctx, s, w);
  SignalLossKeep(w);
  SignalLossChroma(s, w, SignalLossPhase<K>(ctx, s, w), s.glitchEvent == 4 ? 0.1f : 1.0f);
  SignalLossFlicker<K>(ctx, s, w);

  // Hue wobble (not on RGB).
  if (ctx.connType != 4) {
    // At chromaLoss 0.8 a loss of 0.5 gives f = 0.575 × 0.8 = 0.46, which is past 0.35, so the
    // chroma also turns by 4.6 per second of s.t.
    const float f = (w.loss * 0.85f + 0.15f) * w.chromaLoss;
    if (f > 0.0001f) {
      const float wave = SignalLossHueWave(s);
      // The pulse sin × 0.45 + 0.55 stays within 0.1..1, so it scales the wave but never flips its
      // sign.
      const float e = (std::sin(s.t * 5.0f) * 0.45f + 0.55f) * f;
      if (f > 0.35f) w.c = RotateChroma(w.c, s.t * 10.0f * f);
      w.c.i += e * wave * 0.5f;
      w.c.q += e * wave * 0.5f;
    }
  }
  // Per-pixel dropout.
  if (K::H(ctx, s.px, TruncToInt32(s.t * 50.0f), s.py) < w.loss * 0.08f + s.wDrop * 0.18f + w.burst * 0.06f) {
    // The draw's time argument is truncated, so a pixel keeps its draw for 1/50 s of s.t. With
    // loss, wDrop and burst all at 1 the threshold is 0.08 + 0.18 + 0.06 = 0.32.
    w.c.i *= 0.45f;
    w.c.q *= 0.45f;
    w.c.y *= 0.5f;
  }
  // The wobble and dropout touch only w.c, so they must come before FromYIQ writes it to the
  // colour; the floor follows the dropout so that it sees the halved luma.
  SignalLossLumaFloor(w);
  FromYIQ(w.c, s.R, s.G, s.B);
  SignalLossBlueScreen<K>(ctx, s, w);
}

void ApplyTrailSmearHighlightTint16(const KOVARenderContext& ctx, PixelState& s) {
  if (ctx.trailValid) {
    float tr = 0.0f, tg = 0.0f, tb = 0.0f;
    SampleLayer(&ctx, s.fx, s.fy, &tr, &tg, &tb);
    const float dz = std::fabs(L709(s.R, s.G, s.B) - L709(tr, tg, tb));
    if (dz > 0.15f) {
      // Bloom 100 and a luma difference of 0.5 give k = 100 × 0.5 × 0.05 / 20 = 0.125.
      const float k = float(ctx.bloom) * dz * 0.05f / 20.0f;
      if (k > 0.001f) {
        // The trail frame only sets the strength; the colour mixed in comes from the source
        // signal.
        const WorkPixel p = SampleSignal<K>(ctx, s, s.fx - 2.0f, s.fy);
        s.R = p.r * k + s.R * (1.0f - k);
        s.G = p.g * k + s.G * (1.0f - k);
        s.B = p.b * k + s.B * (1.0f - k);
      }
    }
  }
  const float L = L709(s.R, s.G, s.B);
  if (L > 0.9f) {
    // Measured after the trail mix. Luma 0.95 gives e = 0.5, adding 0.025 red, 0.04 green and 0.1
    // blue, so highlights turn bluish.
    const float e = (L - 0.9f) * 10.0f;
    s.R += 0.05f * e;
    s.G += 0.08f * e;
    s.B += 0.2f * e;
  }
}

namespace {

// The highlight smear's strength a of the pixel: above 0.0001 it smears.
float HighlightSmearAmount(const KOVARenderContext& ctx, const PixelState& s) {
  // Luma 0.9 with beamGain 3 gives 0.3 × 0.08 = 0.024, or 0.0204 at 50 fields; the cap is applied
  // last.
  float a = std::max(0.0f, L709(s.R, s.G, s.B) - 0.6f) * (float(ctx.beamGain) * 0.02f + 0.02f);
  if (s.fieldRate == 50.0f) a = a * 0.85f;
  return std::min(0.06f, a);
}

// exp(-0.35 i^2) for the taps i = 1, 2, 3, worked out once.
const float* HighlightSmearFalloff() {
  // About 0.705, 0.247 and 0.043.
  static const float falloff[3] = {std::exp(-0.35f * float(1 * 1)), std::exp(-0.35f * float(2 * 2)),
                                   std::exp(-0.35f * float(3 * 3))};
  return falloff;
}

// The colour averaged with the taps p[0..2] (the source 1, 2 and 3 pixels to
// the right) by a.
void MixHighlightSmear(PixelState& s, float a, const WorkPixel* p) {
  const float* falloff = HighlightSmearFalloff();
  // The pixel's own colour has weight 1 and the sums are divided by the total weight, so a flat
  // area keeps its colour whatever a is.
  float sumR = s.R, sumG = s.G, sumB = s.B, sumW = 1.0f;
  for (int32_t i = 0; i < 3; ++i) {
    const float w = falloff[i] * a;
    sumR += w * p[i].r;
    sumG += w * p[i].g;
    sumB += w * p[i].b;
    sumW += w;
  }
  s.R = sumR / sumW;
  s.G = sumG / sumW;
  s.B = sumB / sumW;
}

}  // namespace

void ApplyHighlightSmear16(const KOVARenderContext& ctx, PixelState& s) {
  const float a = HighlightSmearAmount(ctx, s);
  if (!(a > 0.0001f)) return;
  WorkPixel p[3];
  for (int32_t i = 0; i < 3; ++i) p[i] = SampleSignal<K>(ctx, s, s.fx + float(i + 1), s.fy);
  MixHighlightSmear(s, a, p);
}

void ApplyHighlightSmear16OverSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  float amount[kPixelSpanWidth];
  // Set only for pixels above the threshold, so the second loop must repeat the same test before
  // using it.
  size_t first[kPixelSpanWidth];
  // Holds three taps for each pixel of a full span, so n must not exceed kPixelSpanWidth.
  SpanSourceReads<K::Depth, size_t(kPixelSpanWidth) * 3> reads;
  for (int32_t p = 0; p < n; ++p) {
    amount[p] = HighlightSmearAmount(ctx, s[p]);
    if (!(amount[p] > 0.0001f)) continue;
    // Only the first tap's index is kept; the other two must be added straight after it. If pixels
    // 0 and 2 smear and 1 does not, first is 0 and 3.
    first[p] = reads.Add(s[p].fx + 1.0f, s[p].fy);
    reads.Add(s[p].fx + 2.0f, s[p].fy);
    reads.Add(s[p].fx + 3.0f, s[p].fy);
  }
  if (reads.Count() == 0) return;
  const SamplerView* view = SpanSourceView<K::Depth>(ctx, s, n);
  if (view) reads.ReadAll(*view);
  for (int32_t p = 0; p < n; ++p) {
    if (!(amount[p] > 0.0001f)) continue;
    if (!view) {
      // The colour is still unmixed here, so the one-pixel form works out the same amount again
      // and samples for itself.
      ApplyHighlightSmear16(ctx, s[p]);
      continue;
    }
    const WorkPixel taps[3] = {reads.Signal(s[p], first[p]), reads.Signal(s[p], first[p] + 1),
                               reads.Signal(s[p], first[p] + 2)};
    MixHighlightSmear(s[p], amount[p], taps);
  }
}

namespace {

// The colour bleed from the neighbour samples (ColourBleed16Of).
void BleedColour16(const ColourBleed16Terms& t, PixelState& s) {
  const float nl[3] = {s.nL.r, s.nL.g, s.nL.b}, nr[3] = {s.nR.r, s.nR.g, s.nR.b}, nu[3] = {s.nU.r, s.nU.g, s.nU.b},
              nd[3] = {s.nD.r, s.nD.g, s.nD.b};
  ColourBleed16Of<ScalarLane>(t.strength, t.gain, nl, nr, nu, nd, s.R, s.G, s.B);
}

// The second encoding on connection t.conn (below 4) after the bleed
// (SecondEncoding16Of); on RF and Composite comb holds the source 2 pixels
// right and left, then 4 right and left, and wave the pixel's dot crawl wave
// (DotCrawlWave).
void SecondEncoding16(const KOVARenderContext& ctx, const SecondEncoding16Terms& t, PixelState& s,
                      const WorkPixel* comb, float wave) {
  // Stays zero on connection 3, where comb is not read.
  float taps[4][3] = {};
  if (t.conn <= 2)
    for (int32_t j = 0; j < 4; ++j) {
      taps[j][0] = comb[j].r;
      taps[j][1] = comb[j].g;
      taps[j][2] = comb[j].b;
    }
  const float rf = t.rf ? RfChromaNoise<K>(ctx, s.px, s.py, s.t) : 0.0f;
  // The flare is passed as a callback because its yc and y0 arise only inside the encoding.
  SecondEncoding16Of<ScalarLane>(
      t, taps, wave, L601(s.nR.r, s.nR.g, s.nR.b), L601(s.nL.r, s.nL.g, s.nL.b), rf, (s.py & 1) != 0,
      [&](float yc, float y0) { return SecamFlare<K>(ctx, t.conn, s.px, s.py, s.t, yc, y0); }, s.R, s.G, s.B);
}

// The comb's offsets along the line, in SecondEncoding16's order.
constexpr float kCombOffsets[4] = {2.0f, -2.0f, 4.0f, -4.0f};

}  // namespace

void ApplyColourBleedSecondEncoding16(const KOVARenderContext& ctx, PixelState& s) {
  const ColourBleed16Terms t = PrepareColourBleed16(ctx);
  // The bleed comes first because the second encoding starts from the bled colour; RGB stops after
  // it.
  BleedColour16(t, s);
  if (t.encoding.conn >= 4) return;
  WorkPixel comb[4];
  float wave = 0.0f;
  if (t.encoding.conn <= 2) {
    for (int32_t k = 0; k < 4; ++k) comb[k] = SampleSignal<K>(ctx, s, s.fx + kCombOffsets[k], s.fy);
    wave = DotCrawlWave(ctx, s.px, s.py, s.t);
  }
  SecondEncoding16(ctx, t.encoding, s, comb, wave);
}

void ApplyColourBleedSecondEncoding16OverSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  const ColourBleed16Terms t = PrepareColourBleed16(ctx);
  const int32_t conn = t.encoding.conn;
  const SamplerView* view = conn <= 2 ? SpanSourceView<K::Depth>(ctx, s, n) : nullptr;
#if KOVA_HAVE_HWY
  // Refresh mode 3 goes pixel by pixel, as do RF and Composite without a common view; connection 3
  // has no comb and needs no view.
  const bool lanes = t.encoding.refreshRate != 3 && (conn > 2 || view);
#else
  (void)view;
  const bool lanes = false;
#endif
  if (!lanes) {
    for (int32_t p = 0; p < n; ++p) ApplyColourBleedSecondEncoding16(ctx, s[p]);
    return;
  }
#if KOVA_HAVE_HWY
  // RGB still goes through the lanes for its bleed, with the encoding switched off.
  const bool encode = conn < 4;
  // Zeroed so that inputs a connection does not fill, such as rf off RF, read as 0.
  SecondEncoding16Span span{};
  if (conn <= 2) {
    SpanSourceReads<K::Depth, size_t(kPixelSpanWidth) * 4> reads;
    for (int32_t p = 0; p < n; ++p)
      for (float offset : kCombOffsets) reads.Add(s[p].fx + offset, s[p].fy);
    reads.ReadAll(*view);
    for (int32_t p = 0; p < n; ++p)
      for (size_t j = 0; j < 4; ++j) {
        // Taps were added four to a pixel in kCombOffsets order: pixel 3's tap at −4 is read 3 × 4
        // + 3 = 15.
        const WorkPixel c = reads.Signal(s[p], size_t(p) * 4 + j);
        span.comb[j][0][p] = c.r;
        span.comb[j][1][p] = c.g;
        span.comb[j][2][p] = c.b;
      }
    DotCrawlWavesOverSpan(ctx, s, n, span.wave);
  }
  if (encode)
    for (int32_t p = 0; p < n; ++p) {
      if (t.encoding.rf) span.rf[p] = RfChromaNoise<K>(ctx, s[p].px, s[p].py, s[p].t);
      span.odd[p] = (s[p].py & 1) != 0 ? 1.0f : 0.0f;
    }
  ColourBleed16Lanes(t, encode, span, s, n);
#endif
}

namespace {

// The stripes' tilt sine and cosine and their pitch, the same for every pixel.
struct MaskStripeTerms {
  float ts, tc, pitch;
};

MaskStripeTerms MaskStripeTermsOf(const KOVARenderContext& ctx) {
  const float a = StripeTiltRadians(ctx.glassTilt);
  // The lower bound keeps the division by the pitch finite when maskPitch is 0.
  return MaskStripeTerms{TiltSine(ctx.preparedConstants, a), TiltCosine(ctx.preparedConstants, a),
                         std::max(0.001f, float(ctx.maskPitch))};
}

inline void ApplyMaskStripeRippleWith(const MaskStripeTerms& m, PixelState& s) {
  // One cycle per pitch: untilted (ts 0, tc 1) at pitch 4, fx 0 gives 1 and fx 2 gives −1.
  const float stripe = std::cos((m.ts * s.fy + m.tc * s.fx) / m.pitch * 6.28318f);
  const float e = LumaDetail(s.nL, s.nR, s.nU, s.nD);
  const float L = Clamp01(L709(s.R, s.G, s.B));
  const float q = s.fieldRate == 60.0f ? 1.0f : 0.83f;
  const float r = (s.py & 1) != 0 ? 1.0f : 0.93f;
  // Without neighbour detail f is 1 and the colour is only clamped. With L, e and stripe at 1, an
  // odd row at 60 fields gives 1.04, an even row at 50 fields about 1.031.
  const float f = (L * 0.4f + 0.6f) * q * r * stripe * 0.04f * e + 1.0f;
  s.R = Clamp01(f * s.R);
  s.G = Clamp01(f * s.G);
  s.B = Clamp01(f * s.B);
}

}  // namespace

void ApplyMaskStripeRipple16(const KOVARenderContext& ctx, PixelState& s) {
  ApplyMaskStripeRippleWith(MaskStripeTermsOf(ctx), s);
}

void ApplyMaskStripeRipple16OverSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  const MaskStripeTerms m = MaskStripeTermsOf(ctx);
  for (int32_t i = 0; i < n; ++i) ApplyMaskStripeRippleWith(m, s[i]);
}

}  // namespace kova

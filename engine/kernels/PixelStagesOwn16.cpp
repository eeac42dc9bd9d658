#include "engine/kernels/PixelStagesOwn16.h"

#include <algorithm>
#include <cmath>

#include "engine/stages/ColourEncoding.h"
#include "engine/stages/EdgeSharpness.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/stages/NeighbourSamples.h"
#include "engine/base/PixelShared.h"
#include "engine/stages/SignalLoss.h"
#include "engine/base/Smoothstep.h"
#include "engine/base/TrailSampler.h"
#include "engine/kernels/GlareEncodingSpans.h"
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
    const float f = (w.loss * 0.85f + 0.15f) * w.chromaLoss;
    if (f > 0.0001f) {
      const float wave = SignalLossHueWave(s);
      const float e = (std::sin(s.t * 5.0f) * 0.45f + 0.55f) * f;
      if (f > 0.35f) w.c = RotateChroma(w.c, s.t * 10.0f * f);
      w.c.i += e * wave * 0.5f;
      w.c.q += e * wave * 0.5f;
    }
  }
  // Per-pixel dropout.
  if (K::H(ctx, s.px, TruncToInt32(s.t * 50.0f), s.py) < w.loss * 0.08f + s.wDrop * 0.18f + w.burst * 0.06f) {
    w.c.i *= 0.45f;
    w.c.q *= 0.45f;
    w.c.y *= 0.5f;
  }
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
      const float k = float(ctx.bloom) * dz * 0.05f / 20.0f;
      if (k > 0.001f) {
        const WorkPixel p = SampleSignal<K>(ctx, s, s.fx - 2.0f, s.fy);
        s.R = p.r * k + s.R * (1.0f - k);
        s.G = p.g * k + s.G * (1.0f - k);
        s.B = p.b * k + s.B * (1.0f - k);
      }
    }
  }
  const float L = L709(s.R, s.G, s.B);
  if (L > 0.9f) {
    const float e = (L - 0.9f) * 10.0f;
    s.R += 0.05f * e;
    s.G += 0.08f * e;
    s.B += 0.2f * e;
  }
}

namespace {

// The highlight smear's strength a of the pixel: above 0.0001 it smears.
float HighlightSmearAmount(const KOVARenderContext& ctx, const PixelState& s) {
  float a = std::max(0.0f, L709(s.R, s.G, s.B) - 0.6f) * (float(ctx.beamGain) * 0.02f + 0.02f);
  if (s.fieldRate == 50.0f) a = a * 0.85f;
  return std::min(0.06f, a);
}

// exp(-0.35 i^2) for the taps i = 1, 2, 3, worked out once.
const float* HighlightSmearFalloff() {
  static const float falloff[3] = {std::exp(-0.35f * float(1 * 1)), std::exp(-0.35f * float(2 * 2)),
                                   std::exp(-0.35f * float(3 * 3))};
  return falloff;
}

// The colour averaged with the taps p[0..2] (the source 1, 2 and 3 pixels to
// the right) by a.
void MixHighlightSmear(PixelState& s, float a, const WorkPixel* p) {
  const float* falloff = HighlightSmearFalloff();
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
  size_t first[kPixelSpanWidth];
  SpanSourceReads<K::Depth, size_t(kPixelSpanWidth) * 3> reads;
  for (int32_t p = 0; p < n; ++p) {
    amount[p] = HighlightSmearAmount(ctx, s[p]);
    if (!(amount[p] > 0.0001f)) continue;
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
      ApplyHighlightSmear16(ctx, s[p]);
      continue;
    }
    const WorkPixel taps[3] = {reads.Signal(s[p], first[p]), reads.Signal(s[p], first[p] + 1),
                               reads.Signal(s[p], first[p] + 2)};
    MixHighlightSmear(s[p], amount[p], taps);
  }
}

namespace {

// The colour bleed from the neighbour samples.
void BleedColour16(const KOVARenderContext& ctx, PixelState& s) {
  const float gv = ColourDistance(s.nD, s.nU);
  const float gs = ColourDistance(s.nR, s.nL) + gv;
  const float q = gv / (gs + 0.000001f);
  const float b = (L709(s.R, s.G, s.B) * 0.5f + 0.5f) * (float(ctx.colorBleed) / 100.0f) *
                  (float(ctx.beamGain) * 0.5f + 1.0f) * (q * 0.2f + 0.9f) * (q * 0.4f + 0.8f);
  s.R += (s.nR.r + s.nL.r - 2.0f * s.R) * b * 0.5f;
  s.G += (s.nR.g + s.nL.g - 2.0f * s.G) * b * 0.5f;
  s.B += (s.nR.b + s.nL.b - 2.0f * s.B) * b * 0.5f;
  s.G += (s.R - s.G) * 0.15f * b;
  s.B += (s.G - s.B) * 0.1f * b;
}

// The second encoding on connection conn (below 4) after the bleed; on RF and
// Composite comb holds the source 2 pixels right and left, then 4 right and
// left, and wave the pixel's dot crawl wave (DotCrawlWave).
void SecondEncoding16(const KOVARenderContext& ctx, PixelState& s, int32_t conn, const WorkPixel* comb, float wave) {
  const float y0 = L601(s.R, s.G, s.B);
  if (conn <= 2) {
    const WorkPixel &r2 = comb[0], &l2 = comb[1], &r4 = comb[2], &l4 = comb[3];
    s.R = (r2.r + l2.r) * 0.2f + s.R * 0.3f + (r4.r + l4.r) * 0.15f;
    s.G = (r2.g + l2.g) * 0.2f + s.G * 0.3f + (r4.g + l4.g) * 0.15f;
    s.B = (r2.b + l2.b) * 0.2f + s.B * 0.3f + (r4.b + l4.b) * 0.15f;
  }
  EncodedColour e;
  e.y0 = e.yc = y0;
  ColourDifferencePair(ctx.refreshRate, s.R, s.G, s.B, e.v, e.u);
  if (conn <= 2) {
    const float d = DotCrawlEdgeFactor(y0, s.nR, s.nL) * DotCrawlStrength(ctx) * wave;
    e.yc = y0 + 0.08f * d;
    e.v -= 0.15f * d;
    e.u += 0.15f * d;
  }
  if (RfChromaNoiseOn(ctx)) AddRfChromaNoise(e, RfChromaNoise<K>(ctx, s.px, s.py, s.t));
  DecodeColour<K>(ctx, conn, s.px, s.py, s.t, e, s.R, s.G, s.B);
}

// The comb's offsets along the line, in SecondEncoding16's order.
constexpr float kCombOffsets[4] = {2.0f, -2.0f, 4.0f, -4.0f};

}  // namespace

void ApplyColourBleedSecondEncoding16(const KOVARenderContext& ctx, PixelState& s) {
  BleedColour16(ctx, s);
  const int32_t conn = EncodingConnection(ctx.connType);
  if (conn >= 4) return;
  WorkPixel comb[4];
  float wave = 0.0f;
  if (conn <= 2) {
    for (int32_t k = 0; k < 4; ++k) comb[k] = SampleSignal<K>(ctx, s, s.fx + kCombOffsets[k], s.fy);
    wave = DotCrawlWave(ctx, s.px, s.py, s.t);
  }
  SecondEncoding16(ctx, s, conn, comb, wave);
}

void ApplyColourBleedSecondEncoding16OverSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  const int32_t conn = EncodingConnection(ctx.connType);
  const SamplerView* view = conn <= 2 ? SpanSourceView<K::Depth>(ctx, s, n) : nullptr;
  if (conn <= 2 && !view) {
    for (int32_t p = 0; p < n; ++p) ApplyColourBleedSecondEncoding16(ctx, s[p]);
    return;
  }
  for (int32_t p = 0; p < n; ++p) BleedColour16(ctx, s[p]);
  if (conn >= 4) return;
  SpanSourceReads<K::Depth, size_t(kPixelSpanWidth) * 4> reads;
  float waves[kPixelSpanWidth] = {};
  if (view) {
    for (int32_t p = 0; p < n; ++p)
      for (float offset : kCombOffsets) reads.Add(s[p].fx + offset, s[p].fy);
    reads.ReadAll(*view);
    DotCrawlWavesOverSpan(ctx, s, n, waves);
  }
  for (int32_t p = 0; p < n; ++p) {
    WorkPixel comb[4];
    if (view)
      for (size_t k = 0; k < 4; ++k) comb[k] = reads.Signal(s[p], size_t(p) * 4 + k);
    SecondEncoding16(ctx, s[p], conn, comb, waves[p]);
  }
}

namespace {

// The stripes' tilt sine and cosine and their pitch, the same for every pixel.
struct MaskStripeTerms {
  float ts, tc, pitch;
};

MaskStripeTerms MaskStripeTermsOf(const KOVARenderContext& ctx) {
  const float a = StripeTiltRadians(ctx.glassTilt);
  return MaskStripeTerms{TiltSine(ctx.preparedConstants, a), TiltCosine(ctx.preparedConstants, a),
                         std::max(0.001f, float(ctx.maskPitch))};
}

inline void ApplyMaskStripeRippleWith(const MaskStripeTerms& m, PixelState& s) {
  const float stripe = std::cos((m.ts * s.fy + m.tc * s.fx) / m.pitch * 6.28318f);
  const float e = LumaDetail(s.nL, s.nR, s.nU, s.nD);
  const float L = Clamp01(L709(s.R, s.G, s.B));
  const float q = s.fieldRate == 60.0f ? 1.0f : 0.83f;
  const float r = (s.py & 1) != 0 ? 1.0f : 0.93f;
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

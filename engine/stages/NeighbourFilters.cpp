#include "engine/stages/NeighbourFilters.h"

#include <algorithm>
#include <cmath>

#include "engine/stages/NeighbourSamples.h"
#include "engine/base/PixelShared.h"

namespace kova {

namespace {

inline YIQ YIQOf(const WorkPixel& p) { return ToYIQ(p.r, p.g, p.b); }

// How strongly a connection smears chroma (m) and how far I and Q resist it (di, dq).
struct BleedResponse {
  float m, di, dq;
};

inline BleedResponse BleedResponseOf(int32_t connType) {
  switch (connType) {
    case 3:  // S-Video
      return {0.15f, 0.8f, 0.8f};
    case 1:  // RF
      return {1.5f, 0.3f, 0.2f};
    default:
      return {1.0f, 1.0f, 1.0f};
  }
}

inline float Sharpen(float c, float l, float r, float k) {
  return Clamp01(c + (2.0f * c - l - r) * k + (std::fabs(c - r) + std::fabs(c - l)) * k * 0.5f);
}

}  // namespace

void ApplyColourBleed(const KOVARenderContext& ctx, PixelState& s) {
  float ki = 0.0f, kq = 0.0f;  // RGB (connType 4) carries no chroma between pixels
  if (ctx.connType != 4) {
    const BleedResponse resp = BleedResponseOf(ctx.connType);
    float b = (L709(s.R, s.G, s.B) * 0.5f + 0.5f) * (float(ctx.colorBleed) / 100.0f) *
              (float(ctx.beamGain) * 0.5f + 1.0f);
    b = std::min(0.8f, resp.m * b * 3.0f);
    ki = std::min(0.9f, b / resp.di);
    kq = std::min(0.9f, b / resp.dq);
  }
  const YIQ l = YIQOf(s.nL), r = YIQOf(s.nR);
  YIQ c = ToYIQ(s.R, s.G, s.B);
  c.i = (r.i + l.i) * 0.5f * ki + c.i * (1.0f - ki);
  c.q = (r.q + l.q) * 0.5f * kq + c.q * (1.0f - kq);
  FromYIQClamped(c, s.R, s.G, s.B);
}

void ApplySubcarrierCrawl(const KOVARenderContext& ctx, PixelState& s) {
  const float strength = float(ctx.dotCrawlStrength);
  if (!(strength > 0.0001f)) return;
  const bool fifty = s.fieldRate == 50.0f;
  const float fsc = fifty ? 4433619.0f : 3579545.0f;
  const float fl = fifty ? 15625.0f : 15734.0f;
  const float wave = std::sin((float(s.px) / float(ctx.width) * (fsc / fl) +
                               float(ctx.dotCrawlSpeed) * s.tBase * 0.25f) *
                              kTwoPi);
  const float e = std::min(1.0f, ColourDistance(s.nR, s.nL)) * wave * (strength / 100.0f);
  YIQ c = ToYIQ(s.R, s.G, s.B);
  c.i += e * 0.2f;
  c.q -= e * 0.16f;
  FromYIQClamped(c, s.R, s.G, s.B);
}

void ApplyCornerSoftening(const KOVARenderContext& ctx, PixelState& s) {
  const float k = std::max(0.0f, (std::min(1.0f, s.tubeR) - 0.62f) / 0.38f) * (float(ctx.beamGain) * 0.06f + 0.06f);
  if (!(k > 0.0001f)) return;
  MixTowardsMeanOf4(s, s.nR, s.nL, s.nU, s.nD, k);
}

void ApplyPitchShimmer(const KOVARenderContext& ctx, PixelState& s) {
  const float hw = float(ctx.width) / 2.0f, hh = float(ctx.height) / 2.0f;
  const float p = std::max(2.0f, float(ctx.maskPitch));
  const float wave = std::sin((s.tubeY * hh / (p * 0.85f) + s.tubeX * hw / p) * kTwoPi);
  const float g = ColourDistance(s.nR, s.nL) + ColourDistance(s.nD, s.nU);
  YIQ c = ToYIQ(s.R, s.G, s.B);
  c.y = Clamp01(c.y + wave * std::min(1.0f, g) * (float(ctx.beamGain) * 0.02f + 0.02f) *
                          (std::min(1.0f, s.tubeR) * 0.7f + 0.3f));
  FromYIQClamped(c, s.R, s.G, s.B);
}

void ApplySharpness(const KOVARenderContext& ctx, PixelState& s) {
  const float sharpness = float(ctx.sharpness);
  if (!(sharpness > 0.0001f)) return;
  const float k = sharpness / 100.0f;
  s.R = Sharpen(s.R, s.nL.r, s.nR.r, k);
  s.G = Sharpen(s.G, s.nL.g, s.nR.g, k);
  s.B = Sharpen(s.B, s.nL.b, s.nR.b, k);
}

}  // namespace kova

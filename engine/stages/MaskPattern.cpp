#include "engine/stages/MaskPattern.h"

#include <algorithm>
#include <cmath>

#include "engine/base/FloatToInt.h"
#include "engine/base/PixelShared.h"
#include "engine/base/Smoothstep.h"

namespace kova {

namespace {

constexpr int32_t kApertureGrille = 2;
constexpr int32_t kSlotMask = 3;

// The phosphors' places across a cell.
constexpr float kRedAt = 0.166f, kGreenAt = 0.5f, kBlueAt = 0.833f;

inline float Frac(float a) { return a - std::floor(a); }

inline bool IsOddRow(float row) { return (TruncToInt32(row) & 1) != 0; }

// A phosphor's weight at distance d from its centre: 1 inside w − s, 0 beyond w + s.
inline float DotWeight(float d, float w, float s) { return Smoothstep(w + s, w - s, d); }

// Distance across a cell edge, for the phosphors near the edges.
inline float WrapDistance(float d) { return d > 0.5f ? 1.0f - d : d; }

}  // namespace

namespace {

// Where (x, y) falls in its mask cell: f across the cell, the phosphors' half
// width w, the edge softness s and the row factor k.
struct MaskCell {
  float f, w, s, k;
};

inline MaskCell MaskCellAt(int32_t type, float x, float y, float pitch, float sharpness) {
  float u = x / pitch;
  const float v = y / pitch;
  const float s = 0.05f + 0.1f * (1.0f - sharpness);

  float f = 0.0f, w = 0.0f, k = 0.0f;
  if (type == kApertureGrille) {
    f = u - std::floor(u);
    w = 0.1665f;
    k = 0.8f + 0.2f * sharpness;
  } else if (type == kSlotMask) {
    f = u - std::floor(u);
    const float row = std::floor(v);
    if (IsOddRow(row)) f = std::fmod(f + 0.5f, 1.0f);
    w = 0.1665f;
    k = Smoothstep(0.45f, 0.40f, std::fabs(v - row - 0.5f));
  } else {
    const float vd = 1.1547f * v;
    const float row = std::floor(vd);
    if (IsOddRow(row)) u = u + 0.5f;
    f = u - std::floor(u);
    w = 0.3f;
    k = Smoothstep(0.48f, 0.40f, std::fabs(vd - row - 0.5f));
  }
  return MaskCell{f, w, s, k};
}

// The unscaled weight of one phosphor (0 red, 1 green, 2 blue) in a cell.
inline float PhosphorDot(const MaskCell& c, int32_t channel) {
  if (channel == 0) return DotWeight(WrapDistance(std::fabs(c.f - kRedAt)), c.w, c.s);
  if (channel == 1) return DotWeight(std::fabs(c.f - kGreenAt), c.w, c.s);
  return DotWeight(WrapDistance(std::fabs(c.f - kBlueAt)), c.w, c.s);
}

}  // namespace

void MaskPatternWeights(int32_t type, float x, float y, float pitch, float sharpness, float* wr, float* wg,
                        float* wb) {
  const MaskCell c = MaskCellAt(type, x, y, pitch, sharpness);
  const float red = PhosphorDot(c, 0);
  const float green = PhosphorDot(c, 1);
  const float blue = PhosphorDot(c, 2);
  // Written last, so that outputs sharing one scratch float never feed each other.
  *wr = red * c.k;
  *wg = green * c.k;
  *wb = blue * c.k;
}

float MaskPatternWeight(int32_t type, float x, float y, float pitch, float sharpness, int32_t channel) {
  const MaskCell c = MaskCellAt(type, x, y, pitch, sharpness);
  return PhosphorDot(c, channel) * c.k;
}

void SampleMaskMoireGrid(int32_t layout, int32_t type, float x, float y, float pitch, float sharpness,
                         float viewerPitch, float angle, float phaseX, float phaseY, float* outR, float* outG,
                         float* outB) {
  SampleMaskMoireGridTurned(layout, type, x, y, pitch, sharpness, viewerPitch, std::cos(angle), std::sin(angle),
                            phaseX, phaseY, outR, outG, outB);
}

void SampleMaskMoireGridTurned(int32_t layout, int32_t type, float x, float y, float pitch, float sharpness,
                               float viewerPitch, float ca, float sa, float phaseX, float phaseY, float* outR,
                               float* outG, float* outB) {
  struct Offset {
    float x, y;
  };
  static constexpr Offset kStripes[3] = {{-0.31f, 0.0f}, {0.0f, 0.0f}, {0.31f, 0.0f}};
  static constexpr Offset kStaggered[3] = {{-0.18f, -0.10f}, {0.03f, 0.0f}, {0.22f, 0.10f}};
  const Offset* offsets = layout == 1 ? kStaggered : kStripes;

  float own[3];
  for (int i = 0; i < 3; ++i) {
    const float ox = phaseX + offsets[i].x * viewerPitch;
    const float oy = phaseY + offsets[i].y * viewerPitch;
    const float rx = ox * ca - oy * sa;
    const float ry = ox * sa + oy * ca;
    own[i] = MaskPatternWeight(type, x + rx, y + ry, pitch, sharpness, i);
  }
  *outR = own[0];
  *outG = own[1];
  *outB = own[2];
}

MoireDrift MoireDriftOf(const KOVARenderContext& ctx) {
  MoireDrift d;
  d.t = ctx.timeScale != 0 ? float(ctx.timeValue) / float(ctx.timeScale) : 0.0f;
  d.angA = 0.0045f + 0.0025f * std::sin(0.17f * d.t);
  d.angB = -0.007f + 0.003f * std::cos(0.13f * d.t);
  d.cosA = std::cos(d.angA);
  d.sinA = std::sin(d.angA);
  d.cosB = std::cos(d.angB);
  d.sinB = std::sin(d.angB);
  return d;
}

void PrepareMoireDrift(KOVARenderContext& ctx) {
  PreparedMoireDrift& p = ctx.preparedMoireDrift;
  p.timeValue = ctx.timeValue;
  p.timeScale = ctx.timeScale;
  p.drift = MoireDriftOf(ctx);
  p.ready = true;
}

void ApplyMaskMoire(const KOVARenderContext& ctx, int32_t outW, int32_t outH, float x, float y, float scale,
                    float pitch, float baseR, float baseG, float baseB, float detail, float lum, float* r, float* g,
                    float* b) {
  const float W = float(outW), Hgt = float(outH);
  const float vpA = std::min(4.0f, std::max(0.85f, W / 1080.0f));
  const float vpB = std::min(4.5f, std::max(0.95f, W / 1179.0f));

  const float da = pitch / vpA - 2.0f, db = pitch / vpB - 2.0f;
  const float nyq = std::max(std::exp(-(da * da) / 2.8f), std::exp(-(db * db) / 2.8f));

  const float vis = scale <= 1.5f ? 1.0f : std::max(0.0f, 1.0f - (scale - 1.5f));
  const float strength =
      (0.18f + 0.52f * nyq) * lum * (0.35f + 0.65f * lum) * std::min(1.0f, 0.15f + 1.4f * detail) * vis;

  float add[3] = {0.0f, 0.0f, 0.0f};
  // A zero strength adds exactly nothing (the alias is always finite): the viewer grids need not be sampled.
  if (strength != 0.0f) {
    const float fx = Frac((x + 0.173f * W) / std::max(1.0f, vpA));
    const float fy = Frac((y + 0.067f * Hgt) / std::max(1.0f, vpB));

    const PreparedMoireDrift& prepared = ctx.preparedMoireDrift;
    const MoireDrift drift =
        prepared.ready && prepared.timeValue == ctx.timeValue && prepared.timeScale == ctx.timeScale
            ? prepared.drift
            : MoireDriftOf(ctx);
    const float t = drift.t;
    const float sharp = float(ctx.maskSharpness);

    float a[3], bb[3];
    SampleMaskMoireGridTurned(0, ctx.maskType, x, y, pitch, sharp, vpA, drift.cosA, drift.sinA, fx * vpA, fy * vpA,
                              &a[0], &a[1], &a[2]);
    SampleMaskMoireGridTurned(1, ctx.maskType, x, y, pitch, sharp, vpB, drift.cosB, drift.sinB,
                              Frac(fx + 0.37f) * vpB, Frac(fy + 0.19f) * vpB, &bb[0], &bb[1], &bb[2]);

    const float wB = 0.42f + 0.08f * std::sin(0.0013f * y + 0.31f * t);
    const float wA = 1.0f - wB;
    float view[3];
    for (int c = 0; c < 3; ++c) view[c] = wA * a[c] + wB * bb[c];

    const float vy = L709(view[0], view[1], view[2]);
    const float filtered[3] = {vy + 0.58f * (view[0] - vy), vy + 0.46f * (view[1] - vy), vy + 0.58f * (view[2] - vy)};
    const float base[3] = {baseR, baseG, baseB};
    const float mean = std::max(0.22f, L709(baseR, baseG, baseB));
    for (int c = 0; c < 3; ++c) add[c] = ClampF((filtered[c] - base[c]) / mean * strength, -0.22f, 0.22f);
  }
  *r = Clamp01(*r + add[0]);
  *g = Clamp01(*g + add[1]);
  *b = Clamp01(*b + add[2]);
}

}  // namespace kova

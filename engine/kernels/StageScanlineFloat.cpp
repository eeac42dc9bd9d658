// Float kernel: the cosine scanline profile, its sine, cosine and power from the
// budgeted maths (one value at a time on a pixel, in lanes over a span).
#include <algorithm>
#include <cstddef>

#include "engine/base/PixelShared.h"
#include "engine/kernels/FloatColourStages.h"
#include "engine/kernels/PixelSpans.h"
#include "engine/lanes/VectorMath.h"
#include "engine/lanes/VectorMathArrays.h"

namespace kova {

namespace {

// A pixel's profile up to its maths: the luma L709, the bloom's lift, the
// position in lines (before the jitter's wobble), the wobble's phase, and the
// power's exponent 1 / max(0.01, th), th the thickness widened by the raster
// bloom on bright colour.
struct CosineScanlineTerms {
  float lift, pos, wobblePhase, exponent;
};

bool CosineScanlineWobbles(const KOVARenderContext& ctx) { return ctx.jitter > 0.0001; }

CosineScanlineTerms CosineScanlineTermsAt(const KOVARenderContext& ctx, float row, float t, float r, float g,
                                          float b) {
  const float L = L709(r, g, b);
  const float bl = float(ctx.bloom) / 100.0f;
  CosineScanlineTerms k;
  k.lift = bl > 0.01f ? L * bl * 2.0f : 0.0f;
  k.pos = row * float(ctx.invScanThickness);
  k.wobblePhase = CosineScanlineWobbles(ctx) ? t * 5.0f + float(ctx.jitterFreq) * row * 0.1f : 0.0f;
  float th = float(ctx.scanThickness);
  const float raster = float(ctx.rasterBloom) / 100.0f;
  if (raster > 0.0001f) th += raster * L * 0.3f;
  k.exponent = 1.0f / std::max(0.01f, th);
  return k;
}

// The cosine's argument: 2π × (pos + the wobble's sine × jitter × 0.2 where the jitter wobbles).
float CosineScanlineArgument(const KOVARenderContext& ctx, const CosineScanlineTerms& k, float wobbleSine) {
  float pos = k.pos;
  if (CosineScanlineWobbles(ctx)) pos += wobbleSine * float(ctx.jitter) * 0.2f;
  return pos * kTwoPi;
}

// The factor from q = (cos × 0.5 + 0.5)^exponent: the gap darkens by (1 − q) ×
// scanOpacityN, less by the bloom's lift.
float CosineScanlineFactorOf(const KOVARenderContext& ctx, const CosineScanlineTerms& k, float q) {
  const float opacity = float(ctx.scanOpacityN);
  if (float(ctx.bloom) / 100.0f > 0.01f) return 1.0f - (1.0f - q) * (1.0f - std::min(1.0f, k.lift)) * opacity;
  return 1.0f - (1.0f - q) * opacity;
}

void ScaleColour(PixelState& s, float f) {
  s.R *= f;
  s.G *= f;
  s.B *= f;
}

bool CosineScanlineOn(const KOVARenderContext& ctx) { return ctx.scanOpacityN > 0.0001; }

}  // namespace

void ApplyCosineScanlineFloat(const KOVARenderContext& ctx, PixelState& s) {
  if (!CosineScanlineOn(ctx)) return;
  const CosineScanlineTerms k = CosineScanlineTermsAt(ctx, s.fy, s.t, s.R, s.G, s.B);
  const float wobble = CosineScanlineWobbles(ctx) ? vmath::Sin(k.wobblePhase) : 0.0f;
  const float c = vmath::Cos(CosineScanlineArgument(ctx, k, wobble));
  ScaleColour(s, CosineScanlineFactorOf(ctx, k, vmath::Pow(c * 0.5f + 0.5f, k.exponent)));
}

void ApplyCosineScanlineFloatSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  if (!CosineScanlineOn(ctx)) return;
  CosineScanlineTerms k[kPixelSpanWidth];
  float a[kPixelSpanWidth], b[kPixelSpanWidth], out[kPixelSpanWidth];
  for (int32_t i = 0; i < n; ++i) {
    k[i] = CosineScanlineTermsAt(ctx, s[i].fy, s[i].t, s[i].R, s[i].G, s[i].B);
    a[i] = k[i].wobblePhase;
    out[i] = 0.0f;
  }
  if (CosineScanlineWobbles(ctx)) VectorMathOver(VectorMathOp::kSin, a, nullptr, size_t(n), out);
  for (int32_t i = 0; i < n; ++i) a[i] = CosineScanlineArgument(ctx, k[i], out[i]);
  VectorMathOver(VectorMathOp::kCos, a, nullptr, size_t(n), out);
  for (int32_t i = 0; i < n; ++i) {
    a[i] = out[i] * 0.5f + 0.5f;
    b[i] = k[i].exponent;
  }
  VectorMathOver(VectorMathOp::kPow, a, b, size_t(n), out);
  for (int32_t i = 0; i < n; ++i) ScaleColour(s[i], CosineScanlineFactorOf(ctx, k[i], out[i]));
}

}  // namespace kova

// The 8-bit kernel's glass stage group: persistence floor; room reflection,
// glare, phosphor tint, degauss tint, glass dirt and scratches, reflection map
// and reflectivity band; fine grain.
#include "engine/stages/GlassReflection.h"
#include "engine/kernels/GlareEncodingSpans.h"
#include "engine/kernels/PixelStages8.h"

namespace kova {

void StageGlassReflection(const KOVARenderContext& ctx, PixelState& s) {
  ApplyPersistenceFloor(ctx, s);
  ApplyGlass<Kernel8>(ctx, s);
  ApplyFineGrain<Kernel8>(ctx, s);
}

namespace {

constexpr int32_t kGlassSpanMax = kPixelSpanWidth;

// The glass group over the span: the room reflection's, the surface glare's and
// P22's powers and sines in lanes, the rest pixel by pixel.
void ApplyGlassOverSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  const GlassAmounts ga = GlassAmountsOf(ctx);
  if (!GlassRuns(ga)) return;
  GlassTilt gt[kGlassSpanMax];
  float a[kGlassSpanMax] = {}, b[kGlassSpanMax] = {}, first[kGlassSpanMax], second[kGlassSpanMax];
  for (int32_t i = 0; i < n; ++i) gt[i] = GlassTiltOf(ctx, s[i]);
  if (ga.sr > 0.0001f) {
    for (int32_t i = 0; i < n; ++i) {
      a[i] = RoomReflectionBase(gt[i]);
      b[i] = RoomShimmerPhase(s[i], gt[i]);
    }
    SpanPowers(a, kRoomReflectionPower, n, first);
    SpanVectorMath(VectorMathOp::kSin, b, nullptr, size_t(n), second);
    for (int32_t i = 0; i < n; ++i) AddRoomReflectionWith<Kernel8>(ctx, s[i], ga.sr, first[i], second[i]);
  }
  if (ga.sg > 0.0001f) {
    for (int32_t i = 0; i < n; ++i) {
      a[i] = SurfaceGlareCentreBase(gt[i]);
      b[i] = SurfaceGlareTiltBase(gt[i]);
    }
    SpanPowers(a, kSurfaceGlareCentrePower, n, first);
    SpanPowers(b, kSurfaceGlareTiltPower, n, second);
    for (int32_t i = 0; i < n; ++i) AddSurfaceGlareWith<Kernel8>(ctx, s[i], ga.sg, first[i], second[i]);
  }
  if (ctx.phosphorType == 1) {
    float channels[3 * kGlassSpanMax] = {}, exponents[3 * kGlassSpanMax] = {}, powers[3 * kGlassSpanMax];
    for (int32_t i = 0; i < n; ++i) {
      channels[3 * i] = s[i].R;
      channels[3 * i + 1] = s[i].G;
      channels[3 * i + 2] = s[i].B;
      for (int32_t c = 0; c < 3; ++c) exponents[3 * i + c] = kP22Powers[c];
    }
    SpanVectorMath(VectorMathOp::kPow, channels, exponents, size_t(3 * n), powers);
    for (int32_t i = 0; i < n; ++i) ApplyP22CurveWith(s[i], powers + 3 * i);
  } else {
    for (int32_t i = 0; i < n; ++i) ApplyPhosphorTint(ctx, s[i]);
  }
  for (int32_t i = 0; i < n; ++i) ApplyGlassAfterTint<Kernel8>(ctx, s[i], ga, gt[i]);
}

}  // namespace

// The span form: the glass group's and the fine grain's maths in lanes.
void StageGlassReflectionSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  for (int32_t i = 0; i < n; ++i) ApplyPersistenceFloor(ctx, s[i]);
  ApplyGlassOverSpan(ctx, s, n);
  const float k = FineGrainStrength(ctx);
  if (!(k > 0.0001f)) return;
  float phase[kGlassSpanMax] = {}, wobble[kGlassSpanMax];
  for (int32_t i = 0; i < n; ++i) phase[i] = FineGrainPhase(s[i]);
  SpanVectorMath(VectorMathOp::kSin, phase, nullptr, size_t(n), wobble);
  for (int32_t i = 0; i < n; ++i) ApplyFineGrainWith<Kernel8>(ctx, s[i], k, wobble[i]);
}

}  // namespace kova

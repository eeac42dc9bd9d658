// Interference bursts: whole frames in which every line is shifted sideways by
// its own amount, loses most of its chroma and darkens. The shifted sample
// position holds for every later stage. The kernels differ in the burst chance
// and in whether the chroma is also turned by the phase error, so both are the
// caller's.
#pragma once
#include <algorithm>
#include <cmath>

#include "engine/base/FloatToInt.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/base/PixelShared.h"

namespace kova {

// The 8-bit and 16-bit kernels' burst chance p: c × 0.35 + a × 0.4 + beamGain ×
// 0.1, with a from the noise, the gain multiplier and the wiring severity and c
// from the RF strength when RF is on.
inline float InterferenceBurstChance(const KOVARenderContext& ctx, const PixelState& s) {
  const float a = (s.wireSeverity * 2.0f + 1.0f) * (float(ctx.noise) / 100.0f * ClampF(float(ctx.gainMul), 1.0f, 3.0f));
  const float c = ctx.rfEnabled ? float(ctx.rfStrength) / 100.0f : 0.0f;
  return c * 0.35f + a * 0.4f + float(ctx.beamGain) * 0.1f;
}

// The float kernel's burst chance p: min(1, noise/100 × 0.4 + c × 0.35), c
// from the RF strength when RF is on; no beam gain, gain or wiring term.
inline float InterferenceBurstChanceFloat(const KOVARenderContext& ctx) {
  const float c = ctx.rfEnabled ? float(ctx.rfStrength) / 100.0f : 0.0f;
  return std::min(1.0f, float(ctx.noise) / 100.0f * 0.4f + c * 0.35f);
}

// The frame's burst draw, which reads only tBase, and whether the frame bursts
// at chance p given it.
template <typename K>
inline float InterferenceBurstFrameDraw(const KOVARenderContext& ctx, float tBase) {
  return K::H(ctx, TruncToInt32(tBase * 131.0f), 0, 389);
}
inline bool BurstsWith(float frameDraw, float p) { return frameDraw < std::min(1.0f, p) * 0.15f; }

// Whether the frame of tBase bursts at chance p.
template <typename K>
inline bool IsInterferenceBurstFrame(const KOVARenderContext& ctx, const PixelState& s, float p) {
  return BurstsWith(InterferenceBurstFrameDraw<K>(ctx, s.tBase), p);
}

// The burst at chance p given the frame's draw (InterferenceBurstFrameDraw);
// rotatePhaseError turns the chroma by phaseError first.
template <typename K>
inline void ApplyInterferenceBurstWith(const KOVARenderContext& ctx, PixelState& s, float p, bool rotatePhaseError,
                                       float frameDraw) {
  if (!BurstsWith(frameDraw, p)) return;
  const float W = float(ctx.width);
  const float sl = K::H(ctx, s.py, TruncToInt32(s.tBase * 91.0f), 29) * 0.6f + 0.4f;
  s.fx += (std::fabs(std::sin((s.tBase * 0.7f + s.tubeY * 0.5f) * kTwoPi)) * 0.6f + 0.4f) * sl *
          (K::H(ctx, s.py, TruncToInt32(s.tBase * 51.0f), 7) - 0.5f) * W * 0.02f;
  const WorkPixel l = SampleSignal<K>(ctx, s, s.fx - 1.0f, s.fy);
  const WorkPixel r = SampleSignal<K>(ctx, s, s.fx + 1.0f, s.fy);
  const float ll = L709(l.r, l.g, l.b), lr = L709(r.r, r.g, r.b);
  YIQ c = ToYIQ(s.R, s.G, s.B);
  if (rotatePhaseError && ctx.phaseError != 0.0) c = RotateChroma(c, float(ctx.phaseError) * 0.01745328f);
  const float cg = 1.0f - std::min(1.0f, sl * 0.4f + 0.6f);
  c.i *= cg;
  c.q *= cg;
  c.y = (1.0f - std::min(0.75f, sl * 0.45f + 0.3f)) * ((lr - ll) * 0.06f * sl + c.y);
  FromYIQClamped(c, s.R, s.G, s.B);
}

template <typename K>
inline void ApplyInterferenceBurst(const KOVARenderContext& ctx, PixelState& s, float p, bool rotatePhaseError) {
  ApplyInterferenceBurstWith<K>(ctx, s, p, rotatePhaseError, InterferenceBurstFrameDraw<K>(ctx, s.tBase));
}

}  // namespace kova

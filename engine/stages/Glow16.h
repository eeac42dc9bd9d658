// The 16-bit kernel's glow: nine weighted source taps around the sample
// position gathered by AccumulateSample16, their weighted mean as the glow
// colour, added as light with the beam skirt's side taps (AddGlowLight).
#pragma once
#include <algorithm>

#include "engine/kernels/KernelTraits.h"
#include "engine/stages/NoiseGlow.h"
#include "engine/base/PixelShared.h"

namespace kova {

// One glow evaluation's gathering state: the source, the centre in source
// pixels and the weighted sums.
struct GlowAccumulator {
  const KOVARenderContext& ctx;
  const PixelState& s;  // the pixel whose signal is read (SampleSignal)
  float cx, cy;
  float accR = 0.0f, accG = 0.0f, accB = 0.0f, accW = 0.0f;
};

// The 16-bit source at (cx + dx, cy + dy), weighted by w, added to the sums.
inline void AccumulateSample16(GlowAccumulator& a, float dx, float dy, float w) {
  const WorkPixel p = SampleSignal<Kernel16>(a.ctx, a.s, a.cx + dx, a.cy + dy);
  a.accR += w * p.r;
  a.accG += w * p.g;
  a.accB += w * p.b;
  a.accW += w;
}

// When g = glow / 100 > 0.001 and fast mode is off: r = (L709 × beamGain × 1.5
// + 1) × max(2, width × 0.004); taps at the centre (0.25), at (±0.7 r, ±0.7 r)
// (0.15 each) and at 1.2 r up, down, left and right (0.1 each); the glow colour
// is their sum divided by the weight sum.
inline void ApplyGlow16(const KOVARenderContext& ctx, PixelState& s) {
  const float g = float(ctx.glow) / 100.0f;
  if (!(g > 0.001f) || ctx.fastMode) return;
  const float L = L709(s.R, s.G, s.B);
  const float r = (L * float(ctx.beamGain) * 1.5f + 1.0f) * std::max(2.0f, float(ctx.width) * 0.004f);
  GlowAccumulator acc{ctx, s, s.fx, s.fy};
  AccumulateSample16(acc, 0.0f, 0.0f, 0.25f);
  const float a = 0.7f * r;
  AccumulateSample16(acc, -a, -a, 0.15f);
  AccumulateSample16(acc, a, -a, 0.15f);
  AccumulateSample16(acc, -a, a, 0.15f);
  AccumulateSample16(acc, a, a, 0.15f);
  const float b = 1.2f * r;
  AccumulateSample16(acc, 0.0f, -b, 0.1f);
  AccumulateSample16(acc, 0.0f, b, 0.1f);
  AccumulateSample16(acc, -b, 0.0f, 0.1f);
  AccumulateSample16(acc, b, 0.0f, 0.1f);
  AddGlowLight<Kernel16>(ctx, s, r, acc.accR / acc.accW, acc.accG / acc.accW, acc.accB / acc.accW, g);
}

}  // namespace kova

// Small blends of nearby source samples into the colour: the wobbling flag at
// the left edge of the source, glass diffusion, the radial defocus towards the
// tube edge and the colour split of a tube just powered up.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/stages/NeighbourSamples.h"
#include "engine/base/PixelShared.h"
#include "engine/kernels/PixelSpans.h"
#include "engine/kernels/PixelState.h"
#include "engine/stages/DiffusionForm-inl.h"
#include "engine/stages/RadialDefocusForm-inl.h"
#include "engine/stages/SignalPath.h"
#include "engine/stages/PhosphorMaskScalarLane.h"

namespace kova {

// A faint flag along the first 6 % of the source, waving with tBase and tubeY.
template <typename K>
inline void ApplyLeftEdgeFlag(const KOVARenderContext& ctx, PixelState& s) {
  const float reach = std::max(1.0f, float(ctx.width) * 0.06f);
  // Past the reach fx / reach rounds to 1 or more, so m is 0 or less and there
  // is nothing to do: the division spared.
  if (s.fx > reach) return;
  float m = 1.0f - s.fx / reach;
  if (m < 0.0f) return;
  m = std::min(1.0f, m);
  if (!(m > 0.0001f)) return;
  const float k = s.fieldRate == 50.0f ? 4.0f : 3.0f;
  const float wave = std::sin((s.tBase * 0.6f + k * s.tubeY) * kTwoPi);
  const WorkPixel c = SampleSignal<K>(ctx, s, s.fx + wave * ((float(ctx.beamGain) * 0.2f + 0.8f) * m * 0.5f), s.fy);
  const float a = std::min(0.15f, m * 0.1f);
  s.R = c.r * a + (1.0f - a) * s.R;
  s.G = c.g * a + (1.0f - a) * s.G;
  s.B = c.b * a + (1.0f - a) * s.B;
}

// Glass diffusion (diffusion/100 > 0.0001): the ring of eight samples 3.5 pixels
// around, lifted by the spot gain and the power 1.15 (the budgeted pow), mixed
// in by up to 0.6.
inline float DiffusionStrength(const KOVARenderContext& ctx) { return float(ctx.diffusion) / 100.0f; }
inline bool DiffusionOn(float df) { return df > 0.0001f; }

inline constexpr size_t kDiffusionTaps = 8;

// The ring's tap i (0 .. 7) around (fx, fy) at (fx + dx, fy + dy): rows
// j = -1, 0, 1 and columns k = -1, 0, 1, the centre left out.
inline void DiffusionTapOffset(size_t i, float& dx, float& dy) {
  static constexpr int8_t kRing[kDiffusionTaps][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1},
                                                      {0, 1},   {1, -1},  {1, 0},  {1, 1}};
  dx = 3.5f * float(kRing[i][1]);
  dy = 3.5f * float(kRing[i][0]);
}
inline void DiffusionTapPosition(const PixelState& s, size_t i, float& x, float& y) {
  float dx, dy;
  DiffusionTapOffset(i, dx, dy);
  x = s.fx + dx;
  y = s.fy + dy;
}

// Mixes in the ring whose samples summed (from 0, in tap order) to r, g, b:
// each channel's base (sum / 8 × spotGain) raised to 1.15 by the budgeted pow
// (the formulas in DiffusionForm-inl.h).
inline void MixDiffusion(PixelState& s, float df, float r, float g, float b) {
  scalar_form::MixDiffusionOf<PhosphorMaskScalarLane>(df, s.spotGain, r, g, b, s.R, s.G, s.B);
}

// The ring's samples around the pixel summed (from 0, in tap order) into r, g, b.
template <typename K>
inline void SumDiffusionRing(const KOVARenderContext& ctx, const PixelState& s, float& r, float& g, float& b) {
  r = 0.0f, g = 0.0f, b = 0.0f;
  ForEachSignalSample<K>(
      ctx, s, kDiffusionTaps, [&](size_t i, float& x, float& y) { DiffusionTapPosition(s, i, x, y); },
      [&](const WorkPixel& p) {
        r += p.r;
        g += p.g;
        b += p.b;
      });
}

template <typename K>
inline void ApplyDiffusion(const KOVARenderContext& ctx, PixelState& s) {
  const float df = DiffusionStrength(ctx);
  if (!DiffusionOn(df)) return;
  float r, g, b;
  SumDiffusionRing<K>(ctx, s, r, g, b);
  MixDiffusion(s, df, r, g, b);
}

// beamGain · 0.4 + 0.6: the frame's gain of the radial defocus.
inline float RadialDefocusGain(const KOVARenderContext& ctx) { return float(ctx.beamGain) * 0.4f + 0.6f; }

// Writes tubeR = sqrt(tubeX² + tubeY²), then mixes the mean of the four samples
// around (fx, fy) (cross) in by up to 0.12 towards the tube edge (the formulas
// in RadialDefocusForm-inl.h).
inline void ApplyRadialDefocus(const KOVARenderContext& ctx, PixelState& s, const SourceCross& cross) {
  using L = PhosphorMaskScalarLane;
  using Colour = scalar_form::SkirtColourOf<L>;
  s.tubeR = scalar_form::RadialDefocusRadiusOf<L>(s.tubeX, s.tubeY);
  const auto colour = [](const WorkPixel& p) { return Colour{p.r, p.g, p.b}; };
  scalar_form::RadialDefocusMixOf<L>(RadialDefocusGain(ctx), s.tubeR, colour(cross.l), colour(cross.r),
                                     colour(cross.u), colour(cross.d), s.R, s.G, s.B);
}

// Red drawn from inwards and blue from outwards along the tube radius, strongest
// in the first seconds (exp(−2·tBase), held at exp(−4) later): red read at
// (fx − zc, fy − zs) and blue at (fx + zc, fy + zs), each mixed in by a.
struct PowerUpSplit {
  float zc, zs, a;
};

// The split's reach z and mix a at base time tBase; false (and nothing to do)
// when z is 0.0001 or less.
inline bool PowerUpSplitReach(const KOVARenderContext& ctx, float tBase, float& z, float& a) {
  const float q = PowerUpSplitFade(ctx.preparedConstants, tBase);
  z = (float(ctx.beamGain) * 0.4f + 0.6f) * q * 0.5f;
  if (!(z > 0.0001f)) return false;
  a = std::min(0.1f, q * 0.06f);
  return true;
}

// The split of a pixel along its tube radius, its reach z and mix a: along
// the tube position's turn (the one the curvature fringe kept where it
// reached the pixel, CurvatureFringeTurnOf of the kernel).
inline void PowerUpSplitAlong(const TubeTurn& turn, float z, float a, PowerUpSplit& split) {
  split.zc = z * turn.c;
  split.zs = z * turn.s;
  split.a = a;
}

// The pixel's split in kernel K; false (and nothing to do) when its reach z is
// 0.0001 or less.
template <typename K>
inline bool PowerUpSplitOf(const KOVARenderContext& ctx, const PixelState& s, PowerUpSplit& split) {
  float z, a;
  if (!PowerUpSplitReach(ctx, s.tBase, z, a)) return false;
  PowerUpSplitAlong(CurvatureFringeTurnOf<K>(ctx, s), z, a, split);
  return true;
}

// Mixes in the red channel read inwards and the blue channel read outwards.
inline void MixPowerUpSplit(PixelState& s, const PowerUpSplit& split, float red, float blue) {
  s.R = red * split.a + (1.0f - split.a) * s.R;
  s.B = blue * split.a + (1.0f - split.a) * s.B;
}

template <typename K>
inline void ApplyPowerUpColourSplit(const KOVARenderContext& ctx, PixelState& s) {
  PowerUpSplit split;
  if (!PowerUpSplitOf<K>(ctx, s, split)) return;
  const float red = SampleSignal<K>(ctx, s, s.fx - split.zc, s.fy - split.zs).r;
  const float blue = SampleSignal<K>(ctx, s, s.fx + split.zc, s.fy + split.zs).b;
  MixPowerUpSplit(s, split, red, blue);
}

}  // namespace kova

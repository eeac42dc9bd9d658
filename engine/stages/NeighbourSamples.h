// The four source samples one pixel left, right, above and below the sample
// position, and the gradients the stages take of them. Several stages of a
// group read the same four taps at the same position; the group takes them once.
#pragma once
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/base/PixelShared.h"
#include "engine/kernels/PixelState.h"
#include "engine/stages/ScalarLane.h"

namespace kova {

// sample(x − 1, y), sample(x + 1, y), sample(x, y − 1), sample(x, y + 1).
struct SourceCross {
  WorkPixel l, r, u, d;
};

// Mixes the colour by k towards the mean of four samples, summed in the order
// given (the order is part of each caller's result).
inline void MixTowardsMeanOf4(PixelState& s, const WorkPixel& a, const WorkPixel& b, const WorkPixel& c,
                              const WorkPixel& d, float k) {
  const float mr = (a.r + b.r + c.r + d.r) / 4.0f;
  const float mg = (a.g + b.g + c.g + d.g) / 4.0f;
  const float mb = (a.b + b.b + c.b + d.b) / 4.0f;
  s.R = mr * k + (1.0f - k) * s.R;
  s.G = mg * k + (1.0f - k) * s.G;
  s.B = mb * k + (1.0f - k) * s.B;
}

// The cross of the pixel's signal (SampleSignal) at (x, y).
template <typename K>
inline SourceCross SampleCross(const KOVARenderContext& ctx, const PixelState& s, float x, float y) {
  return SourceCross{SampleSignal<K>(ctx, s, x - 1.0f, y), SampleSignal<K>(ctx, s, x + 1.0f, y),
                     SampleSignal<K>(ctx, s, x, y - 1.0f), SampleSignal<K>(ctx, s, x, y + 1.0f)};
}

// Whether the pixel keeps a cross taken at bit-identical x and y.
inline bool CrossKeptAt(const PixelState& s, float x, float y) {
  return s.crossTaken && std::bit_cast<uint32_t>(s.crossX) == std::bit_cast<uint32_t>(x) &&
         std::bit_cast<uint32_t>(s.crossY) == std::bit_cast<uint32_t>(y);
}

// Keeps c as the pixel's cross taken at (x, y).
inline void KeepCross(PixelState& s, const SourceCross& c, float x, float y) {
  s.crossL = c.l;
  s.crossR = c.r;
  s.crossU = c.u;
  s.crossD = c.d;
  s.crossX = x;
  s.crossY = y;
  s.crossTaken = true;
}

// The pixel's kept cross.
inline SourceCross KeptCross(const PixelState& s) { return SourceCross{s.crossL, s.crossR, s.crossU, s.crossD}; }

// The cross at (x, y) of the pixel: the kept one when it was taken at
// bit-identical x and y (the same four samples), else sampled now and kept.
template <typename K>
inline SourceCross PixelSourceCross(const KOVARenderContext& ctx, PixelState& s, float x, float y) {
  if (!CrossKeptAt(s, x, y)) KeepCross(s, SampleCross<K>(ctx, s, x, y), x, y);
  return KeptCross(s);
}

// sample(x, y − 1) and sample(x, y + 1): from the pixel's kept cross when it
// was taken at bit-identical x and y, else sampled (and not kept).
template <typename K>
inline void PixelSourceAboveBelow(const KOVARenderContext& ctx, const PixelState& s, float x, float y, WorkPixel* up,
                                  WorkPixel* dn) {
  if (CrossKeptAt(s, x, y)) {
    *up = s.crossU;
    *dn = s.crossD;
    return;
  }
  *up = SampleSignal<K>(ctx, s, x, y - 1.0f);
  *dn = SampleSignal<K>(ctx, s, x, y + 1.0f);
}

// Σ over R, G, B of |a − b|.
inline float ColourDistance(const WorkPixel& a, const WorkPixel& b) {
  return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
}

// The pixel's neighbour samples nL, nR, nU, nD, from a cross taken at (fx, fy).
inline void SetNeighbourSamples(PixelState& s, const SourceCross& c) {
  s.nL = c.l;
  s.nR = c.r;
  s.nU = c.u;
  s.nD = c.d;
}

// min(1, 0.5 × (Σ|nD − nU| + Σ|nR − nL|)): the local gradient of the neighbour samples.
#include "engine/stages/EdgeGradientForm-inl.h"
inline float NeighbourEdgeGradient(const PixelState& s) {
  const float l[3] = {s.nL.r, s.nL.g, s.nL.b}, r[3] = {s.nR.r, s.nR.g, s.nR.b}, u[3] = {s.nU.r, s.nU.g, s.nU.b},
              d[3] = {s.nD.r, s.nD.g, s.nD.b};
  return NeighbourEdgeGradientOf<ScalarLane>(l, r, u, d);
}

// min(1, |L709(d) − L709(u)| + |L709(r) − L709(l)|): the luma detail around a pixel.
#include "engine/stages/LumaDetailForm-inl.h"
inline float LumaDetail(const WorkPixel& l, const WorkPixel& r, const WorkPixel& u, const WorkPixel& d) {
  const float cl[3] = {l.r, l.g, l.b}, cr[3] = {r.r, r.g, r.b}, cu[3] = {u.r, u.g, u.b}, cd[3] = {d.r, d.g, d.b};
  return LumaDetailOf<ScalarLane>(cl, cr, cu, cd);
}

}  // namespace kova

// The four source samples one pixel left, right, above and below the sample
// position, and the gradients the stages take of them. Several stages of a
// group read the same four taps at the same position; the group takes them once.
#pragma once
#include <algorithm>
#include <cmath>

#include "engine/KOVARenderContext.h"
#include "engine/KernelTraits.h"
#include "engine/PixelShared.h"
#include "engine/PixelState.h"

namespace kova {

// sample(x − 1, y), sample(x + 1, y), sample(x, y − 1), sample(x, y + 1).
struct SourceCross {
  WorkPixel l, r, u, d;
};

template <typename K>
inline SourceCross SampleCross(const KOVARenderContext& ctx, float x, float y) {
  return SourceCross{SampleSource<K>(ctx, x - 1.0f, y), SampleSource<K>(ctx, x + 1.0f, y),
                     SampleSource<K>(ctx, x, y - 1.0f), SampleSource<K>(ctx, x, y + 1.0f)};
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
inline float NeighbourEdgeGradient(const PixelState& s) {
  return std::min(1.0f, 0.5f * (ColourDistance(s.nD, s.nU) + ColourDistance(s.nR, s.nL)));
}

// min(1, |L709(d) − L709(u)| + |L709(r) − L709(l)|): the luma detail around a pixel.
inline float LumaDetail(const WorkPixel& l, const WorkPixel& r, const WorkPixel& u, const WorkPixel& d) {
  return std::min(1.0f, std::fabs(L709(d.r, d.g, d.b) - L709(u.r, u.g, u.b)) +
                            std::fabs(L709(r.r, r.g, r.b) - L709(l.r, l.g, l.b)));
}

}  // namespace kova

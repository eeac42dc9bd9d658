// The one-float form of NeighbourFiltersForm-inl.h on a pixel's state: the
// values the filters read taken from the state, the colour written back.
#pragma once

#include "engine/kernels/PixelState.h"
#include "engine/stages/PhosphorMaskScalarLane.h"

namespace kova {

using NeighbourPixel = scalar_form::NeighbourPixelOf<PhosphorMaskScalarLane>;

inline scalar_form::ColourOf<PhosphorMaskScalarLane> NeighbourColourOf(const WorkPixel& p) { return {p.r, p.g, p.b}; }

inline NeighbourPixel NeighbourPixelFrom(const PixelState& s) {
  return NeighbourPixel{s.R,
                        s.G,
                        s.B,
                        NeighbourColourOf(s.nL),
                        NeighbourColourOf(s.nR),
                        NeighbourColourOf(s.nU),
                        NeighbourColourOf(s.nD),
                        s.tubeX,
                        s.tubeY,
                        s.tubeR,
                        float(s.px),
                        s.tBase,
                        s.fieldRate};
}

// Runs filter(p) on the state's pixel p and keeps the colour it leaves.
template <typename Filter>
inline void OnNeighbourPixel(PixelState& s, Filter filter) {
  NeighbourPixel p = NeighbourPixelFrom(s);
  filter(p);
  s.R = p.R;
  s.G = p.G;
  s.B = p.B;
}

}  // namespace kova

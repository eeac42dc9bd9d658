// What the beam skirt takes from the context and the kernel, the same for
// every pixel of a frame, and its taps' exponent factors: plain floats for
// every lane type of its formulas (BeamSkirtForm-inl.h).
#pragma once
#include <cstdint>

namespace kova {

// What the skirt takes from the context and the kernel, the same for every
// pixel of a frame: beamGain · 0.6, spotSigma, beamSkirtGain/100, the wide
// part's spread, whether the gain is luma weighted, the lean a to the right
// and the reach.
struct BeamSkirtFrameTerms {
  float gainSpread, spotSigma, skirtGain, wideSpread;
  bool lumaWeightedGain;
  float lean;
  int32_t reach;
};

// The exponents of tap j's weight: −wideSpread · j² · k (the wide part) and −j² · k.
inline float BeamSkirtWideFactor(float wideSpread, int32_t j) {
  const float j2 = float(j) * float(j);
  return -(wideSpread * j2);
}
inline float BeamSkirtNarrowFactor(int32_t j) {
  const float j2 = float(j) * float(j);
  return -j2;
}

}  // namespace kova

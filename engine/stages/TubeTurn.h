// The turn of the pixel's tube position: the cosine and sine of
// atan2(tubeY, tubeX), exact libm (positions are worked out from it). The
// curvature fringe and the power-up colour split both take it; the fringe
// keeps the turn it works out in the pixel's state together with the position
// it was taken at, and a later stage of the same pixel takes the kept one
// instead of working it out again: the same bits, one atan2 and one sincos
// fewer.
#pragma once
#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/kernels/PixelState.h"

namespace kova {

struct TubeTurn {
  float c, s;  // cos th, sin th
};

// cos th and sin th of th = atan2(y, x).
inline TubeTurn TubeTurnAt(float x, float y) {
  const float th = std::atan2(y, x);
  return {std::cos(th), std::sin(th)};
}

// Keeps `turn`, the pixel's turn at its present tube position, in its state
// with that position.
inline void KeepTubeTurn(PixelState& s, const TubeTurn& turn) {
  const float x = s.tubeX, y = s.tubeY;
  s.tubeTurnCos = turn.c;
  s.tubeTurnSin = turn.s;
  s.tubeTurnX = x;
  s.tubeTurnY = y;
}

// The pixel's turn: the kept one when `kept` (a stage that keeps it ran on
// the pixel: only then are the kept fields written) and the tube position is
// still, bit for bit, the one it was taken at; else worked out.
inline TubeTurn KeptTubeTurnOr(const PixelState& s, bool kept) {
  if (kept && std::bit_cast<uint32_t>(s.tubeTurnX) == std::bit_cast<uint32_t>(s.tubeX) &&
      std::bit_cast<uint32_t>(s.tubeTurnY) == std::bit_cast<uint32_t>(s.tubeY))
    return {s.tubeTurnCos, s.tubeTurnSin};
  return TubeTurnAt(s.tubeX, s.tubeY);
}

}  // namespace kova

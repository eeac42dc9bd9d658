// Rows of pixel states for the phosphor-mask group's span form (its test and
// its benchmark): neighbouring columns of one mask row with random colours,
// neighbour samples and tube positions.
#pragma once
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/kernels/PixelState.h"

namespace kova_test {

// n pixels from column x0 of mask row maskY; colours and neighbours drawn from
// lo..hi, the tube position from −tube..tube; every fifth pixel from the fourth
// on at a field rate of 50, the rest at 60.
inline std::vector<kova::PixelState> PhosphorMaskSpanRow(std::mt19937& rng, int32_t n, int32_t x0, float maskY,
                                                         float lo, float hi, float tube) {
  std::uniform_real_distribution<float> unit(lo, hi), place(-tube, tube);
  auto colour = [&] { return kova::WorkPixel{1.0f, unit(rng), unit(rng), unit(rng)}; };
  std::vector<kova::PixelState> row(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    kova::PixelState& s = row[size_t(i)];
    s = kova::PixelState{};
    s.px = x0 + i;
    s.d = 1;
    s.maskX = float(x0 + i) + 0.25f;
    s.maskY = maskY;
    s.maskW = 1920;
    s.maskH = 1080;
    s.tBase = 0.5f;
    s.fieldRate = (i % 5 == 3) ? 50.0f : 60.0f;
    s.tubeX = place(rng);
    s.tubeY = place(rng);
    s.tubeR = std::sqrt(s.tubeX * s.tubeX + s.tubeY * s.tubeY);
    s.R = unit(rng);
    s.G = unit(rng);
    s.B = unit(rng);
    s.nL = colour();
    s.nR = colour();
    s.nU = colour();
    s.nD = colour();
  }
  return row;
}

}  // namespace kova_test

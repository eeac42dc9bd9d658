#include "engine/stages/Gammas.h"

#include <algorithm>
#include <cmath>

namespace kova {

void ApplyGammas(const KOVARenderContext& ctx, PixelState& s) {
  const float p = float(ctx.crtGamma) / std::max(0.001f, float(ctx.outputGamma));
  s.R = std::pow(std::max(0.0f, s.R), p);
  s.G = std::pow(std::max(0.0f, s.G), p);
  s.B = std::pow(std::max(0.0f, s.B), p);
}

}  // namespace kova

#include "engine/stages/Gammas.h"

#include <algorithm>

#include "engine/lanes/VectorMath.h"

namespace kova {

float GammaExponent(const KOVARenderContext& ctx) {
  return float(ctx.crtGamma) / std::max(0.001f, float(ctx.outputGamma));
}

void ApplyGammas(const KOVARenderContext& ctx, PixelState& s) {
  const float p = GammaExponent(ctx);
  s.R = vmath::Pow(std::max(0.0f, s.R), p);
  s.G = vmath::Pow(std::max(0.0f, s.G), p);
  s.B = vmath::Pow(std::max(0.0f, s.B), p);
}

}  // namespace kova

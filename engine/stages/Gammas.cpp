/*
 * Gives the channels' exponent, the floor keeping its divisor above zero.
 */
#include "engine/stages/Gammas.h"

#include <algorithm>

namespace kova {

float GammaExponent(const KOVARenderContext& ctx) {
  return float(ctx.crtGamma) / std::max(0.001f, float(ctx.outputGamma));
}

}  // namespace kova

#include "engine/stages/GlassGlare.h"

#include <algorithm>
#include <cmath>

#include "engine/base/PixelShared.h"
#include "engine/lanes/VectorMath.h"

namespace kova {

float NeighbourContrast(const PixelState& s) {
  const float sum = std::fabs(s.nR.r - s.nL.r) + std::fabs(s.nD.r - s.nU.r) + std::fabs(s.nR.g - s.nL.g) +
                    std::fabs(s.nD.g - s.nU.g) + std::fabs(s.nR.b - s.nL.b) + std::fabs(s.nD.b - s.nU.b);
  return std::min(1.0f, sum);
}

float GlassGlarePhase(const PixelState& s, const GlassGlareOptions& options) {
  return (options.time * 0.05f + s.nx * 0.5f) * kTwoPi;
}

float GlassGlareHotspotBase(const PixelState& s) {
  const float dy = s.ny + 0.28f, dx = s.nx + 0.35f;
  const float dist = std::sqrt(dy * dy + dx * dx);
  return std::max(0.0f, 1.0f - dist);
}

void ApplyGlassGlare(const KOVARenderContext& ctx, PixelState& s, float g, const GlassGlareOptions& options) {
  ApplyGlassGlareWith(ctx, s, g, options, vmath::Sin(GlassGlarePhase(s, options)),
                      vmath::Pow(GlassGlareHotspotBase(s), 5.0f));
}

void ApplyGlassGlareWith(const KOVARenderContext& ctx, PixelState& s, float g, const GlassGlareOptions& options,
                         float wave, float hotspot) {
  const float m = wave * 0.2f + 0.8f;
  const float a = ClampF(float(ctx.screenMaskSoftness) / 100.0f, 0.0f, 1.0f);
  float v = hotspot;
  if (options.refreshFlicker) {
    const float fl = RefreshFlickerSine(ctx.preparedConstants, s.fieldRate, options.time);
    v = v * (fl * 0.03f + 1.0f);
  }
  v = v * m * a * 0.015f * (g * 0.7f + 0.3f) * (L709(s.R, s.G, s.B) * 0.5f + 0.5f);
  s.R = ClampF(s.R + v, 0.0f, 1.0f);
  s.G = ClampF(s.G + v, 0.0f, 1.0f);
  s.B = ClampF(s.B + v, 0.0f, 1.0f);
}

}  // namespace kova

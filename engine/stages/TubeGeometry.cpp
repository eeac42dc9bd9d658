/*
 * Warps single points by preparing the constants afresh on each call, and derives the fit scale by
 * pushing sample points through the bare warp and inverting the largest coordinate reached.
 */
#include "engine/stages/TubeGeometry.h"

#include <algorithm>
#include <cmath>

#include "engine/stages/TubeFace.h"

namespace kova {

void WarpScreenPoint(const KOVARenderContext& ctx, float seconds, float x, float y, float& outX, float& outY) {
  WarpPreparedPointOf<float, TubeScalarOps>(PrepareWarp(ctx, seconds), x, y, outX, outY);
}

void MapCurvature(const KOVARenderContext& ctx, float x, float y, float& outX, float& outY) {
  MapPreparedCurvatureOf<float, TubeScalarOps>(PrepareCurvature(ctx), x, y, outX, outY);
}

float FitScaleOfWarp(const KOVARenderContext& ctx, float seconds) {
  float largest = 0.0f;
  auto take = [&](float x, float y) {
    float mx, my;
    WarpScreenPoint(ctx, seconds, x, y, mx, my);
    // A NaN coordinate fails the comparison inside std::max, so it never replaces the maximum
    // found so far.
    largest = std::max(largest, std::max(std::fabs(mx), std::fabs(my)));
  };
  for (int i = 0; i < 16; ++i) {
    const float angle = float(i) * 6.28318f * 0.0625f;
    take(std::cos(angle), std::sin(angle));
  }
  static const float kEdges[8][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  for (const auto& p : kEdges) take(p[0], p[1]);

  // A largest coordinate of 1.25 gives 0.8; an infinite one gives 0, which SanitizeFitScale turns
  // into 1.
  return largest <= 0.000001f ? 1.0f : 1.0f / largest;
}

float ComputeFitScale(const KOVARenderContext& ctx) {
  KOVARenderContext probe = ctx;
  probe.fitScale = 1.0;
  // Breathing divides the warp's output through w, so leaving it in would make the fit cancel it.
  probe.breathingScale = 1.0;
  return FitScaleOfWarp(probe, CpuSeconds(probe.timeValue, probe.timeScale));
}

}  // namespace kova

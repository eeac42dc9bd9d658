#include "engine/stages/TubeGeometry.h"

#include <algorithm>
#include <cmath>

#include "engine/base/FieldRate.h"
#include "engine/base/HostTime.h"
#include "engine/stages/TubeFace.h"

namespace kova {

namespace {

// Curvature weights of the tube shapes (x, y): cylinders bend along one axis.
void TubeShapeWeights(int32_t tubeShape, float& gx, float& gy) {
  switch (tubeShape) {
    case 2: gx = 0.7f; gy = 1.3f; return;  // Cylindrical (Horizontal)
    case 3: gx = 1.3f; gy = 0.7f; return;  // Cylindrical (Vertical)
    case 4: gx = 0.5f; gy = 0.5f; return;  // Flat
    default: gx = 1.0f; gy = 1.0f; return; // Spherical
  }
}

}  // namespace

WarpConstants PrepareWarp(const KOVARenderContext& ctx, float seconds) {
  WarpConstants c;
  TubeShapeWeights(ctx.tubeShape, c.gx, c.gy);
  c.k = -0.0004f * float(ctx.curvature);
  c.barrel = -0.00002f * float(ctx.barrelPin);
  c.pincushion = float(ctx.pincushion);
  c.pincushionOn = c.pincushion > 0.001f;
  const float magRipple = float(ctx.magRipple);
  c.rippleOn = magRipple > 0.001f;
  c.rippleY = c.rippleX = 0.0f;
  if (c.rippleOn) {
    const float rate = FieldRateOf(ctx.refreshRate);
    const float angle = seconds * rate * 6.28318f;
    const float b = 0.01f * magRipple;
    c.rippleY = std::cos(angle / 2.0f) * b * 0.0015f;
    c.rippleX = std::sin(angle) * b * 0.003f;
  }
  c.keystoneV = 0.0005f * float(ctx.keystoneV);
  c.keystoneH = 0.0005f * float(ctx.keystoneH);
  const float r = float(ctx.rotation) * 3.14159f / 180.0f;
  c.rotationOn = std::fabs(r) > 0.0001f;
  c.cosR = c.rotationOn ? std::cos(r) : 1.0f;
  c.sinR = c.rotationOn ? std::sin(r) : 0.0f;
  c.w = (1.0f + 0.01f * float(ctx.overscan)) * float(ctx.breathingScale);
  c.glassTilt = 0.0016f * float(ctx.glassTilt);
  c.hLinearity = 0.001f * float(ctx.hLinearity);
  c.vLinearity = 0.001f * float(ctx.vLinearity);
  return c;
}

void WarpScreenPoint(const KOVARenderContext& ctx, float seconds, float x, float y, float& outX, float& outY) {
  WarpPreparedPointOf<float, TubeScalarOps>(PrepareWarp(ctx, seconds), x, y, outX, outY);
}

CurvatureConstants PrepareCurvature(const KOVARenderContext& ctx) {
  CurvatureConstants c;
  c.fit = float(ctx.fitScale);
  c.fitOn = c.fit > 0.0001f && std::fabs(c.fit - 1.0f) > 0.0001f;
  c.warp = PrepareWarp(ctx, CpuSeconds(ctx.timeValue, ctx.timeScale));
  return c;
}

void MapCurvature(const KOVARenderContext& ctx, float x, float y, float& outX, float& outY) {
  MapPreparedCurvatureOf<float, TubeScalarOps>(PrepareCurvature(ctx), x, y, outX, outY);
}

float FitScaleOfWarp(const KOVARenderContext& ctx, float seconds) {
  float largest = 0.0f;
  auto take = [&](float x, float y) {
    float mx, my;
    WarpScreenPoint(ctx, seconds, x, y, mx, my);
    largest = std::max(largest, std::max(std::fabs(mx), std::fabs(my)));
  };
  for (int i = 0; i < 16; ++i) {
    const float angle = float(i) * 6.28318f * 0.0625f;
    take(std::cos(angle), std::sin(angle));
  }
  static const float kEdges[8][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  for (const auto& p : kEdges) take(p[0], p[1]);

  return largest <= 0.000001f ? 1.0f : 1.0f / largest;
}

float ComputeFitScale(const KOVARenderContext& ctx) {
  KOVARenderContext probe = ctx;
  probe.fitScale = 1.0;
  probe.breathingScale = 1.0;
  return FitScaleOfWarp(probe, CpuSeconds(probe.timeValue, probe.timeScale));
}

}  // namespace kova

#include "engine/stages/TubeGeometry.h"

#include <algorithm>
#include <cmath>

#include "engine/base/FieldRate.h"
#include "engine/base/HostTime.h"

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

void WarpScreenPoint(const KOVARenderContext& ctx, float seconds, float x, float y, float& outX, float& outY) {
  float gx, gy;
  TubeShapeWeights(ctx.tubeShape, gx, gy);

  // Glass curvature and barrel distortion.
  const float k = -0.0004f * float(ctx.curvature);
  const float m = x * x + y * y;
  const float o = -0.00002f * float(ctx.barrelPin) * m;
  float ny = y / ((0.25f * (x * x) + gy * m) * k + 1.0f + o);
  float nx = x / ((0.25f * (y * y) + gx * m) * k + 1.0f + o);

  // Extra pincushion of the tube-physics group.
  const float pincushion = float(ctx.pincushion);
  if (pincushion > 0.001f) {
    const float u = 1.0f + (nx * nx + ny * ny) * 0.0004f * pincushion;
    nx = nx * u;
    ny = ny * u;
  }

  // Magnetic ripple of the mains (50 Hz for PAL and SECAM).
  const float magRipple = float(ctx.magRipple);
  if (magRipple > 0.001f) {
    const float rate = FieldRateOf(ctx.refreshRate);
    const float angle = seconds * rate * 6.28318f;
    const float a = 0.5f * std::fabs(ny) + 0.5f;
    const float b = 0.01f * magRipple;
    ny = ny + std::cos(angle / 2.0f) * b * 0.0015f * a;
    nx = nx + std::sin(angle) * b * 0.003f * a;
  }

  // Keystone, driven by the unwarped point.
  ny = ny * (1.0f + 0.0005f * float(ctx.keystoneV) * x);
  nx = nx * (1.0f + 0.0005f * float(ctx.keystoneH) * y);

  // Rotation.
  const float r = float(ctx.rotation) * 3.14159f / 180.0f;
  if (std::fabs(r) > 0.0001f) {
    const float c = std::cos(r), s = std::sin(r);
    const float rx = c * nx - s * ny;
    const float ry = c * ny + s * nx;
    nx = rx;
    ny = ry;
  }

  // Overscan and raster breathing scale the result; glass tilt and linearity bend it.
  const float w = (1.0f + 0.01f * float(ctx.overscan)) * float(ctx.breathingScale);
  float a = (1.0f - 0.0016f * float(ctx.glassTilt) * y) * nx;
  a = a + 0.001f * float(ctx.hLinearity) * (a * a * a);
  outX = w > 0.0001f ? a / w : a;
  ny = ny + 0.001f * float(ctx.vLinearity) * (ny * ny * ny);
  outY = w > 0.0001f ? ny / w : ny;
}

void MapCurvature(const KOVARenderContext& ctx, float x, float y, float& outX, float& outY) {
  const float fit = float(ctx.fitScale);
  if (fit > 0.0001f && std::fabs(fit - 1.0f) > 0.0001f) {
    x = x * fit;
    y = y * fit;
  }
  WarpScreenPoint(ctx, CpuSeconds(ctx.timeValue, ctx.timeScale), x, y, outX, outY);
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

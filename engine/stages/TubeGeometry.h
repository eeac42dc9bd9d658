// The tube's geometry: where on the picture the beam lands for a point of the
// screen, and the scale that keeps the warped screen inside the frame.
#pragma once
#include <cmath>
#include <cstdint>

#include "engine/base/FieldRate.h"
#include "engine/base/HostTime.h"
#include "engine/frame/KOVARenderContext.h"

namespace kova {

// The values of the warp that depend on the settings and the time alone, worked
// out once (a span of pixels, a frame) and used for every point.
struct WarpConstants {
  float gx, gy;          // curvature weights of the tube shape
  float k;               // −0.0004 × curvature
  float barrel;          // −0.00002 × barrelPin
  bool pincushionOn;     // pincushion above 0.001
  float pincushion;
  bool rippleOn;         // magRipple above 0.001
  float rippleY, rippleX;  // cos(angle / 2) × b × 0.0015 and sin(angle) × b × 0.003
  float keystoneV, keystoneH;  // 0.0005 × keystoneV, 0.0005 × keystoneH
  bool rotationOn;       // |rotation in radians| above 0.0001
  float cosR, sinR;
  float w;               // (1 + 0.01 × overscan) × breathingScale
  float glassTilt;       // 0.0016 × glassTilt
  float hLinearity, vLinearity;  // 0.001 × hLinearity, 0.001 × vLinearity
};

namespace tube_geometry_detail {

// Curvature weights of the tube shapes (x, y): cylinders bend along one axis.
inline void TubeShapeWeights(int32_t tubeShape, float& gx, float& gy) {
  switch (tubeShape) {
    case 2: gx = 0.7f; gy = 1.3f; return;  // Cylindrical (Horizontal)
    case 3: gx = 1.3f; gy = 0.7f; return;  // Cylindrical (Vertical)
    case 4: gx = 0.5f; gy = 0.5f; return;  // Flat
    default: gx = 1.0f; gy = 1.0f; return; // Spherical
  }
}

}  // namespace tube_geometry_detail

// The warp's constants for the context with the magnetic ripple at `seconds`
// (inline, so a one-point warp works them out in line).
inline WarpConstants PrepareWarp(const KOVARenderContext& ctx, float seconds) {
  WarpConstants c;
  tube_geometry_detail::TubeShapeWeights(ctx.tubeShape, c.gx, c.gy);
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

// The fit scale's part of MapCurvature: fitScale when it is above 0.0001 and
// not within 0.0001 of 1, else 1 (no scaling).
struct CurvatureConstants {
  WarpConstants warp;
  bool fitOn;
  float fit;
};

// MapCurvature's constants for the context (the ripple at the context's time).
inline CurvatureConstants PrepareCurvature(const KOVARenderContext& ctx) {
  CurvatureConstants c;
  c.fit = float(ctx.fitScale);
  c.fitOn = c.fit > 0.0001f && std::fabs(c.fit - 1.0f) > 0.0001f;
  c.warp = PrepareWarp(ctx, CpuSeconds(ctx.timeValue, ctx.timeScale));
  return c;
}

// Maps a screen point (normalised, edges at -1 and +1) to the picture point the
// beam shows there: fit scale, glass curvature by tube shape, barrel/pincushion,
// tube-physics pincushion, magnetic ripple, keystone, rotation, glass tilt,
// linearity, overscan and breathing. 32-bit float throughout.
void MapCurvature(const KOVARenderContext& ctx, float x, float y, float& outX, float& outY);

// The same mapping without the fit-scale multiplication (the editing host's
// block-side fit works on the bare warp). The magnetic ripple runs at `seconds`;
// every other value comes from the context.
void WarpScreenPoint(const KOVARenderContext& ctx, float seconds, float x, float y, float& outX, float& outY);

// 1 / (largest mapped coordinate over a ring of 16 points and the 8 edge and
// corner points), on a copy of the context with fitScale and breathingScale 1.
// Returns 1 when the largest coordinate is at most 0.000001. Callers replace a
// NaN or non-positive result by 1 (see SanitizeFitScale).
float ComputeFitScale(const KOVARenderContext& ctx);

// 1 / (largest coordinate of WarpScreenPoint at `seconds` over the same 24
// points), 1 when that is at most 0.000001; the context is taken as it is.
float FitScaleOfWarp(const KOVARenderContext& ctx, float seconds);

// A fit scale that is NaN or not above 0 becomes 1.
inline float SanitizeFitScale(float s) { return s > 0.0f ? s : 1.0f; }

}  // namespace kova

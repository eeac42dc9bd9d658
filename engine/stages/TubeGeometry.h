// The tube's geometry: where on the picture the beam lands for a point of the
// screen, and the scale that keeps the warped screen inside the frame.
#pragma once
#include <cstdint>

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

// The warp's constants for the context with the magnetic ripple at `seconds`.
WarpConstants PrepareWarp(const KOVARenderContext& ctx, float seconds);

// The fit scale's part of MapCurvature: fitScale when it is above 0.0001 and
// not within 0.0001 of 1, else 1 (no scaling).
struct CurvatureConstants {
  WarpConstants warp;
  bool fitOn;
  float fit;
};

// MapCurvature's constants for the context (the ripple at the context's time).
CurvatureConstants PrepareCurvature(const KOVARenderContext& ctx);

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

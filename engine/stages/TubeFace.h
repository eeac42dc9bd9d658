// The tube face of a pixel: the tube coordinates, whether the pixel lies on the
// face, its vignette gain, the source position the geometry alone gives and how
// far the pixel is from the picture border. Written once for the CPU kernels;
// what the kernels vary (breathing, the fade width) is an argument.
#pragma once

#include <algorithm>
#include <cmath>

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/PixelState.h"
#include "engine/stages/ScalarLane.h"
#include "engine/stages/TubeGeometry.h"

namespace kova {

// tubeX, tubeY = MapCurvature(nx, ny); with `breathing` and breathingStr above
// 0.001 both are scaled by 1 − breathingStr/100 × (1 − beamGain) × 0.15 (the
// beam gain not clamped).
void MapTubeCoordinates(const KOVARenderContext& ctx, PixelState& s, bool breathing);

// MapTubeCoordinates' values that depend on the settings alone, worked out once
// for a span of pixels: the curvature's constants and the breathing scale.
struct TubeCoordinateConstants {
  CurvatureConstants curvature;
  bool breathingOn;
  float breathingScale;
};
TubeCoordinateConstants PrepareTubeCoordinates(const KOVARenderContext& ctx, bool breathing);

// The tube-shape test on the screen coordinates (cylindrical tubes scale the
// axes by 0.8 and 1.2) and the vignette gain on the same scaled coordinates.
void TestTubeShape(const KOVARenderContext& ctx, PixelState& s);

// borderFade = Smoothstep(0, fadeWidth, e), e the distance of the geometry
// position from the nearest picture border (the 8-bit kernel fades over 6·d
// pixels, the float kernel over 6).
void SetBorderFade(const KOVARenderContext& ctx, PixelState& s, float fadeWidth);

// The values of the tube-shape test, the geometry position and the border fade
// that depend on the settings alone, worked out once for a span of pixels.
struct TubeShapeConstants {
  float shapeX, shapeY;  // the axes' scales of the shape test: 0.8 and 1.2 for cylinders, else 1
  bool vignetteOn;       // vignette/100 above 0.0001
  float vignette;        // vignette/100
  float hw, hh;          // half the width and height
  float lastColumn, lastRow;  // width − 1 and height − 1
};
// (Inline, so a one-pixel step that needs a few of the values works out only those.)
inline TubeShapeConstants PrepareTubeShape(const KOVARenderContext& ctx) {
  TubeShapeConstants c;
  c.shapeX = c.shapeY = 1.0f;
  if (ctx.tubeShape == 2) {  // Cylindrical (Horizontal)
    c.shapeX = 0.8f;
    c.shapeY = 1.2f;
  } else if (ctx.tubeShape == 3) {  // Cylindrical (Vertical)
    c.shapeX = 1.2f;
    c.shapeY = 0.8f;
  }
  c.vignette = float(ctx.vignette) / 100.0f;
  c.vignetteOn = c.vignette > 0.0001f;
  c.hw = float(ctx.width) / 2.0f;
  c.hh = float(ctx.height) / 2.0f;
  c.lastColumn = float(ctx.width - 1);
  c.lastRow = float(ctx.height - 1);
  return c;
}

// The one-float lane of the tube face's formulas (the span form runs them on
// vectors of floats, engine/lanes/TubeGeometryLanes.cpp).
using TubeScalarOps = ScalarLane;

#include "engine/stages/TubeFaceForm-inl.h"

// MapTubeCoordinates with prepared constants.
inline void MapPreparedTubeCoordinates(const TubeCoordinateConstants& c, PixelState& s) {
  MapPreparedTubeCoordinatesOf<float, TubeScalarOps>(c, s.nx, s.ny, s.tubeX, s.tubeY);
}

// TestTubeShape with prepared constants.
inline void TestPreparedTubeShape(const TubeShapeConstants& c, PixelState& s) {
  TubeShapeOf<float, TubeScalarOps>(c, s.nx, s.ny, s.insideTube, s.vignetteGain);
}

// baseFx, baseFy from the tube coordinates, with prepared constants; fx, fy start there.
inline void SetPreparedGeometryPosition(const TubeShapeConstants& c, PixelState& s) {
  GeometryPositionOf<float>(c, s.tubeX, s.tubeY, s.baseFx, s.baseFy);
  s.fx = s.baseFx;
  s.fy = s.baseFy;
}

// SetBorderFade with prepared constants.
inline void SetPreparedBorderFade(const TubeShapeConstants& c, PixelState& s, float fadeWidth) {
  s.borderFade = BorderFadeOf<float, TubeScalarOps>(c, s.baseFx, s.baseFy, fadeWidth);
}

}  // namespace kova

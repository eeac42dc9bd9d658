// The tube face of a pixel: the tube coordinates, whether the pixel lies on the
// face, its vignette gain, the source position the geometry alone gives and how
// far the pixel is from the picture border. Written once for the CPU kernels;
// what the kernels vary (breathing, the fade width) is an argument.
#pragma once

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/PixelState.h"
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

// MapTubeCoordinates with prepared constants.
inline void MapPreparedTubeCoordinates(const TubeCoordinateConstants& c, PixelState& s) {
  MapPreparedCurvature(c.curvature, s.nx, s.ny, s.tubeX, s.tubeY);
  if (c.breathingOn) {
    s.tubeX = s.tubeX * c.breathingScale;
    s.tubeY = s.tubeY * c.breathingScale;
  }
}

// The tube-shape test on the screen coordinates (cylindrical tubes scale the
// axes by 0.8 and 1.2) and the vignette gain on the same scaled coordinates.
void TestTubeShape(const KOVARenderContext& ctx, PixelState& s);

// baseFx, baseFy from the tube coordinates; fx, fy start there.
void SetGeometryPosition(const KOVARenderContext& ctx, PixelState& s);

// borderFade = Smoothstep(0, fadeWidth, e), e the distance of the geometry
// position from the nearest picture border (the 8-bit kernel fades over 6·d
// pixels, the float kernel over 6).
void SetBorderFade(const KOVARenderContext& ctx, PixelState& s, float fadeWidth);

}  // namespace kova

// The tube face's arithmetic over a lane type: L is float or a vector of
// floats with + − × ÷ (a float constant taken as that value in every lane), O
// the lane operations (TubeScalarOps in engine/stages/TubeFace.h for one float:
// Abs, Le, Lt, And, Select, Clamp01). The warp of engine/stages/TubeGeometry.h
// with prepared constants, the breathing, the tube-shape test and vignette
// gain, the geometry position and the border fade. Included inside a
// namespace, with no guard of its own (calls between the formulas are
// parenthesised, so the kova types of the constants do not pull in the other
// namespace's copy): once in namespace kova by
// engine/stages/TubeFace.h, and once per vector target by
// engine/lanes/TubeGeometryLanes.cpp.

// The warp of one screen point (or one per lane) with prepared constants (see
// WarpScreenPoint); the settings' gates are branches.
template <typename L, typename O>
inline void WarpPreparedPointOf(const WarpConstants& c, L x, L y, L& outX, L& outY) {
  // Glass curvature and barrel distortion.
  const L m = x * x + y * y;
  const L o = c.barrel * m;
  L ny = y / ((0.25f * (x * x) + c.gy * m) * c.k + 1.0f + o);
  L nx = x / ((0.25f * (y * y) + c.gx * m) * c.k + 1.0f + o);

  // Extra pincushion of the tube-physics group.
  if (c.pincushionOn) {
    const L u = 1.0f + (nx * nx + ny * ny) * 0.0004f * c.pincushion;
    nx = nx * u;
    ny = ny * u;
  }

  // Magnetic ripple of the mains (50 Hz for PAL and SECAM).
  if (c.rippleOn) {
    const L a = 0.5f * O::Abs(ny) + 0.5f;
    ny = ny + c.rippleY * a;
    nx = nx + c.rippleX * a;
  }

  // Keystone, driven by the unwarped point.
  ny = ny * (1.0f + c.keystoneV * x);
  nx = nx * (1.0f + c.keystoneH * y);

  // Rotation.
  if (c.rotationOn) {
    const L rx = c.cosR * nx - c.sinR * ny;
    const L ry = c.cosR * ny + c.sinR * nx;
    nx = rx;
    ny = ry;
  }

  // Overscan and raster breathing scale the result; glass tilt and linearity bend it.
  L a = (1.0f - c.glassTilt * y) * nx;
  a = a + c.hLinearity * (a * a * a);
  outX = a;
  if (c.w > 0.0001f) outX = a / c.w;
  ny = ny + c.vLinearity * (ny * ny * ny);
  outY = ny;
  if (c.w > 0.0001f) outY = ny / c.w;
}

// MapCurvature with prepared constants, over a lane type.
template <typename L, typename O>
inline void MapPreparedCurvatureOf(const CurvatureConstants& c, L x, L y, L& outX, L& outY) {
  if (c.fitOn) {
    x = x * c.fit;
    y = y * c.fit;
  }
  (WarpPreparedPointOf<L, O>)(c.warp, x, y, outX, outY);
}

// MapTubeCoordinates with prepared constants, over a lane type.
template <typename L, typename O>
inline void MapPreparedTubeCoordinatesOf(const TubeCoordinateConstants& c, L nx, L ny, L& tubeX, L& tubeY) {
  (MapPreparedCurvatureOf<L, O>)(c.curvature, nx, ny, tubeX, tubeY);
  if (c.breathingOn) {
    tubeX = tubeX * c.breathingScale;
    tubeY = tubeY * c.breathingScale;
  }
}

// The tube-shape test and vignette gain with prepared constants, over a lane type.
template <typename L, typename O>
inline void TubeShapeOf(const TubeShapeConstants& c, L nx, L ny, L& insideTube, L& vignetteGain) {
  const L ax = O::Abs(nx) * c.shapeX, ay = O::Abs(ny) * c.shapeY;
  const auto inside = O::And(O::Le(ax, 1.0f), O::Le(ay, 1.0f));
  insideTube = O::Select(inside, 1.0f, 0.0f);
  L factor = 1.0f;
  if (c.vignetteOn) {
    const L v = 1.0f - (ay * ay + ax * ax) * 0.35f * c.vignette;
    factor = O::Select(inside, O::Select(O::Lt(0.0f, v), v, 0.0f), 1.0f);  // max(0, v) inside the tube
  }
  vignetteGain = factor * insideTube;
}

// The geometry position from the tube coordinates, over a lane type.
template <typename L>
inline void GeometryPositionOf(const TubeShapeConstants& c, L tubeX, L tubeY, L& baseFx, L& baseFy) {
  baseFx = c.hw * tubeX + c.hw;
  baseFy = c.hh * tubeY + c.hh;
}

// The border fade with prepared constants, over a lane type: the smaller of two
// values as std::min takes it (b < a ? b : a), the ramp as Smoothstep(0, fadeWidth, e).
template <typename L, typename O>
inline L SmallerOf(L a, L b) {
  return O::Select(O::Lt(b, a), b, a);
}
template <typename L, typename O>
inline L BorderFadeOf(const TubeShapeConstants& c, L baseFx, L baseFy, L fadeWidth) {
  const L e =
      SmallerOf<L, O>(SmallerOf<L, O>(baseFy, c.lastRow - baseFy), SmallerOf<L, O>(baseFx, c.lastColumn - baseFx));
  const L x = O::Clamp01((e - 0.0f) / (fadeWidth - 0.0f));
  return x * x * (3.0f - 2.0f * x);
}

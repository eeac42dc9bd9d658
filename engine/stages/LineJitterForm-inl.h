// The line jitter's arithmetic over a lane type: V is float or a vector of
// floats with + − × ÷ (a float constant taken as that value in every lane),
// L::Lt, L::Select, L::Floor and L::Clamp01 the comparison, the choice, floor
// and the clamp to 0..1 lane by lane (engine/stages/SpanScalarLane.h). In two parts around the value noise's draws (which read the
// band and the time slot as integers): where the pixel sits among the bands
// and time slots, then the move from the draws. Included inside a namespace,
// with no guard of its own: once in namespace kova by
// engine/stages/SyncDisturbance.h, and once per vector target by
// engine/lanes/LineJitterLanes.cpp.

// S(x) = x²(3 − 2x) with x first clamped to 0..1 (SmoothS) lane by lane.
template <typename L, typename V>
inline V LineJitterSmoothOf(V x) {
  x = L::Clamp01(x);
  return x * x * (3.0f - 2.0f * x);
}

// The band jf and time slot kf (both floored) of a pixel at fy and tBase tb,
// and the smooth steps across them, sb and st.
template <typename L, typename V>
inline void LineJitterSlotsOf(const LineJitterTerms& k, V fy, V tb, V& jf, V& kf, V& sb, V& st) {
  const V b = fy / k.rows;
  jf = L::Floor(b);
  const V tt = k.rate * tb;
  kf = L::Floor(tt);
  st = LineJitterSmoothOf<L>(tt - kf);
  sb = LineJitterSmoothOf<L>(b - jf);
}

// fx moved by the jitter from the draws (h00, h10, h01, h11, glitch) of the
// pixel's band and slot, at fy with the glitch intensity gL and wire severity ws.
template <typename L, typename V>
inline V LineJitterMoveOf(const LineJitterTerms& k, V h00, V h10, V h01, V h11, V glitch, V sb, V st, V fy, V gL,
                          V ws, V fx) {
  const V lower = (h01 - h00) * st + h00;
  const V upper = (h11 - h10) * st + h10;
  const V v = (upper - lower) * sb + lower - 0.5f;
  const V top = LineJitterSmoothOf<L>((fy / k.Hgt - 0.35f) / (0.0f - 0.35f));
  const V sum = gL * 0.4f + ws * 0.6f + k.noise;
  const V a = L::Select(L::Lt(sum, V(1.0f)), sum, V(1.0f));
  return fx + (top * a * (glitch - 0.5f) * 2.0f * k.jitter * 0.18f + v * k.jitter * 2.0f);
}

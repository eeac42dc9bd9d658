// The glass glare and the highlight roll-off over a lane type L (as in
// engine/stages/ScanlineProfileLaneFormulas-inl.h, with Sqrt besides;
// GlareEncodingScalarLane is the one-float lane). Included inside a namespace,
// with no guard of its own: once in namespace kova by engine/stages/GlassGlareFormulas.h
// (for the one-float forms every kernel runs) and once per vector target by engine/lanes/GlareEncodingLanes.cpp.

// The breathing's phase at `time` seconds and screen column nx (its sine is
// the breathing wave).
template <class L>
inline typename L::V GlassGlarePhaseOf(typename L::V time, typename L::V nx) {
  return (time * 0.05f + nx * 0.5f) * kTwoPi;
}

// The hotspot's base at the screen position (nx, ny): 1 less the distance
// from (−0.35, −0.28), at least 0 (its fifth power is the hotspot).
template <class L>
inline typename L::V GlassGlareHotspotBaseOf(typename L::V nx, typename L::V ny) {
  using V = typename L::V;
  const V dy = ny + 0.28f, dx = nx + 0.35f;
  const V dist = L::Sqrt(dy * dy + dx * dx);
  return L::Max(L::C(0.0f), 1.0f - dist);
}

// Adds the glare to (r, g, b), each channel clamped to 0..1: the hotspot,
// breathing with wave, times the mask softness a (already limited to 0..1),
// brighter on edges (contrast) and bright pixels; with flicker, times the
// refresh flicker fl × 0.03 + 1.
template <class L>
inline void GlassGlareAddOf(float a, bool flicker, typename L::V fl, typename L::V wave, typename L::V hotspot,
                            typename L::V contrast, typename L::V& r, typename L::V& g, typename L::V& b) {
  using V = typename L::V;
  const V m = wave * 0.2f + 0.8f;
  V v = hotspot;
  if (flicker) v = v * (fl * 0.03f + 1.0f);
  v = v * m * a * 0.015f * (contrast * 0.7f + 0.3f) * ((0.2126f * r + 0.7152f * g + 0.0722f * b) * 0.5f + 0.5f);
  const auto clamp = [](V c) {
    return L::Select(L::Lt(c, L::C(0.0f)), L::C(0.0f), L::Select(L::Lt(L::C(1.0f), c), L::C(1.0f), c));
  };
  r = clamp(r + v);
  g = clamp(g + v);
  b = clamp(b + v);
}

// The edge hue twist near the top and bottom of the tube: where the returned
// mask is set (|tubeY| > 0.6) the chroma turns by a = (g × 0.8 + 0.2) ×
// (sat × 0.7 + 0.3) × strength × e, with e = clamp(|tubeY| − 0.6, 0, 0.2),
// the saturation sat = (max − min) / max of the channels (0 where max ≤
// 0.00001), g the neighbour contrast and strength = min(0.06, beamGain × 0.01
// + 0.02).
template <class L>
inline typename L::M EdgeHueTwistAngleOf(float strength, typename L::V tubeY, typename L::V g, typename L::V r,
                                         typename L::V gr, typename L::V b, typename L::V& a) {
  using V = typename L::V;
  const V x = L::Abs(tubeY) - 0.6f;
  const V e = L::Select(L::Lt(x, L::C(0.0f)), L::C(0.0f), L::Select(L::Gt(x, L::C(0.2f)), L::C(0.2f), x));
  const V mx = L::Max(r, L::Max(gr, b));
  const V mn = L::Min(r, L::Min(gr, b));
  const V sat = L::Select(L::Le(mx, L::C(0.00001f)), L::C(0.0f), (mx - mn) / mx);
  a = (g * 0.8f + 0.2f) * (sat * 0.7f + 0.3f) * strength * e;
  return L::Gt(e, L::C(0.0f));
}

// The highlight roll-off's first half: a channel above 0.85 compressed by
// 1 − k (k = beamGain × 0.06).
template <class L>
inline typename L::V CompressHighlightOf(float k, typename L::V c) {
  return L::Select(L::Lt(L::C(0.85f), c), (c - 0.85f) * (1.0f - k) + 0.85f, c);
}

// The second half: d = min(0.12, max(0, max(r, g, b) − 0.85) × k); each
// channel moves by d towards the Rec. 601 luma.
template <class L>
inline void DesaturateHighlightsOf(float k, typename L::V& r, typename L::V& g, typename L::V& b) {
  using V = typename L::V;
  const V d = L::Min(L::C(0.12f), L::Max(L::C(0.0f), L::Max(r, L::Max(g, b)) - 0.85f) * k);
  const V y = d * L601Of(r, g, b);
  r = (1.0f - d) * r + y;
  g = (1.0f - d) * g + y;
  b = (1.0f - d) * b + y;
}

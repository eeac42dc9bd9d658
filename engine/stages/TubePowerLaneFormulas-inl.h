// The four tube power faults with prepared terms over a lane type L (as in
// engine/stages/ScanlineProfileLaneFormulas-inl.h: L::V float or a vector of
// floats, L gives C, Lt, Select, Min and Max; GlareEncodingScalarLane is the
// one-float lane). y is the row fraction (its divisor and the picture's row
// count are the caller's), lum the colour's Rec. 709 luma; the channels are
// read and written, clamped to 0..1 at the end whatever acted. Included inside
// a namespace, with no guard of its own: once in namespace kova by
// engine/stages/TubePowerEffects.h and once per vector target by
// engine/lanes/GlareEncodingLanes.cpp.

// v < 0 ? 0 : (v > 1 ? 1 : v), NaN passed through (Clamp01).
template <class L>
inline typename L::V TubePowerClamp01(typename L::V v) {
  return L::Select(L::Lt(v, L::C(0.0f)), L::C(0.0f), L::Select(L::Lt(L::C(1.0f), v), L::C(1.0f), v));
}

// Taken in line, so that a vector caller keeps its lanes in registers.
template <class L>
inline __attribute__((always_inline)) void TubePowerEffectsOf(const TubePowerTerms& p, typename L::V y,
                                                              typename L::V lum, typename L::V& r, typename L::V& g,
                                                              typename L::V& b) {
  using V = typename L::V;
  const V lumC = TubePowerClamp01<L>(lum);
  if (p.limitOn) {
    const V f = 1.0f / (1.0f + p.limitK * lumC);
    r = r * f;
    g = g * f;
    b = b * f;
  }
  if (p.sagOn) {
    const V f = L::Max(L::C(0.0f), 1.0f - (0.04f + 0.18f * y) * p.sag * lumC);
    r = r * f;
    g = g * f;
    b = b * f;
  }
  if (p.retraceOn) {
    const auto inBand = L::Lt(y, L::C(p.band));
    const V q = (1.0f - y / std::max(0.0001f, p.band)) * p.retrace;
    r = L::Select(inBand, L::Min(L::C(1.0f), r + 0.12f * q), r);
    g = L::Select(inBand, L::Min(L::C(1.0f), g + 0.08f * q), g);
    b = L::Select(inBand, L::Min(L::C(1.0f), b + 0.18f * q), b);
  }
  if (p.shiftOn) {
    const V q = p.shiftK * lumC;
    r = r * (1.0f + q);
    g = g * (1.0f + 0.02f * q);
    b = b * L::Max(L::C(0.0f), 1.0f - 0.5f * q);
  }
  r = TubePowerClamp01<L>(r);
  g = TubePowerClamp01<L>(g);
  b = TubePowerClamp01<L>(b);
}

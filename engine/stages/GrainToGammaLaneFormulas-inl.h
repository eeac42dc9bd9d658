// The tail of the colour path over a lane type L (as in
// engine/stages/ScanlineProfileLaneFormulas-inl.h, with Sqrt; the one-float
// lane is GlareEncodingScalarLane): the film grain from its two hashes, a
// power of the channels, the channel sag and clamp after the dynamic gamma,
// and the camera's exposure with its noise's three hashes. The hashes are the
// caller's (they hash positions and times exactly). Included inside a
// namespace, with no guard of its own: once in namespace kova by
// engine/stages/GrainToGammaFormulas.h and once per vector target by
// engine/lanes/GlareEncodingLanes.cpp.

// Film grain from the hashes g1 (changing with time) and g2 (static): red
// moves by ((g2 − 0.5) × 0.008 + (g1 − 0.5) × 0.004) × (0.7 √L + 0.3), green
// 0.9 and blue 1.1 times as far; channels clamped from below at 0.
template <class L>
inline void FilmGrainOf(typename L::V g1, typename L::V g2, typename L::V& r, typename L::V& g, typename L::V& b) {
  using V = typename L::V;
  const V q = L::Sqrt(L::Max(L::C(0.0f), 0.2126f * r + 0.7152f * g + 0.0722f * b));
  const V gr = ((g2 - 0.5f) * 0.008f + (g1 - 0.5f) * 0.004f) * (q * 0.7f + 0.3f);
  r = L::Max(L::C(0.0f), r + gr);
  g = L::Max(L::C(0.0f), g + 0.9f * gr);
  b = L::Max(L::C(0.0f), b + 1.1f * gr);
}

// Each channel, negatives taken as 0, to the power p (the budgeted maths).
template <class L>
inline void RaiseChannelsOf(float p, typename L::V& r, typename L::V& g, typename L::V& b) {
  r = L::Pow(L::Max(L::C(0.0f), r), p);
  g = L::Pow(L::Max(L::C(0.0f), g), p);
  b = L::Pow(L::Max(L::C(0.0f), b), p);
}

// Channel sag with strength cs (a percentage; none at 0.001 or below), then,
// with clamp, every channel clamped to 0..1.
template <class L>
inline void TubePhysicsAfterGammaOf(float cs, bool clamp, typename L::V& r, typename L::V& g, typename L::V& b) {
  using V = typename L::V;
  if (cs > 0.001f) {
    const float z = cs * 0.01f;
    const V l = 0.2126f * r + 0.7152f * g + 0.0722f * b;
    r = r * (1.0f - z * 0.12f * l);
    g = g * (1.0f - z * 0.08f * l);
    b = b * (1.0f - z * 0.04f * l);
  }
  if (!clamp) return;
  const auto clamp01 = [](V c) {
    return L::Select(L::Lt(c, L::C(0.0f)), L::C(0.0f), L::Select(L::Lt(L::C(1.0f), c), L::C(1.0f), c));
  };
  r = clamp01(r);
  g = clamp01(g);
  b = clamp01(b);
}

// The camera with prepared terms c (CameraExposureTerms); h0, h1, h2 are its
// noise's three hashes (asked for only with the noise on).
template <class L>
inline void CameraExposureOf(const CameraExposureTerms& c, typename L::V h0, typename L::V h1, typename L::V h2,
                             typename L::V& r, typename L::V& g, typename L::V& b) {
  r = r * c.gain;
  g = g * c.gain;
  b = b * c.gain;
  if (c.balance) {
    r = r * c.balanceR;
    b = b * c.balanceB;
  }
  if (c.noise) {
    r = L::Max(L::C(0.0f), r + (h0 - 0.5f) * c.amp);
    g = L::Max(L::C(0.0f), g + (h1 - 0.5f) * c.amp);
    b = L::Max(L::C(0.0f), b + (h2 - 0.5f) * c.amp);
  }
}

// The tail with the steps a span form runs together (GrainToGammaSteps), the
// hashes given.
template <class L>
inline void GrainToGammaOf(const GrainToGammaSteps& steps, typename L::V g1, typename L::V g2, typename L::V h0,
                           typename L::V h1, typename L::V h2, typename L::V& r, typename L::V& g, typename L::V& b) {
  if (steps.grain) FilmGrainOf<L>(g1, g2, r, g, b);
  if (steps.grainOnly) return;
  if (steps.dynamic) RaiseChannelsOf<L>(steps.dynamicPower, r, g, b);
  TubePhysicsAfterGammaOf<L>(steps.channelSag, true, r, g, b);
  (CameraExposureOf<L>)(steps.camera, h0, h1, h2, r, g, b);  // (no argument-dependent lookup)
  RaiseChannelsOf<L>(steps.gamma, r, g, b);
}

// The composite decoder's arithmetic over a lane type V (float, or a vector of
// floats with + − × ÷, unary minus and float constants, as in
// engine/base/YiqLaneFormulas-inl.h): the composite value y + i·cos + q·sin of
// a sample's YIQ at its carrier phase; a tap's share of the product detector,
// accI += 2·comp·cos·weight and accQ += 2·comp·sin·weight; the carrier at each
// tap from its cosine and sine at the centre; the detector over the seven taps;
// and the colour from the centre's composite value yc as luma and the detected
// I and Q. The tap count and the centre tap are CompositeCarrier's
// (engine/stages/CompositeCarrier.h, included first). Included inside a namespace, with no guard of its own: once in
// namespace kova by engine/stages/CompositeDecode.h, and once per vector target
// by engine/lanes/CompositeDecodeLanes.cpp.

// The subcarrier phase of a line at x = 0 from the time t in seconds and the
// line's row py: t × 2π × 60 + py × π, with 2π as 6.283.
template <typename V>
inline V CompositeLinePhaseOf(V t, V py) {
  return t * ::kova::kTwoPiShort * 60.0f + py * ::kova::kPi;
}
// The carrier's phase at x, omega radians a pixel, on a line whose phase at
// x = 0 is phase.
template <typename V>
inline V CompositePhaseAtOf(V x, float omega, V phase) {
  return x * omega + phase;
}

template <typename V>
inline V CompositeValueAt(V y, V i, V q, V cp, V sp) {
  return y + i * cp + q * sp;
}
template <typename V>
inline void AddCompositeTap(V y, V i, V q, V cp, V sp, float weight, V& accI, V& accQ) {
  const V comp = CompositeValueAt(y, i, q, cp, sp);
  accI = accI + 2.0f * comp * cp * weight;
  accQ = accQ + 2.0f * comp * sp * weight;
}
template <typename V>
inline void CompositeToRGB(V yc, V I, V Q, V& r, V& g, V& b) {
  r = yc + 0.956f * I + 0.621f * Q;
  g = yc - 0.272f * I - 0.647f * Q;
  b = yc - 1.106f * I + 1.703f * Q;
}

// The carrier's cosine cp and sine sp at tap j from its cosine c and sine s at
// the centre: the taps sit a quarter subcarrier cycle apart, so tap j's phase
// is the centre's plus j − 3 quarter turns, and a quarter turn on swaps the
// cosine and sine and changes a sign (cos(φ + π/2) = −sin φ, sin(φ + π/2) =
// cos φ). Exact: no rounding, the same bits on every lane.
template <typename V>
inline void CarrierAtTap(int32_t j, V c, V s, V& cp, V& sp) {
  switch ((j - kCompositeCentreTap) & 3) {  // quarter turns on, less whole turns
    case 0: cp = c; sp = s; break;
    case 1: cp = -s; sp = c; break;
    case 2: cp = -c; sp = -s; break;
    default: cp = s; sp = -c; break;
  }
}

// The decoded colour from the seven taps' YIQ, tap j's given by tap(j, y, i, q)
// as the detector comes to it, with their weights, the carrier's cosine c and
// sine s at the centre, and the centre sample's YIQ (yc, ic, qc): the
// Gaussian-weighted product detector gives I and Q (0 when the weights sum to
// almost nothing), and the centre's composite value is the luma.
template <typename V, class Tap>
inline void DecodeCompositeTapsOf(Tap tap, const float (&weight)[kCompositeTaps], V c, V s, V yc, V ic, V qc, V& r,
                                  V& g, V& b) {
  V accI = 0.0f, accQ = 0.0f;
  float sum = 0.0f;
  for (int32_t j = 0; j < kCompositeTaps; ++j) {
    V y, i, q;
    tap(j, y, i, q);
    V cp, sp;
    CarrierAtTap(j, c, s, cp, sp);
    AddCompositeTap(y, i, q, cp, sp, weight[j], accI, accQ);
    sum += weight[j];
  }
  V I = 0.0f, Q = 0.0f;
  if (sum > 0.0001f) {
    I = accI / sum;
    Q = accQ / sum;
  }
  CompositeToRGB(CompositeValueAt(yc, ic, qc, c, s), I, Q, r, g, b);
}

// The same with the taps' YIQ (y, i, q)[j] given.
template <typename V>
inline void DecodeCompositeTaps(const V (&y)[kCompositeTaps], const V (&i)[kCompositeTaps],
                                const V (&q)[kCompositeTaps], const float (&weight)[kCompositeTaps],
                                V c, V s, V yc, V ic, V qc, V& r, V& g, V& b) {
  DecodeCompositeTapsOf<V>(
      [&](int32_t j, V& yj, V& ij, V& qj) {
        yj = y[j];
        ij = i[j];
        qj = q[j];
      },
      weight, c, s, yc, ic, qc, r, g, b);
}

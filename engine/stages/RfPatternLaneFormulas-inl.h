// The RF interference pattern's two crossing waves over a lane type L (as in
// engine/stages/ScanlineProfileLaneFormulas-inl.h: L::V float or a vector of
// floats with + − ×, a float constant on either side taken as that value in
// every lane); GlareEncodingScalarLane is the one-float lane. Included inside
// a namespace, with no guard of its own: once in namespace kova by
// engine/stages/RfPatternFormulas.h and once per vector target by
// engine/lanes/GlareEncodingLanes.cpp.

// The waves' phases at the screen position (nx, ny) and the time tb, along the
// pattern's angle of sine sa and cosine ca, at frequency freq.
template <class L>
inline void RfPatternPhasesOf(float freq, typename L::V sa, typename L::V ca, typename L::V nx, typename L::V ny,
                              typename L::V tb, typename L::V& first, typename L::V& second) {
  const typename L::V p = sa * ny + ca * nx;
  first = (freq * 1.7f * p + tb * 0.33f) * kTwoPi;
  second = (p * freq + tb * 0.2f) * kTwoPi;
}

// The amount from the waves' sines: (0.3 s1 + 0.7 s2) × rf × c × 0.14, rf the
// strength (a fraction) and c the field rate's factor.
template <class L>
inline typename L::V RfPatternAmountOf(float rf, typename L::V c, typename L::V firstSine, typename L::V secondSine) {
  return (firstSine * 0.3f + secondSine * 0.7f) * rf * c * 0.14f;
}

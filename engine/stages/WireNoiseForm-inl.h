// The wire noise's arithmetic over a lane type: V is float or a vector of
// floats with + − × ÷ (a float constant taken as that value in every lane),
// L::Max the std::max pick (engine/stages/SpanScalarLane.h, SpanLaneOps in
// engine/lanes/LaneTypes-inl.h). Each channel moves by its hash draw less 0.5
// times the amount n, clamped from below. Included inside a namespace, with no
// guard of its own: once in namespace kova by engine/stages/WireNoise.h, and
// once per vector target by engine/lanes/WireNoiseLanes.cpp.

template <typename L, typename V>
inline void WireNoiseOf(V n, V hr, V hg, V hb, V& R, V& G, V& B) {
  R = L::Max(V(0.0f), R + (hr - 0.5f) * n);
  G = L::Max(V(0.0f), G + (hg - 0.5f) * n);
  B = L::Max(V(0.0f), B + (hb - 0.5f) * n);
}

// The halation group's amount with the wire noise's setting wn (above 0.001):
// ((R + G + B) × 0.5 / 3 + 0.5) × wn.
template <typename V>
inline V PictureWireNoiseAmountOf(float wn, V R, V G, V B) {
  return ((R + G + B) * 0.5f / 3.0f + 0.5f) * wn;
}

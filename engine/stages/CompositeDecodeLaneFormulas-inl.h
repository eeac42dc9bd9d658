// The composite decoder's arithmetic over a lane type V (float, or a vector of
// floats with + − × and float constants, as in engine/base/YiqLaneFormulas-inl.h):
// the composite value y + i·cos + q·sin of a sample's YIQ at its carrier phase;
// a tap's share of the product detector, accI += 2·comp·cos·weight and
// accQ += 2·comp·sin·weight; and the colour from the centre's composite value
// yc as luma and the detected I and Q. Included inside a namespace, with no
// guard of its own: once in namespace kova by engine/stages/CompositeDecode.h,
// and once per vector target by engine/lanes/CompositeDecodeLanes.cpp.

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

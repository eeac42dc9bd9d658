// The Rec. 601 and Rec. 709 lumas, the YIQ of a colour and back, over a lane type V: float, or a
// vector of floats with + − × (and a float constant taken as that value in
// every lane). Included inside a namespace, with no guard of its own: once in
// namespace kova by engine/base/PixelShared.h, and once per vector target inside
// the target's namespace by a lane-wide stage (engine/lanes), so that each copy
// is compiled for its target.

template <typename V>
inline V L601Of(V r, V g, V b) {
  return 0.299f * r + 0.587f * g + 0.114f * b;
}

template <typename V>
inline void ToYIQOf(V r, V g, V b, V& y, V& i, V& q) {
  y = L601Of(r, g, b);
  i = 0.596f * r - 0.275f * g - 0.321f * b;
  q = 0.212f * r - 0.523f * g + 0.311f * b;
}

template <typename V>
inline V L709Of(V r, V g, V b) {
  return 0.2126f * r + 0.7152f * g + 0.0722f * b;
}

// Back from YIQ to RGB, without a clamp.
template <typename V>
inline void FromYIQOf(V y, V i, V q, V& r, V& g, V& b) {
  r = y + 0.956f * i + 0.621f * q;
  g = y - 0.272f * i - 0.647f * q;
  b = y - 1.106f * i + 1.703f * q;
}

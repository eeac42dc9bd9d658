// The way back from YIQ and the chroma turn over a lane type V (float, or a
// vector of floats with + − × and a float constant on either side), as
// engine/base/YiqLaneFormulas-inl.h has the way there. Included inside a
// namespace, with no guard of its own: once in namespace kova by
// engine/base/PixelShared.h, and once per vector target by a lane-wide stage
// (engine/lanes/GlareEncodingLanes.cpp).

// RGB from Y, I and Q, without a clamp.
template <typename V>
inline void FromYIQOf(V y, V i, V q, V& r, V& g, V& b) {
  r = y + 0.956f * i + 0.621f * q;
  g = y - 0.272f * i - 0.647f * q;
  b = y - 1.106f * i + 1.703f * q;
}

// The chroma (i, q) turned by the angle whose cosine is ca and sine sa:
// I' = I cos a − Q sin a, Q' = Q cos a + I sin a.
template <typename V, typename T>
inline void RotateChromaByOf(V i, V q, T ca, T sa, V& i2, V& q2) {
  i2 = i * ca - q * sa;
  q2 = q * ca + i * sa;
}

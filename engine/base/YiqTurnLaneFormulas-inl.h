// The chroma turn over a lane type V (float, or a vector of floats with + − ×
// and a float constant on either side), beside engine/base/YiqLaneFormulas-inl.h
// (the lumas and the YIQ of a colour and back). Included inside a
// namespace, with no guard of its own: once in namespace kova by
// engine/base/PixelShared.h, and once per vector target by a lane-wide stage
// (engine/lanes/GlareEncodingLanes.cpp).

// The chroma (i, q) turned by the angle whose cosine is ca and sine sa:
// I' = I cos a − Q sin a, Q' = Q cos a + I sin a.
template <typename V, typename T>
inline void RotateChromaByOf(V i, V q, T ca, T sa, V& i2, V& q2) {
  i2 = i * ca - q * sa;
  q2 = q * ca + i * sa;
}

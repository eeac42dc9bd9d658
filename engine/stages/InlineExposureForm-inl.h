// The inline exposure's arithmetic over a lane type: V is float or a vector
// of floats with + − × (a float constant taken as that value in every lane),
// L::Clamp01 the clamp to 0..1 that passes a NaN through
// (engine/stages/SpanScalarLane.h). The colour (R, G, B)
// times the vignette gain and the exposure gain, the white balance's tint, then
// the sensor noise from the hash draws h17, h19 and h23 of the pixel. Included
// inside a namespace, with no guard of its own: once in namespace kova by
// engine/stages/InlineExposure.h, and once per vector target by
// engine/lanes/ExposureLanes.cpp.

template <typename L, typename V>
inline void InlineExposureOf(const InlineExposureTerms& k, V vignette, V h17, V h19, V h23, V& R, V& G, V& B) {
  R = R * vignette * k.gain;
  G = G * vignette * k.gain;
  B = B * vignette * k.gain;

  R = R * (1.0f - k.tint);
  B = B * (1.0f + k.tint);

  const V n = ((1.0f - L709Of(R, G, B)) * 0.6f + 0.4f) * k.noise;
  R = L::Clamp01(R + (h17 - 0.5f) * n);
  G = L::Clamp01(G + (h19 - 0.5f) * 0.8f * n);
  B = L::Clamp01(B + (h23 - 0.5f) * 1.2f * n);
}

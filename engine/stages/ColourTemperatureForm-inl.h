// The colour temperature's arithmetic over a lane type: V is float or a
// vector of floats with + − × (a float constant taken as that value in every
// lane), L::Lt and L::Select the comparison and the choice lane by lane
// (engine/stages/SpanScalarLane.h). Each
// channel times its drift (from its sine), temperature and tint, then the
// desaturation towards the tube edge and the temperature's shift there.
// Included inside a namespace, with no guard of its own (after
// engine/base/YiqLaneFormulas-inl.h): once in namespace kova by
// engine/stages/ColourTemperature.cpp, and once per vector target by
// engine/lanes/ColourTemperatureLanes.cpp.

// std::min(c, x) lane by lane: x where x < c, else c (a NaN x gives c).
template <typename L, typename V>
inline V TemperatureMinOf(float c, V x) {
  return L::Select(L::Lt(x, V(c)), x, V(c));
}

// The drift's phases of the red, green and blue channels at tBase tb and tube height ty.
template <typename V>
inline void ColourDriftPhasesOf(V tb, V ty, V& red, V& green, V& blue) {
  red = (ty * 0.03f + tb * 0.07f) * kTwoPi;
  green = (tb * 0.09f + ty * 0.02f) * kTwoPi;
  blue = (ty * 0.04f + tb * 0.11f) * kTwoPi;
}

template <typename L, typename V>
inline void ColourTemperatureOf(const ColourTemperatureTerms& k, V sinR, V sinG, V sinB, V tubeR, V& R, V& G, V& B) {
  R = (sinR * k.drift + 1.0f) * R * k.ctR * k.tintR;
  G = (sinG * k.drift + 1.0f) * G * k.ctG * k.tintG;
  B = (sinB * k.drift + 1.0f) * B * k.ctB * k.tintB;

  const V r = TemperatureMinOf<L>(1.0f, tubeR);
  const V d = TemperatureMinOf<L>(0.12f, k.desat * (r * 0.08f + 0.04f));
  const V l = L709Of(R, G, B) * d;
  const V shift = TemperatureMinOf<L>(0.04f, k.warmth * r * 0.02f);
  G = G * (1.0f - d) + l;
  B = (B * (1.0f - d) + l) * (1.0f + shift);
  R = (R * (1.0f - d) + l) * (1.0f - shift);
}

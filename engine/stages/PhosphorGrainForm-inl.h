// The phosphor grain's arithmetic over a lane type: V is float or a vector of
// floats with + − × (a float constant taken as that value in every lane), L
// the lane operations (C, Min, Clamp01, Select; engine/stages/ScalarLane.h,
// and SpanLaneOps in engine/lanes/LaneTypes-inl.h). The stripe's phase across
// the mask pitch, then the grain on the colour given the stripe's cosine and
// the red, green and blue hash draws. Included inside a namespace, with no
// guard of its own (after engine/base/YiqLaneFormulas-inl.h): once in
// namespace kova by engine/stages/PhosphorGrain.h, and once per vector target
// by engine/lanes/PhosphorGrainLanes.cpp.

// The stripe's phase at source position (fx, fy): (ts fy + tc fx) / pitch × 2π
// (ts, tc the stripe tilt's sine and cosine, pitch at least 0.001).
template <typename V>
inline V PhosphorGrainStripePhaseOf(float ts, float tc, float pitch, V fx, V fy) {
  return (fy * ts + fx * tc) / V(pitch) * kTwoPi;
}

// The grain of amount p (phosphor / 100) on an odd row (else 0.96 of it) with
// the stripe's cosine and the hash draws hr, hg, hb; channels clamped to 0..1.
template <typename L, typename V>
inline void PhosphorGrainOf(float p, typename L::M oddRow, V stripe, V hr, V hg, V hb, V& R, V& G, V& B) {
  const V row = L::Select(oddRow, V(1.0f), V(0.96f));
  const V k = L::Min(V(0.03f), (L709Of(R, G, B) * 0.5f + 0.5f) * p * 0.02f * row);
  const V st = stripe * k * 0.5f;
  R = L::Clamp01(R + (hr - 0.5f) * k + st);
  G = L::Clamp01(G + (hg - 0.5f) * k + st);
  B = L::Clamp01(B + (hb - 0.5f) * k + st);
}

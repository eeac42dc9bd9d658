// The halation's arithmetic over a lane type: V is float or a vector of
// floats with + − × ÷ (a float constant taken as that value in every lane),
// L::Clamp01 and L::Min (engine/stages/SpanScalarLane.h, SpanLaneOps in
// engine/lanes/LaneTypes-inl.h). The mean of the colour and its four taps'
// signal (left, top, right, bottom) lifts the channels above the threshold.
// Included inside a namespace, with no guard of its own (after
// engine/base/YiqLaneFormulas-inl.h): once in namespace kova by
// engine/stages/Halation.h, and once per vector target by
// engine/lanes/HalationLanes.cpp.

// tap[i][c]: channel c (red, green, blue) of tap i.
template <typename L, typename V>
inline void HalationOf(const HalationTerms& k, const V tap[4][3], V& R, V& G, V& B) {
  const V mr = (R + tap[0][0] + tap[1][0] + tap[2][0] + tap[3][0]) / 5.0f;
  const V mg = (G + tap[0][1] + tap[1][1] + tap[2][1] + tap[3][1]) / 5.0f;
  const V mb = (B + tap[0][2] + tap[1][2] + tap[2][2] + tap[3][2]) / 5.0f;
  const V l = L709Of(mr, mg, mb);
  // Smoothstep(thr − 0.05, thr + 0.15, l).
  const float e0 = k.thr - 0.05f, e1 = k.thr + 0.15f;
  const V t = L::Clamp01((l - e0) / V(e1 - e0));
  const V f = t * t * (3.0f - 2.0f * t) * ((l * 0.7f + 0.3f) * (k.h * 0.6f)) * k.rad;
  R = L::Min(V(1.0f), R + mr * f * 1.1f);
  G = L::Min(V(1.0f), G + mg * f * 0.95f);
  B = L::Min(V(1.0f), B + mb * f * 0.8f);
}

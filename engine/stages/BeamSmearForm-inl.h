// The beam smear's mix over a lane type: V is float or a vector of floats with
// + − × (a float constant taken as that value in every lane), L::Min the
// std::min pick (engine/stages/SpanScalarLane.h, SpanLaneOps in
// engine/lanes/LaneTypes-inl.h). The colour mixed with the signal (pr, pg, pb)
// read 0.6 pixel to the left by k = min(0.12, (L709 × 0.4 + 0.6) × gain), gain
// = beamGain × 0.07 + 0.05. Included inside a namespace, with no guard of its
// own (after engine/base/YiqLaneFormulas-inl.h): once in namespace kova by
// engine/stages/SmearRfBand.h, and once per vector target by
// engine/lanes/BeamSmearLanes.cpp.

template <typename L, typename V>
inline void BeamSmearMixOf(float gain, V pr, V pg, V pb, V& R, V& G, V& B) {
  const V k = L::Min(V(0.12f), (L709Of(pr, pg, pb) * 0.4f + 0.6f) * gain);
  R = k * pr + (1.0f - k) * R;
  G = k * pg + (1.0f - k) * G;
  B = k * pb + (1.0f - k) * B;
}

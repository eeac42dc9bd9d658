// The signal path's colour arithmetic over a lane type: V is float or a
// vector of floats with + − × ÷ and unary minus (a float constant taken as
// that value in every lane); L::Gt, L::Select and L::Clamp01 the comparison,
// the choice and the clamp to 0..1 lane by lane (engine/stages/SpanScalarLane.h). The chroma smear, the ringing, the
// composite phase jitter's turn, the curvature fringe and the source edge
// brightness from the samples their stages read (engine/stages/SignalPath.h
// says what each does). Included inside a namespace, with no guard of its own
// (after engine/base/YiqLaneFormulas-inl.h): once in namespace kova by
// engine/stages/SignalPath.h, and once per vector target by
// engine/lanes/SignalPathLanes.cpp.

// The chroma smear with mix k from the signal l (lr, lg, lb) and r (rr, rg, rb).
template <typename L, typename V>
inline void ChromaSmearOf(float k, V lr, V lg, V lb, V rr, V rg, V rb, V& R, V& G, V& B) {
  const V y = L601Of(R, G, B);
  const V cr = (lr + rr) * 0.5f * k + (1.0f - k) * R;
  const V cg = (lg + rg) * 0.5f * k + (1.0f - k) * G;
  const V cb = (lb + rb) * 0.5f * k + (1.0f - k) * B;
  const V yp = L601Of(cr, cg, cb);
  const V pulled = (((L601Of(rr, rg, rb) + L601Of(lr, lg, lb)) * 0.2f + y * 0.6f) * 0.15f + y * 0.85f) / yp;
  const V gain = L::Select(L::Gt(yp, V(0.001f)), pulled, V(1.0f));
  R = L::Clamp01(gain * cr);
  G = L::Clamp01(gain * cg);
  B = L::Clamp01(gain * cb);
}

// The ringing of strength k from the Rec. 709 lumas of the taps two and one
// pixels left (lm2, lm1) and one and two right (lp1, lp2).
template <typename L, typename V>
inline void RingingOf(float k, V lm2, V lm1, V lp1, V lp2, V& R, V& G, V& B) {
  const V lc = L709Of(R, G, B);
  const V v = -((lp1 + lm1) * 0.5f - lc) * k + ((lp2 + lm2) * 0.5f - lc) * k * 0.35f;
  R = L::Clamp01(R + v);
  G = L::Clamp01(G + v);
  B = L::Clamp01(B + v);
}

// The chroma turned by the angle of cosine ca and sine sa, back to RGB clamped.
template <typename L, typename V>
inline void TurnChromaOf(V ca, V sa, V& R, V& G, V& B) {
  V y, i, q;
  ToYIQOf(R, G, B, y, i, q);
  FromYIQOf(y, i * ca - q * sa, q * ca + i * sa, R, G, B);
  R = L::Clamp01(R);
  G = L::Clamp01(G);
  B = L::Clamp01(B);
}

// The left-edge tint where `on`, of gain k and lift e.
template <typename L, typename V, typename M>
inline void LeftEdgeTintOf(M on, V k, V e, V& R, V& G, V& B) {
  G = L::Select(on, k * G, G);
  R = L::Select(on, L::Min(L::C(1.0f), k * R + e), R);
  B = L::Select(on, L::Max(L::C(0.0f), k * B - e * 0.5f), B);
}

// The curvature fringe where `on`, of weight a, from the red of the signal at
// its red place (pr) and the blue at its blue place (pb).
template <typename L, typename V, typename M>
inline void CurvatureFringeOf(M on, V a, V pr, V pb, V& R, V& B) {
  const V e = 1.0f - a * 0.4f;
  R = L::Select(on, pr * a * 0.4f + e * R, R);
  B = L::Select(on, pb * a * 0.4f + e * B, B);
}

// The source edge brightness of strength k from the Rec. 709 lumas of the
// centre sample (c) and the signal 1.5 pixels left (l) and 2 right (r).
template <typename L, typename V>
inline void SourceEdgeBrightnessOf(float k, V c, V l, V r, V& R, V& G, V& B) {
  const V v = (c - l) * k * 5.0f + (c - r) * k * 1.5f;
  R = L::Clamp01(R + v);
  G = L::Clamp01(G + v);
  B = L::Clamp01(B + v);
}

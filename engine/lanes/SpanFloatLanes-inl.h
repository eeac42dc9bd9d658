// A vector of floats as the lane type of the formulas written once over a lane
// type (the stages' *Form-inl.h files), for the span forms of the signal path,
// colour temperature, line jitter and inline exposure: at most a span's width
// of lanes (so whole vectors fit the span's arrays), + − × ÷ and negation on
// vectors, a float constant taken as that value in every lane; plain adds and
// multiplies (never fused), so each lane rounds as the one-float formula does.
// (The composite decode's lanes use it too.)
// SpanLaneOps holds the comparisons, the choice, floor and the clamp to 0..1
// lane by lane, as SpanScalarLane (engine/stages/SpanScalarLane.h) has them for
// one float. Included once per vector target inside namespace
// kova::HWY_NAMESPACE, with hn the target's Highway namespace; no guard of its own.

using SpanLaneTag = hn::CappedTag<float, kPixelSpanWidth>;

struct SpanLanes {
  hn::Vec<SpanLaneTag> v;
  SpanLanes();
  SpanLanes(hn::Vec<SpanLaneTag> x);  // NOLINT(google-explicit-constructor)
  SpanLanes(float c);                 // NOLINT(google-explicit-constructor)
};
// (Defined out of the class: the target's compile options reach only functions
// defined at namespace scope here.)
HWY_INLINE SpanLanes::SpanLanes() : v(hn::Zero(SpanLaneTag())) {}
HWY_INLINE SpanLanes::SpanLanes(hn::Vec<SpanLaneTag> x) : v(x) {}
HWY_INLINE SpanLanes::SpanLanes(float c) : v(hn::Set(SpanLaneTag(), c)) {}
HWY_INLINE SpanLanes operator+(SpanLanes a, SpanLanes b) { return hn::Add(a.v, b.v); }
HWY_INLINE SpanLanes operator-(SpanLanes a, SpanLanes b) { return hn::Sub(a.v, b.v); }
HWY_INLINE SpanLanes operator*(SpanLanes a, SpanLanes b) { return hn::Mul(a.v, b.v); }
HWY_INLINE SpanLanes operator/(SpanLanes a, SpanLanes b) { return hn::Div(a.v, b.v); }
HWY_INLINE SpanLanes operator-(SpanLanes a) { return hn::Neg(a.v); }

struct SpanLaneOps {
  using M = hn::Mask<SpanLaneTag>;
  static HWY_INLINE M Lt(SpanLanes a, SpanLanes b) { return hn::Lt(a.v, b.v); }
  static HWY_INLINE M Gt(SpanLanes a, SpanLanes b) { return hn::Gt(a.v, b.v); }
  static HWY_INLINE SpanLanes Select(M m, SpanLanes yes, SpanLanes no) { return hn::IfThenElse(m, yes.v, no.v); }
  static HWY_INLINE SpanLanes Floor(SpanLanes x) { return hn::Floor(x.v); }
  // Below 0 to 0, above 1 to 1, a NaN passed through (Clamp01).
  static HWY_INLINE SpanLanes Clamp01(SpanLanes x) { return Select(Lt(x, 0.0f), 0.0f, Select(Gt(x, 1.0f), 1.0f, x)); }
};

HWY_INLINE SpanLanes LoadSpanLanes(const float* p) { return hn::Load(SpanLaneTag(), p); }

// The colour (R, G, B) of a span's states as arrays a vector loads from (the
// lanes past the span 0), taken from the states, stored to from vectors at
// pixel p, and given back to the states.
struct SpanColourArrays {
  alignas(64) float R[kPixelSpanWidth] = {}, G[kPixelSpanWidth] = {}, B[kPixelSpanWidth] = {};
};
HWY_INLINE void TakeSpanColour(SpanColourArrays& c, const PixelState* s, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    c.R[i] = s[i].R;
    c.G[i] = s[i].G;
    c.B[i] = s[i].B;
  }
}
HWY_INLINE void StoreSpanColour(SpanColourArrays& c, size_t p, SpanLanes r, SpanLanes g, SpanLanes b) {
  hn::Store(r.v, SpanLaneTag(), c.R + p);
  hn::Store(g.v, SpanLaneTag(), c.G + p);
  hn::Store(b.v, SpanLaneTag(), c.B + p);
}
HWY_INLINE void GiveSpanColour(const SpanColourArrays& c, PixelState* s, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    s[i].R = c.R[i];
    s[i].G = c.G[i];
    s[i].B = c.B[i];
  }
}

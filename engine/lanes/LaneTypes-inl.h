// The lane types of the vector forms, the one home of their operations: a
// vector of floats as a value (SpanLanes: + − × ÷ and negation on vectors, a
// float constant on either side taken as that value in every lane) and
// VectorLane<D, V>, the operations the formulas written once over a lane type
// (the stages' *Form-inl.h and *LaneFormulas-inl.h files) call on vectors of
// descriptor D, lane by lane as ScalarLane (engine/stages/ScalarLane.h) does
// them on one float. Plain adds and multiplies (never fused), so each lane
// rounds as the one-float formula does; Min and Max pick as std::min and
// std::max do (NaN included), Ne is C++'s != (true where either is NaN), and
// the exp, pow, sin, cos and atan2 are the lane form of the budgeted maths.
// Below them the gathers of a span's states and the stores of its colour.
// Included once per vector target inside namespace kova::HWY_NAMESPACE, with
// hn the target's Highway namespace, after engine/kernels/PixelSpans.h,
// <algorithm>, hwy/highway.h and engine/lanes/VectorMath-inl.h; no guard of
// its own.

// The most lanes any target has: arrays of this many floats hold a span's
// values as a whole number of vectors of any descriptor.
constexpr size_t kLaneArray = std::max<size_t>(size_t(kPixelSpanWidth), HWY_MAX_BYTES / sizeof(float));

// At most a span's width of lanes, so that whole vectors fit the span's arrays.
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

// The Highway vector of a lane value (SpanLanes or a vector itself).
HWY_INLINE hn::Vec<SpanLaneTag> LaneVector(SpanLanes x) { return x.v; }
template <class V>
HWY_INLINE V LaneVector(V x) {
  return x;
}

// The operations on lanes of descriptor D, the lane value V (a Highway vector
// or SpanLanes); Int, And, Or and the bit operations from vmath::LaneMathOps.
template <class D, class Value = hn::Vec<D>>
struct VectorLane : vmath::LaneMathOps<D> {
  using V = Value;
  using typename vmath::LaneMathOps<D>::M;
  using typename vmath::LaneMathOps<D>::DI;
  using typename vmath::LaneMathOps<D>::I;
  static HWY_INLINE V C(float c) { return V(hn::Set(D(), c)); }
  static HWY_INLINE V Floor(V v) { return V(hn::Floor(LaneVector(v))); }
  static HWY_INLINE V Abs(V v) { return V(hn::Abs(LaneVector(v))); }
  static HWY_INLINE V Neg(V v) { return V(hn::Neg(LaneVector(v))); }
  static HWY_INLINE V Sqrt(V v) { return V(hn::Sqrt(LaneVector(v))); }
  static HWY_INLINE M Lt(V a, V b) { return hn::Lt(LaneVector(a), LaneVector(b)); }
  static HWY_INLINE M Le(V a, V b) { return hn::Le(LaneVector(a), LaneVector(b)); }
  static HWY_INLINE M Gt(V a, V b) { return hn::Gt(LaneVector(a), LaneVector(b)); }
  static HWY_INLINE M Ge(V a, V b) { return hn::Ge(LaneVector(a), LaneVector(b)); }
  static HWY_INLINE M Eq(V a, V b) { return hn::Eq(LaneVector(a), LaneVector(b)); }
  // a != b as C++ has it: true where either is NaN (Highway's Ne is ordered on some targets).
  static HWY_INLINE M Ne(V a, V b) { return hn::Not(hn::Eq(LaneVector(a), LaneVector(b))); }
  static HWY_INLINE M IntLt(I a, I b) { return hn::RebindMask(D(), hn::Lt(a, b)); }
  static HWY_INLINE bool AnyTrue(M m) { return !hn::AllFalse(D(), m); }
  static HWY_INLINE V Select(M m, V yes, V no) { return V(hn::IfThenElse(m, LaneVector(yes), LaneVector(no))); }
  // std::min(a, b): b where b < a, else a; std::max(a, b): b where a < b, else a.
  static HWY_INLINE V Min(V a, V b) {
    return V(hn::IfThenElse(hn::Lt(LaneVector(b), LaneVector(a)), LaneVector(b), LaneVector(a)));
  }
  static HWY_INLINE V Max(V a, V b) {
    return V(hn::IfThenElse(hn::Lt(LaneVector(a), LaneVector(b)), LaneVector(b), LaneVector(a)));
  }
  // Below 0 to 0, above 1 to 1, a NaN passed through (Clamp01).
  static HWY_INLINE V Clamp01(V x) { return Select(Lt(x, C(0.0f)), C(0.0f), Select(Gt(x, C(1.0f)), C(1.0f), x)); }
  // TruncToInt32 in every lane: toward zero, NaN to 0, from 2^31 up the
  // largest int32, at or below -2^31 the smallest.
  static HWY_INLINE I Trunc(V x) {
    const D df;
    const auto v = LaneVector(x);
    const auto inside =
        hn::Min(hn::IfThenElseZero(hn::Eq(v, v), v), hn::Set(df, 2147483520.0f));  // the largest float below 2^31
    const I whole = hn::ConvertTo(DI(), hn::Max(inside, hn::Set(df, -2147483648.0f)));
    return hn::IfThenElse(hn::RebindMask(DI(), hn::Ge(v, hn::Set(df, 2147483648.0f))), hn::Set(DI(), INT32_MAX),
                          whole);
  }
  // TruncToInt32(row) & 1: rows inside the int32 range by their own parity,
  // from 2^31 up odd (the saturated maximum), the rest (NaN too) even.
  static HWY_INLINE M OddRow(V row) {
    const auto r = LaneVector(row);
    const M inside = hn::And(hn::Gt(r, hn::Set(D(), -2147483648.0f)), hn::Lt(r, hn::Set(D(), 2147483648.0f)));
    const auto parity = hn::And(hn::ConvertTo(DI(), hn::IfThenElseZero(inside, r)), hn::Set(DI(), 1));
    const M odd = hn::RebindMask(D(), hn::Ne(parity, hn::Zero(DI())));
    return hn::Or(hn::And(inside, odd), hn::Ge(r, hn::Set(D(), 2147483648.0f)));
  }
  static HWY_INLINE V ToFloat(I v) { return V(hn::ConvertTo(D(), v)); }
  static HWY_INLINE I Half(I v) { return hn::ShiftRight<1>(v); }
  static HWY_INLINE V Exp(V v) { return V(vmath::Exp(D(), LaneVector(v))); }
  static HWY_INLINE V Sin(V v) { return V(vmath::Sin(D(), LaneVector(v))); }
  static HWY_INLINE V Cos(V v) { return V(vmath::Cos(D(), LaneVector(v))); }
  static HWY_INLINE V Pow(V v, float e) { return V(vmath::Pow(D(), LaneVector(v), hn::Set(D(), e))); }
  static HWY_INLINE V Pow(V v, V e) { return V(vmath::Pow(D(), LaneVector(v), LaneVector(e))); }
  // sin(atan2(y, x) + turn).
  static HWY_INLINE V Atan2Sin(V y, V x, float turn) {
    return V(vmath::Sin(D(), hn::Add(vmath::Atan2(D(), LaneVector(y), LaneVector(x)), hn::Set(D(), turn))));
  }
};

// The operations on SpanLanes.
using SpanLaneOps = VectorLane<SpanLaneTag, SpanLanes>;

HWY_INLINE SpanLanes LoadSpanLanes(const float* p) { return hn::Load(SpanLaneTag(), p); }

// Fields of a vector of a span's states, the pixels from `first` on (lanes
// past the span repeat its last pixel): float fields as they are, int fields
// as ints or converted to float; and entries of per-pixel arrays.
template <class D>
struct SpanStateLanes {
  using DI = hn::RebindToSigned<D>;
  const PixelState* s;
  size_t first;       // the pixel of the first lane
  hn::Vec<DI> pixel;  // the pixel of each lane
  hn::Vec<DI> index;  // its first word
  SpanStateLanes(const PixelState* states, int32_t n, size_t i);
  HWY_INLINE hn::Vec<D> At(size_t offset) const {
    return hn::GatherIndex(D(), reinterpret_cast<const float*>(s) + offset / sizeof(float), index);
  }
  HWY_INLINE hn::Vec<DI> AtInt(size_t offset) const {
    return hn::GatherIndex(DI(), reinterpret_cast<const int32_t*>(s) + offset / sizeof(int32_t), index);
  }
  HWY_INLINE hn::Vec<D> AtIntAsFloat(size_t offset) const { return hn::ConvertTo(D(), AtInt(offset)); }
  // a[pixel × stride + start].
  HWY_INLINE hn::Vec<D> Entry(const float* a, int32_t stride = 1, int32_t start = 0) const {
    return hn::GatherIndex(D(), a + start, hn::Mul(pixel, hn::Set(DI(), stride)));
  }
};

template <class D>
HWY_INLINE SpanStateLanes<D>::SpanStateLanes(const PixelState* states, int32_t n, size_t i) : s(states), first(i) {
  static_assert(sizeof(PixelState) % sizeof(float) == 0, "states gathered as words");
  const DI di;
  pixel = hn::Min(hn::Iota(di, int32_t(i)), hn::Set(di, n - 1));
  index = hn::Mul(pixel, hn::Set(di, int32_t(sizeof(PixelState) / sizeof(float))));
}

#include "engine/lanes/SpanStateQuads-inl.h"

// The colour (R, G, B) of a span's states as arrays whole vectors are stored
// to and loaded from, given back to the states afterwards. Zeroed arrays when
// their vectors are loaded before all of them are stored (the lanes past the
// span then 0), left unset when every vector is stored first.
struct LaneColourArrays {
  HWY_ALIGN float R[kLaneArray], G[kLaneArray], B[kLaneArray];
};
struct SpanColourArrays {
  alignas(64) float R[kPixelSpanWidth] = {}, G[kPixelSpanWidth] = {}, B[kPixelSpanWidth] = {};
};
template <class Arrays>
HWY_INLINE void TakeSpanColour(Arrays& c, const PixelState* s, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    c.R[i] = s[i].R;
    c.G[i] = s[i].G;
    c.B[i] = s[i].B;
  }
}
template <class Arrays, class D>
HWY_INLINE void StoreLaneColour(Arrays& c, D d, size_t p, hn::Vec<D> r, hn::Vec<D> g, hn::Vec<D> b) {
  hn::Store(r, d, c.R + p);
  hn::Store(g, d, c.G + p);
  hn::Store(b, d, c.B + p);
}
template <class Arrays>
HWY_INLINE void GiveSpanColour(const Arrays& c, PixelState* s, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    s[i].R = c.R[i];
    s[i].G = c.G[i];
    s[i].B = c.B[i];
  }
}

// draw(i, R, G, B) on arrays r, g, b of n values (a whole number of vectors
// long), a vector of descriptor D as Value at a time from value i on, in place.
template <class Value, class D, class Draw>
HWY_INLINE void OverColourArrays(D d, float* r, float* g, float* b, int32_t n, Draw draw) {
  for (size_t i = 0; i < size_t(n); i += hn::Lanes(d)) {
    Value R = hn::Load(d, r + i), G = hn::Load(d, g + i), B = hn::Load(d, b + i);
    draw(i, R, G, B);
    hn::Store(LaneVector(R), d, r + i);
    hn::Store(LaneVector(G), d, g + i);
    hn::Store(LaneVector(B), d, b + i);
  }
}

// draw(p, R, G, B) on the colour of s[0 .. n − 1] as SpanLanes, from pixel p
// on (lanes past the span 0); the colours written back to the states
// afterwards.
template <class Draw>
HWY_INLINE void OverSpanLanes(PixelState* s, int32_t n, Draw draw) {
  SpanColourArrays c;
  TakeSpanColour(c, s, n);
  OverColourArrays<SpanLanes>(SpanLaneTag(), c.R, c.G, c.B, n, draw);
  GiveSpanColour(c, s, n);
}

// R, G, B of one vector's lanes stored into the states of pixels first .. of
// the span's n (the lanes past the span not).
template <class D>
HWY_INLINE void StoreStateColour(D d, PixelState* s, int32_t n, size_t first, hn::Vec<D> R, hn::Vec<D> G,
                                 hn::Vec<D> B) {
  LaneColourArrays c;
  StoreLaneColour(c, d, 0, R, G, B);
  const size_t end = std::min(size_t(n), first + hn::Lanes(d));
  for (size_t i = first; i < end; ++i) {
    s[i].R = c.R[i - first];
    s[i].G = c.G[i - first];
    s[i].B = c.B[i - first];
  }
}

// draw(i, fields, R, G, B) on s[0 .. n − 1] a vector of pixels at a time (i:
// the vector's first pixel; fields: its states, a Fields built from (s, n, i);
// R, G, B: their colour, read and written); the colours written back to the
// states afterwards, the lanes past the span not.
template <class D, class Fields = SpanStateLanes<D>, class Draw>
HWY_INLINE void OverSpanColour(D d, PixelState* s, int32_t n, Draw draw) {
  LaneColourArrays c;
  for (size_t i = 0; i < size_t(n); i += hn::Lanes(d)) {
    const Fields fields(s, n, i);
    hn::Vec<D> r, g, b;
    if constexpr (std::is_same_v<Fields, SpanStateLanes<D>>) {
      hn::Vec<D> unused;  // the word after B
      StateQuadOf(fields, n, offsetof(PixelState, R), r, g, b, unused);
    } else {
      r = fields.At(offsetof(PixelState, R));
      g = fields.At(offsetof(PixelState, G));
      b = fields.At(offsetof(PixelState, B));
    }
    draw(i, fields, r, g, b);
    StoreLaneColour(c, d, i, r, g, b);
  }
  GiveSpanColour(c, s, n);
}

// draw(fields, R, G, B) on s[0 .. n − 1] a vector of the span's lanes at a
// time: OverSpanColour with SpanLaneTag, the colour as SpanLanes (for the
// formulas written over SpanLaneOps).
template <class Draw>
HWY_INLINE void OverSpanStateLanes(PixelState* s, int32_t n, Draw draw) {
  using D = SpanLaneTag;
  OverSpanColour(D(), s, n, [&](size_t, const SpanStateLanes<D>& f, hn::Vec<D>& R, hn::Vec<D>& G, hn::Vec<D>& B) {
    SpanLanes r = R, g = G, b = B;
    draw(f, r, g, b);
    R = r.v;
    G = g.v;
    B = b.v;
  });
}

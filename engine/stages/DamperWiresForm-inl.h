// The damper wires' factor at sample row fy of a picture hgt rows high, over a
// lane type L (C, Neg, Max, Exp, Gt, And and the value type's + − × ÷): two gaussian
// shadows a third and two thirds down, w = max(1, 0.0018 hgt) wide, each
// dimming by at most 4 %, the factor at least 0.85. Included inside a
// namespace, with no guard of its own: once in namespace kova by
// engine/stages/DamperWires.cpp (the one-float form, over ScalarLane), and once
// per vector target by engine/lanes/DamperWiresLanes.cpp (the lane form, the
// same bits).

// The shadows' squared width w².
inline float DamperWireWidthSquared(float hgt) {
  const float w = std::max(1.0f, hgt * 0.0018f);
  return w * w;
}

// Whether both shadows' exponents at row fy lie below −40: there each
// exponential is under 5e-18, the dimming it adds vanishes beside 1 and the
// factor is exactly 1 (a NaN row says no).
template <class L>
inline typename L::M DamperWiresMissRowOf(typename L::V fy, float hgt) {
  using V = typename L::V;
  const float w2 = DamperWireWidthSquared(hgt);
  const V a = fy - L::C(hgt * 0.33f), b = fy - L::C(hgt * 0.66f);
  return L::And(L::Gt(a * a / L::C(w2), L::C(40.0f)), L::Gt(b * b / L::C(w2), L::C(40.0f)));
}

template <class L>
inline typename L::V DamperWireFactorOf(typename L::V fy, float hgt) {
  using V = typename L::V;
  const float w2 = DamperWireWidthSquared(hgt);
  const V a = fy - L::C(hgt * 0.33f), b = fy - L::C(hgt * 0.66f);
  const V upper = L::Exp(L::Neg(a * a) / L::C(w2)), lower = L::Exp(L::Neg(b * b) / L::C(w2));
  return L::Max(L::C(0.85f), L::C(1.0f) - (upper * L::C(0.04f) + lower * L::C(0.04f)));
}

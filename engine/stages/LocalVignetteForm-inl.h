// The local-contrast vignette's factor over a lane type L (C, Abs, Min, Max,
// Clamp01 and the value type's + − ×): q, how far into the outer ring the
// pixel lies; amount, the vignette's; l, r, u, d, the signal's red, green and
// blue four pixels left, right, above and below. Included inside a namespace,
// with no guard of its own: once in namespace kova by
// engine/stages/LocalVignette.h (the one-float form every kernel calls, over
// ScalarLane), and once per vector target by engine/lanes/LocalVignetteLanes.cpp
// (the lane form, the same bits).

template <class L>
inline typename L::V LocalVignetteFactorOf(typename L::V q, float amount, const typename L::V l[3],
                                           const typename L::V r[3], const typename L::V u[3],
                                           const typename L::V d[3]) {
  using V = typename L::V;
  const V g = L::Abs(r[0] - l[0]) + L::Abs(d[0] - u[0]) + L::Abs(r[1] - l[1]) + L::Abs(d[1] - u[1]) +
              L::Abs(r[2] - l[2]) + L::Abs(d[2] - u[2]);
  auto mean = [&](int c) { return (l[c] + r[c] + u[c] + d[c]) * L::C(0.25f); };
  const V a = L::C(0.2126f) * mean(0) + L::C(0.7152f) * mean(1) + L::C(0.0722f) * mean(2);
  const V one = L::C(1.0f);
  return L::Clamp01(one - (((one - L::Min(one, g)) * L::C(0.3f) + L::C(0.7f)) * (one - a) * L::C(0.4f) +
                           L::C(0.6f)) *
                              L::Max(L::C(0.0f), q) * L::C(amount));
}

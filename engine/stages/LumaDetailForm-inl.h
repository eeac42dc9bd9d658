// The luma detail around a pixel, min(1, |L709(d) − L709(u)| + |L709(r) − L709(l)|)
// of the colours (red, green, blue) one pixel left, right, above and below,
// over a lane type L: C, Abs, Min (std::min's argument order) and the value
// type's + − ×. Included inside a namespace, with no guard of its own: once in
// namespace kova by engine/stages/NeighbourSamples.h (the one-float form every
// kernel calls, over ScalarLane), and once per vector target by
// engine/stages/NeighbourFiltersForm-inl.h (the lane form, the same bits).

template <class L>
inline typename L::V LumaDetailOf(const typename L::V l[3], const typename L::V r[3], const typename L::V u[3],
                                  const typename L::V d[3]) {
  using V = typename L::V;
  auto luma = [](const V c[3]) { return L::C(0.2126f) * c[0] + L::C(0.7152f) * c[1] + L::C(0.0722f) * c[2]; };
  return L::Min(L::C(1.0f), L::Abs(luma(d) - luma(u)) + L::Abs(luma(r) - luma(l)));
}

// The local gradient of the neighbour samples around a pixel,
// min(1, 0.5 × (Σ|d − u| + Σ|r − l|)), each Σ over red, green and blue in that
// order, of the colours (red, green, blue) one pixel left, right, above and
// below, over a lane type L: C, Abs, Min (std::min's argument order) and the
// value type's + − ×. Included inside a namespace, with no guard of its own:
// once in namespace kova by engine/stages/NeighbourSamples.h (the one-float
// form every kernel calls, over ScalarLane), and once per vector target by
// engine/lanes/BeamSkirtTrailLanes.cpp (the lane form, the same bits).

template <class L>
inline typename L::V NeighbourEdgeGradientOf(const typename L::V l[3], const typename L::V r[3],
                                             const typename L::V u[3], const typename L::V d[3]) {
  using V = typename L::V;
  auto distance = [](const V a[3], const V b[3]) { return L::Abs(a[0] - b[0]) + L::Abs(a[1] - b[1]) + L::Abs(a[2] - b[2]); };
  return L::Min(L::C(1.0f), L::C(0.5f) * (distance(d, u) + distance(r, l)));
}

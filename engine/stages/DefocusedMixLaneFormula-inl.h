// The sum of a defocused beam's five spots over a lane type V (float, or a
// vector of floats with + and × and float constants): the centre's 0.4 and
// 0.15 of the four sides summed left, right, top, bottom in that order. Included
// inside a namespace, with no guard of its own: once in namespace kova by
// engine/stages/BeamSpot.h, and once per vector target by
// engine/lanes/BeamSpotLanes.cpp.

template <typename V>
inline V MixCentreThenSides(V centre, V left, V right, V top, V bottom) {
  return 0.4f * centre + 0.15f * (left + right + top + bottom);
}

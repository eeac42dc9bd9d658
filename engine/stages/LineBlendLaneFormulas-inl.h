// The vertical bleed over a lane type L (as in
// engine/stages/ScanlineProfileLaneFormulas-inl.h; GlareEncodingScalarLane is
// the one-float lane): the source line below (dn) brighter than the one above
// (up) by its Rec. 709 luma bleeds both in, by at most 0.08 (gain the factor
// of the luma difference); each channel limited to 1. Included inside a
// namespace, with no guard of its own: once in namespace kova by
// engine/stages/LineBlend.h and once per vector target by
// engine/lanes/GlareEncodingLanes.cpp.

template <class L>
inline void VerticalBleedOf(float gain, typename L::V upR, typename L::V upG, typename L::V upB, typename L::V dnR,
                            typename L::V dnG, typename L::V dnB, typename L::V& r, typename L::V& g,
                            typename L::V& b) {
  using V = typename L::V;
  const V lumDn = 0.2126f * dnR + 0.7152f * dnG + 0.0722f * dnB;
  const V lumUp = 0.2126f * upR + 0.7152f * upG + 0.0722f * upB;
  const V k = L::Min(L::C(0.08f), L::Max(L::C(0.0f), lumDn - lumUp) * gain);
  r = L::Min(L::C(1.0f), r + (dnR + upR) * 0.5f * k);
  g = L::Min(L::C(1.0f), g + (dnG + upG) * 0.5f * k);
  b = L::Min(L::C(1.0f), b + (dnB + upB) * 0.5f * k);
}

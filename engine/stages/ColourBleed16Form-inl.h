// The 16-bit kernel's colour bleed and second encoding over a lane type L (C,
// Abs, Min, Select, Lt and the value type's + − × ÷): the bleed from the
// neighbour samples, then on a connection other than RGB the comb (RF and
// Composite), the colour-difference pair, the dot crawl with the edge factor of
// the neighbour samples, the RF chroma noise and the decode. Included inside a
// namespace, with no guard of its own, after the colour encoding's lane
// formulas (engine/stages/ColourEncodingLaneFormulas-inl.h): once in namespace
// kova by engine/stages/ColourBleed16.h (the one-float form, over ScalarLane),
// and once per vector target by engine/lanes/ColourBleed16Lanes.cpp (the lane
// form, the same bits).

// The bleed of the colour (r, g, b) toward the neighbour samples l, r, u, d
// (red, green, blue each): strength is colorBleed / 100, gain beamGain × 0.5 + 1.
template <class L>
inline void ColourBleed16Of(float strength, float gain, const typename L::V nl[3], const typename L::V nr[3],
                            const typename L::V nu[3], const typename L::V nd[3], typename L::V& r,
                            typename L::V& g, typename L::V& b) {
  using V = typename L::V;
  const V gv = L::Abs(nd[0] - nu[0]) + L::Abs(nd[1] - nu[1]) + L::Abs(nd[2] - nu[2]);
  const V gs = (L::Abs(nr[0] - nl[0]) + L::Abs(nr[1] - nl[1]) + L::Abs(nr[2] - nl[2])) + gv;
  const V q = gv / (gs + 0.000001f);
  const V k = (L709Of(r, g, b) * 0.5f + 0.5f) * strength * gain * (q * 0.2f + 0.9f) * (q * 0.4f + 0.8f);
  r = r + (nr[0] + nl[0] - 2.0f * r) * k * 0.5f;
  g = g + (nr[1] + nl[1] - 2.0f * g) * k * 0.5f;
  b = b + (nr[2] + nl[2] - 2.0f * b) * k * 0.5f;
  g = g + (r - g) * 0.15f * k;
  b = b + (g - b) * 0.1f * k;
}

// The second encoding of (r, g, b) after the bleed on the terms' connection
// (below 4). On RF and Composite comb[j] holds the source (red, green, blue) 2
// pixels right and left, then 4 right and left, wave the pixel's dot crawl
// wave and rightY, leftY the Rec. 601 lumas of its right and left neighbour
// samples; rf is its RF chroma noise (used where the terms' rf is on), odd
// whether its row is odd, extra(yc, y0) the SECAM flare.
template <class L, typename Extra>
inline void SecondEncoding16Of(const SecondEncoding16Terms& t, const typename L::V comb[4][3], typename L::V wave,
                               typename L::V rightY, typename L::V leftY, typename L::V rf, typename L::M odd,
                               Extra extra, typename L::V& r, typename L::V& g, typename L::V& b) {
  using V = typename L::V;
  const V y0 = L601Of(r, g, b);
  if (t.conn <= 2) {
    r = (comb[0][0] + comb[1][0]) * 0.2f + r * 0.3f + (comb[2][0] + comb[3][0]) * 0.15f;
    g = (comb[0][1] + comb[1][1]) * 0.2f + g * 0.3f + (comb[2][1] + comb[3][1]) * 0.15f;
    b = (comb[0][2] + comb[1][2]) * 0.2f + b * 0.3f + (comb[2][2] + comb[3][2]) * 0.15f;
  }
  V yc = y0, v = L::C(0.0f), u = L::C(0.0f);
  ColourDifferencePairOf<L>(t.refreshRate, r, g, b, v, u);
  if (t.conn <= 2) {
    const V d = DotCrawlEdgeFactorOf<L>(y0, rightY, leftY) * t.k * wave;
    yc = y0 + 0.08f * d;
    v = v - 0.15f * d;
    u = u + 0.15f * d;
  }
  if (t.rf) AddRfChromaNoiseOf<L>(rf, yc, v, u);
  DecodeColourOf<L>(t.refreshRate, t.palScale, odd, extra, y0, yc, v, u, r, g, b);
}

// The colour encoding's arithmetic over a lane type L (as in
// engine/stages/ScanlineProfileLaneFormulas-inl.h, with Abs and the mask type
// M besides; GlareEncodingScalarLane is the one-float lane), from the settings
// taken once (EncodeDecodeTerms) and each pixel's dot crawl wave, the Rec. 601
// luma of the signal to its right and left, its RF chroma noise amount and
// whether its row is odd. The SECAM flare's hash is the caller's: extra(yc, y0)
// gives it (asked on SECAM only). Included inside a namespace, with no guard
// of its own: once in namespace kova by engine/stages/ColourEncoding.h and
// once per vector target by engine/lanes/GlareEncodingLanes.cpp.

// The colour-difference pair (V, U): PAL (refresh mode 2) and SECAM (3) share
// one pair, the one the decode inverts; every other mode uses YIQ with V = Q
// and U = I.
template <class L>
inline void ColourDifferencePairOf(int32_t refreshRate, typename L::V r, typename L::V g, typename L::V b,
                                   typename L::V& v, typename L::V& u) {
  if (refreshRate == 2 || refreshRate == 3) {
    v = 0.615f * r - 0.515f * g - 0.1f * b;
    u = -0.147f * r - 0.289f * g + 0.436f * b;
    return;
  }
  typename L::V y = L::C(0.0f);
  ToYIQOf(r, g, b, y, u, v);
}

// The dot crawl's edge factor 0.2..1 from the lumas y0 here and rightY, leftY
// either side.
template <class L>
inline typename L::V DotCrawlEdgeFactorOf(typename L::V y0, typename L::V rightY, typename L::V leftY) {
  const typename L::V diff = L::Abs(y0 - rightY) + L::Abs(y0 - leftY);
  return L::Min(L::C(1.0f), diff * 4.0f) * 0.8f + 0.2f;
}

// The RF chroma noise amount from its hash h (of the pixel and its time
// slot) and the strength a: (h − 0.5) × a.
template <class L>
inline typename L::V RfChromaNoiseOf(typename L::V h, float a) {
  return (h - 0.5f) * a;
}

// V and U move by 0.8 n, the decoded luma yc by 0.4 n.
template <class L>
inline void AddRfChromaNoiseOf(typename L::V n, typename L::V& yc, typename L::V& v, typename L::V& u) {
  v = v + 0.8f * n;
  u = u + 0.8f * n;
  yc = yc + 0.4f * n;
}

// The decode by refresh mode, each channel clamped to 0..1 (see DecodeColour).
template <class L, typename Extra>
inline void DecodeColourOf(int32_t refreshRate, float palScale, typename L::M odd, Extra extra, typename L::V y0,
                           typename L::V yc, typename L::V v, typename L::V u, typename L::V& r, typename L::V& g,
                           typename L::V& b) {
  using V = typename L::V;
  if (refreshRate == 2) {
    const V vv = L::Select(odd, v * palScale, v);
    r = yc + 1.14f * vv;
    g = yc - 0.395f * u - 0.581f * vv;
    b = yc + 2.032f * u;
  } else if (refreshRate == 3) {
    const V flare = extra(yc, y0);
    r = yc + 1.14f * v + flare;
    g = yc - 0.395f * u - 0.581f * v;
    b = yc + 2.032f * u - flare;
  } else {
    FromYIQOf(yc, u, v, r, g, b);
  }
  const auto clamp = [](V c) {
    return L::Select(L::Lt(c, L::C(0.0f)), L::C(0.0f), L::Select(L::Lt(L::C(1.0f), c), L::C(1.0f), c));
  };
  r = clamp(r);
  g = clamp(g);
  b = clamp(b);
}

// The whole encoding of a colour (r, g, b), read and written, on a connection
// other than RGB: the pair, the dot crawl (with the edge factor where the
// terms say), the RF chroma noise rf, the decode.
template <class L, typename Extra>
inline void EncodeDecodeOf(const EncodeDecodeTerms& t, typename L::V wave, typename L::V rightY, typename L::V leftY,
                           typename L::V rf, typename L::M odd, Extra extra, typename L::V& r, typename L::V& g,
                           typename L::V& b) {
  using V = typename L::V;
  const V y0 = L601Of(r, g, b);
  V yc = y0, v = L::C(0.0f), u = L::C(0.0f);
  ColourDifferencePairOf<L>(t.refreshRate, r, g, b, v, u);
  if (t.dotCrawl) {
    const V edge = t.edgeFactor ? DotCrawlEdgeFactorOf<L>(y0, rightY, leftY) : L::C(1.0f);
    const V d = edge * t.k * wave * 0.15f;
    v = v - d;
    u = u + d;
  }
  if (t.rf) AddRfChromaNoiseOf<L>(rf, yc, v, u);
  DecodeColourOf<L>(t.refreshRate, t.palScale, odd, extra, y0, yc, v, u, r, g, b);
}

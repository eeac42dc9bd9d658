// The circuit bend's DC offset and bit-pattern texture, and its scramble noise
// and closing clamp, over a lane type L: C, Trunc (TruncToInt32), Int, BitAnd,
// BitXor, ToFloat, Clamp01 and the value type's + − × ÷. Included inside a
// namespace, with no guard of its own: once in namespace kova by
// engine/stages/CircuitBendColour.h (the one-float form every kernel calls,
// over ScalarLane), and once per vector target by
// engine/lanes/BendColourLanes.cpp (the lane form, the same bits).

// The DC offset dc (when |dc| > 0.001) and the texture of the bits of int(fx)
// and int(fy) times tex (when tex > 0.001), both added to every channel.
template <class L>
inline void BendOffsetAndTextureOf(float dc, float tex, typename L::V fx, typename L::V fy, typename L::V& R,
                                   typename L::V& G, typename L::V& B) {
  using V = typename L::V;
  if (std::fabs(dc) > 0.001f) {
    R = R + L::C(dc);
    G = G + L::C(dc);
    B = B + L::C(dc);
  }
  if (tex > 0.001f) {
    const auto yi = L::Trunc(fy), xi = L::Trunc(fx);
    const V v = L::ToFloat(L::BitAnd(L::BitXor(yi, xi), L::Int(255))) / L::C(255.0f) * L::C(0.5f) +
                (L::ToFloat(L::BitAnd(L::BitAnd(yi, xi), L::Int(255))) / L::C(255.0f)) * L::C(0.5f) - L::C(0.5f);
    const V add = v * L::C(tex);
    R = R + add;
    G = G + add;
    B = B + add;
  }
}

// The scramble noise (hash() − 0.5) × scr on every channel (when scr > 0.001;
// hash() taken only then), then every channel clamped to 0..1.
template <class L, class Hash>
inline void BendScrambleAndClampOf(float scr, Hash hash, typename L::V& R, typename L::V& G, typename L::V& B) {
  using V = typename L::V;
  if (scr > 0.001f) {
    const V n = (hash() - L::C(0.5f)) * L::C(scr);
    R = R + n;
    G = G + n;
    B = B + n;
  }
  R = L::Clamp01(R);
  G = L::Clamp01(G);
  B = L::Clamp01(B);
}

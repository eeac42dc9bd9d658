// Four neighbouring words of a vector of a span's states taken together (a
// sample's a, r, g, b; the colour R, G, B and the word after it; tubeX, tubeY
// and the two words after them): on 8-lane AVX2 vectors each lane's four words
// are loaded as one 16-byte piece and the pieces transposed into four vectors,
// the words themselves moved, not converted; elsewhere each word is gathered
// (SpanStateLanes::At). Either way lane k holds the words of pixel first + k,
// the lanes past the span those of its last pixel, bit for bit the words a
// gather takes. Part of engine/lanes/LaneTypes-inl.h (included by it after
// SpanStateLanes); no guard of its own.

// The four words from offset (bytes into a PixelState) of the states of
// fields.s, pixels fields.first on: word 0 in w[0] .. word 3 in w[3].
template <class D>
HWY_INLINE void StateQuadOf(const SpanStateLanes<D>& fields, int32_t n, size_t offset, hn::Vec<D> (&w)[4]) {
  static_assert(sizeof(PixelState) % sizeof(float) == 0, "states read as words");
#if HWY_TARGET == HWY_AVX2
  if constexpr (hn::MaxLanes(D()) == 8) {
    const D d;
    const hn::Half<D> dh;
    const size_t last = size_t(n) - 1;
    const auto quad = [&](size_t k) HWY_ATTR {
      const PixelState* p = fields.s + std::min(fields.first + k, last);
      return hn::LoadU(dh, reinterpret_cast<const float*>(reinterpret_cast<const char*>(p) + offset));
    };
    // Lane block 0 holds pixels 0 .. 3 of the vector, block 1 pixels 4 .. 7.
    const hn::Vec<D> q0 = hn::Combine(d, quad(4), quad(0)), q1 = hn::Combine(d, quad(5), quad(1)),
                     q2 = hn::Combine(d, quad(6), quad(2)), q3 = hn::Combine(d, quad(7), quad(3));
    const hn::Vec<D> lo01 = hn::InterleaveLower(d, q0, q1), lo23 = hn::InterleaveLower(d, q2, q3);
    const hn::Vec<D> hi01 = hn::InterleaveUpper(d, q0, q1), hi23 = hn::InterleaveUpper(d, q2, q3);
    const hn::Repartition<double, D> dd;
    w[0] = hn::BitCast(d, hn::InterleaveLower(dd, hn::BitCast(dd, lo01), hn::BitCast(dd, lo23)));
    w[1] = hn::BitCast(d, hn::InterleaveUpper(dd, hn::BitCast(dd, lo01), hn::BitCast(dd, lo23)));
    w[2] = hn::BitCast(d, hn::InterleaveLower(dd, hn::BitCast(dd, hi01), hn::BitCast(dd, hi23)));
    w[3] = hn::BitCast(d, hn::InterleaveUpper(dd, hn::BitCast(dd, hi01), hn::BitCast(dd, hi23)));
    return;
  }
#endif
  (void)n;
  for (size_t k = 0; k < 4; ++k) w[k] = fields.At(offset + k * sizeof(float));
}

// The same four words into w0 .. w3 (one vector may be passed for several
// words not wanted).
template <class D>
HWY_INLINE void StateQuadOf(const SpanStateLanes<D>& fields, int32_t n, size_t offset, hn::Vec<D>& w0,
                            hn::Vec<D>& w1, hn::Vec<D>& w2, hn::Vec<D>& w3) {
  hn::Vec<D> w[4];
  StateQuadOf(fields, n, offset, w);
  w0 = w[0];
  w1 = w[1];
  w2 = w[2];
  w3 = w[3];
}

// The other way: w[0] .. w[3] stored as the four words from offset (bytes into
// a PixelState, float words) of the states s[first .. first + count − 1], lane
// k to pixel first + k (count at most the vector's lanes; the lanes past it
// not stored). On 8-lane AVX2 vectors of 8 pixels the words are transposed
// into each pixel's 16-byte piece and stored as one; else word by word.
template <class D>
HWY_INLINE void StoreStateQuad(D d, PixelState* s, size_t first, size_t count, size_t offset,
                               const hn::Vec<D> (&w)[4]) {
  const auto word = [&](size_t pixel) HWY_ATTR {
    return reinterpret_cast<float*>(reinterpret_cast<char*>(s + pixel) + offset);
  };
#if HWY_TARGET == HWY_AVX2
  if constexpr (hn::MaxLanes(D()) == 8) {
    if (count == 8) {
      const hn::Half<D> dh;
      const hn::Vec<D> lo01 = hn::InterleaveLower(d, w[0], w[1]), lo23 = hn::InterleaveLower(d, w[2], w[3]);
      const hn::Vec<D> hi01 = hn::InterleaveUpper(d, w[0], w[1]), hi23 = hn::InterleaveUpper(d, w[2], w[3]);
      const hn::Repartition<double, D> dd;
      // Row k: pixel k's four words in lane block 0, pixel k + 4's in block 1.
      const hn::Vec<D> rows[4] = {
          hn::BitCast(d, hn::InterleaveLower(dd, hn::BitCast(dd, lo01), hn::BitCast(dd, lo23))),
          hn::BitCast(d, hn::InterleaveUpper(dd, hn::BitCast(dd, lo01), hn::BitCast(dd, lo23))),
          hn::BitCast(d, hn::InterleaveLower(dd, hn::BitCast(dd, hi01), hn::BitCast(dd, hi23))),
          hn::BitCast(d, hn::InterleaveUpper(dd, hn::BitCast(dd, hi01), hn::BitCast(dd, hi23)))};
      for (size_t k = 0; k < 4; ++k) {
        hn::StoreU(hn::LowerHalf(dh, rows[k]), dh, word(first + k));
        hn::StoreU(hn::UpperHalf(dh, rows[k]), dh, word(first + k + 4));
      }
      return;
    }
  }
#endif
  HWY_ALIGN float a[4][hn::MaxLanes(D())];
  for (size_t k = 0; k < 4; ++k) hn::Store(w[k], d, a[k]);
  for (size_t i = 0; i < count; ++i)
    for (size_t k = 0; k < 4; ++k) word(first + i)[k] = a[k][i];
}

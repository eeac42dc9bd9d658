// Four neighbouring words of a vector of a span's states at once, the same bits
// SpanStateLanes' four gathers give: on AVX2 (eight lanes in two 128-bit
// blocks) each state's four words taken in one load, the eight loads turned
// into four vectors of one word each; elsewhere the words gathered one by one.
// Included once per vector target inside namespace kova::HWY_NAMESPACE after
// engine/lanes/LaneTypes-inl.h; no guard of its own.

// The words at byte offset `offset` .. offset + 15 of the states of f's lanes
// (lanes past the span repeat its last pixel, as f's gathers do), n the span's
// pixels, into w0 .. w3. The same vector may be passed for words not wanted.
template <class D>
HWY_INLINE void StateWordQuad(const SpanStateLanes<D>& f, int32_t n, size_t offset, hn::Vec<D>& w0, hn::Vec<D>& w1,
                              hn::Vec<D>& w2, hn::Vec<D>& w3) {
#if HWY_TARGET == HWY_AVX2
  if constexpr (hn::MaxLanes(D()) == 8) {
    const D d;
    const hn::Half<D> d4;
    const auto words = [&](size_t k) HWY_ATTR {
      const size_t p = std::min(f.first + k, size_t(n) - 1);
      return hn::LoadU(d4, reinterpret_cast<const float*>(reinterpret_cast<const unsigned char*>(f.s + p) + offset));
    };
    // Rows: state k's words in the low block, state k + 4's in the high; each
    // block's 4 x 4 table turned over its diagonal.
    const auto r0 = hn::Combine(d, words(4), words(0)), r1 = hn::Combine(d, words(5), words(1));
    const auto r2 = hn::Combine(d, words(6), words(2)), r3 = hn::Combine(d, words(7), words(3));
    const hn::Repartition<double, D> dd;
    const auto t0 = hn::BitCast(dd, hn::InterleaveLower(d, r0, r1));
    const auto t1 = hn::BitCast(dd, hn::InterleaveUpper(d, r0, r1));
    const auto t2 = hn::BitCast(dd, hn::InterleaveLower(d, r2, r3));
    const auto t3 = hn::BitCast(dd, hn::InterleaveUpper(d, r2, r3));
    const hn::Vec<D> c0 = hn::BitCast(d, hn::InterleaveLower(dd, t0, t2));
    const hn::Vec<D> c1 = hn::BitCast(d, hn::InterleaveUpper(dd, t0, t2));
    const hn::Vec<D> c2 = hn::BitCast(d, hn::InterleaveLower(dd, t1, t3));
    const hn::Vec<D> c3 = hn::BitCast(d, hn::InterleaveUpper(dd, t1, t3));
    w0 = c0;
    w1 = c1;
    w2 = c2;
    w3 = c3;
    return;
  }
#endif
  const hn::Vec<D> c0 = f.At(offset), c1 = f.At(offset + sizeof(float)), c2 = f.At(offset + 2 * sizeof(float)),
                   c3 = f.At(offset + 3 * sizeof(float));
  w0 = c0;
  w1 = c1;
  w2 = c2;
  w3 = c3;
}

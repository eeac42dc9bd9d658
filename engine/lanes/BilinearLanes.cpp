#include "engine/lanes/BilinearLanes.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "engine/base/Samplers.h"
#include "engine/formats/PixelDepth.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/lanes/BilinearLanes.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

HWY_BEFORE_NAMESPACE();
namespace kova {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// How a depth's pixels lie in 32-bit words, one channel of them as floats, and
// a blended channel back on the 0..1 scale as the one-position read takes it.
template <typename D>
struct LaneDepth;

// One word a pixel: alpha, red, green, blue a byte each; the blend truncated
// and divided by 255.
template <>
struct LaneDepth<Depth8> {
  static constexpr int kWordsShift = 0;  // log2 of the words a pixel
  static constexpr bool kWholeChannels = true;
  // The channel as whole numbers.
  template <int kChannel, class DI, class VI>
  static HWY_INLINE VI Whole(DI di, const VI* words) {
    const hn::RebindToUnsigned<DI> du;
    if constexpr (kChannel == 0) {
      return hn::And(words[0], hn::Set(di, 0xFF));
    } else if constexpr (kChannel == 3) {  // the top byte: a shift without sign takes it alone
      return hn::BitCast(di, hn::ShiftRight<24>(hn::BitCast(du, words[0])));
    } else {
#if HWY_TARGET == HWY_SCALAR
      return hn::And(hn::ShiftRight<8 * kChannel>(words[0]), hn::Set(di, 0xFF));
#else
      // The channel's byte moved to the bottom of each word, the three above it
      // cleared (an index with its top bit set clears its byte).
      const hn::Repartition<uint8_t, DI> d8;
      constexpr uint8_t k = kChannel, z = 0x80;
      // The same sixteen indices in every 128-bit block of the widest vector.
      alignas(64) static constexpr uint8_t kPick[64] = {
          k, z, z, z, k + 4, z, z, z, k + 8, z, z, z, k + 12, z, z, z, k, z, z, z, k + 4, z, z, z,
          k + 8, z, z, z, k + 12, z, z, z, k, z, z, z, k + 4, z, z, z, k + 8, z, z, z, k + 12, z, z, z,
          k, z, z, z, k + 4, z, z, z, k + 8, z, z, z, k + 12, z, z, z};
      hn::Vec<decltype(d8)> pick;
      if constexpr (HWY_MAX_BYTES <= sizeof kPick) pick = hn::Load(d8, kPick);
      else pick = hn::LoadDup128(d8, kPick);
      return hn::BitCast(di, hn::TableLookupBytesOr0(hn::BitCast(d8, words[0]), pick));
#endif
    }
  }
  // The truncated blend t is a whole number in 0..255 and t / 255 is
  // a + a / 65535 with a = t * 257 / 65536: a is exact in a float, and a / 65535
  // taken as a times the float nearest 1 / 65535 is off by far less than
  // t / 255 lies from the midpoint between two floats (its bits repeat t's
  // eight with period eight), so the sum rounds to the float the division gives
  // for every t (a test holds all 256 to it), without a divide.
  template <class DF>
  static HWY_INLINE hn::Vec<DF> ToUnit(DF df, hn::Vec<DF> v) {
    const auto a = hn::Mul(hn::Trunc(v), hn::Set(df, 257.0f / 65536.0f));
    return hn::Add(a, hn::Mul(a, hn::Set(df, 1.0f / 65535.0f)));
  }
};

// Two words a pixel: alpha and red in the first, green and blue in the second,
// 16 bits each; the blend bounded below by 0 and above by 32768 (a stored
// value may lie above it), truncated, and times 2^-15.
template <>
struct LaneDepth<Depth16> {
  static constexpr int kWordsShift = 1;
  static constexpr bool kWholeChannels = true;
  template <int kChannel, class DI, class VI>
  static HWY_INLINE VI Whole(DI di, const VI* words) {
    const hn::RebindToUnsigned<DI> du;
    const auto word = words[kChannel >> 1];
    if constexpr ((kChannel & 1) != 0) {  // the upper half: a shift without sign takes it alone
      return hn::BitCast(di, hn::ShiftRight<16>(hn::BitCast(du, word)));
    } else {
      return hn::And(word, hn::Set(di, 0xFFFF));
    }
  }
  template <class DF>
  static HWY_INLINE hn::Vec<DF> ToUnit(DF df, hn::Vec<DF> v) {
    const auto bounded = hn::Min(hn::Max(v, hn::Zero(df)), hn::Set(df, float(kFull16)));
    return hn::Mul(hn::Trunc(bounded), hn::Set(df, 1.0f / 32768.0f));
  }
};

// Four words a pixel: alpha, red, green, blue as stored floats; the blend as it is.
template <>
struct LaneDepth<DepthFloat> {
  static constexpr int kWordsShift = 2;
  static constexpr bool kWholeChannels = false;
  template <int kChannel, class DF, class VI>
  static HWY_INLINE hn::Vec<DF> Channel(DF df, const VI* words) {
    return hn::BitCast(df, words[kChannel]);
  }
  template <class DF>
  static HWY_INLINE hn::Vec<DF> ToUnit(DF, hn::Vec<DF> v) {
    return v;
  }
};

// The words of the four pixels around a vector of positions: each corner's
// words, first to last.
template <class VI, int kWords>
struct CornerWords {
  VI p00[kWords], p10[kWords], p01[kWords], p11[kWords];
};

// a + (b - a) fx, then top + (bottom - top) fy, back on the 0..1 scale: as the
// one-position read. Whole channels (below 2^16) take b - a as whole numbers
// before the conversion, which gives the difference of the converted values
// exactly, off the float adder.
template <typename D, int kChannel, class DF, class Corners>
HWY_INLINE hn::Vec<DF> BlendChannel(DF df, const Corners& k, hn::Vec<DF> fx, hn::Vec<DF> fy) {
  using L = LaneDepth<D>;
  hn::Vec<DF> a, ba, c, dc;
  if constexpr (L::kWholeChannels) {
    const hn::RebindToSigned<DF> di;
    const auto wa = L::template Whole<kChannel>(di, k.p00), wb = L::template Whole<kChannel>(di, k.p10);
    const auto wc = L::template Whole<kChannel>(di, k.p01), wd = L::template Whole<kChannel>(di, k.p11);
    a = hn::ConvertTo(df, wa), ba = hn::ConvertTo(df, hn::Sub(wb, wa));
    c = hn::ConvertTo(df, wc), dc = hn::ConvertTo(df, hn::Sub(wd, wc));
  } else {
    a = L::template Channel<kChannel>(df, k.p00), c = L::template Channel<kChannel>(df, k.p01);
    ba = hn::Sub(L::template Channel<kChannel>(df, k.p10), a);
    dc = hn::Sub(L::template Channel<kChannel>(df, k.p11), c);
  }
  const auto top = hn::Add(a, hn::Mul(ba, fx));
  const auto bottom = hn::Add(c, hn::Mul(dc, fx));
  return L::ToUnit(df, hn::Add(top, hn::Mul(hn::Sub(bottom, top), fy)));
}

#if HWY_TARGET != HWY_SCALAR
// Vectors of 4 or 8 lanes can take a position's words as one 128-bit block:
// block(j) for each lane j, four lanes' blocks (two such sets side by side on
// 8 lanes) transposed in registers into four vectors, the block's first word to
// its last.
template <class DI, class Lanes>
HWY_INLINE void TransposeLanes(DI di, const Lanes& lanes, hn::Vec<DI>& w0, hn::Vec<DI>& w1, hn::Vec<DI>& w2,
                               hn::Vec<DI>& w3);

template <class DI, class Block>
HWY_INLINE void TransposeBlocks(DI di, const Block& block, hn::Vec<DI>& w0, hn::Vec<DI>& w1, hn::Vec<DI>& w2,
                                hn::Vec<DI>& w3) {
  auto lanes = [&](size_t j) {
    if constexpr (hn::MaxLanes(DI()) == 4) return block(j);
    else return hn::Combine(di, block(j + 4), block(j));
  };
  TransposeLanes(di, lanes, w0, w1, w2, w3);
}

// The transpose of TransposeBlocks with lanes(j) giving the blocks of lanes j
// (and j + 4 on 8 lanes) as one vector.
template <class DI, class Lanes>
HWY_INLINE void TransposeLanes(DI di, const Lanes& lanes, hn::Vec<DI>& w0, hn::Vec<DI>& w1, hn::Vec<DI>& w2,
                               hn::Vec<DI>& w3) {
  const hn::RepartitionToWide<DI> dWide;
  const auto v0 = lanes(0), v1 = lanes(1), v2 = lanes(2), v3 = lanes(3);
  const auto t0 = hn::BitCast(dWide, hn::InterleaveLower(di, v0, v1));
  const auto t1 = hn::BitCast(dWide, hn::InterleaveLower(di, v2, v3));
  const auto t2 = hn::BitCast(dWide, hn::InterleaveUpper(di, v0, v1));
  const auto t3 = hn::BitCast(dWide, hn::InterleaveUpper(di, v2, v3));
  w0 = hn::BitCast(di, hn::InterleaveLower(dWide, t0, t1));
  w1 = hn::BitCast(di, hn::InterleaveUpper(dWide, t0, t1));
  w2 = hn::BitCast(di, hn::InterleaveLower(dWide, t2, t3));
  w3 = hn::BitCast(di, hn::InterleaveUpper(dWide, t2, t3));
}
#endif

// The corners' words of a vector of positions, fetched without gathers: each
// position's two pixels side by side on its upper row and on its lower row
// come with plain loads. On 4 and 8 lanes they are regrouped as 128-bit blocks
// transposed in registers (8-bit: a position's two pairs; 16-bit: a row's pair;
// float: a pixel); on wider vectors they go through an array a row or a
// corner, which the lanes load and split by word.
template <int kWords, class DI>
HWY_INLINE void LoadCorners(DI di, const uint8_t* data, const uint32_t* upper, const uint32_t* lower, size_t count,
                            CornerWords<hn::Vec<DI>, kWords>& k) {
  constexpr size_t kPixelBytes = 4 * size_t(kWords);
  constexpr size_t kMaxLanes = HWY_MAX_BYTES / sizeof(int32_t);
#if HWY_TARGET != HWY_SCALAR
  if constexpr (hn::MaxLanes(DI()) == 4 || hn::MaxLanes(DI()) == 8) {
    (void)count;
    const hn::Full128<int32_t> dBlock;
    const hn::Full64<int32_t> dHalf;
    auto at = [data](const uint32_t* offsets, size_t j, size_t extra) {
      return reinterpret_cast<const int32_t*>(data + offsets[j] + extra);
    };
#if HWY_TARGET == HWY_AVX2
    if constexpr (kWords == 1 && hn::MaxLanes(DI()) == 8) {
      // Lanes j and j + 4's blocks in one vector: the first pair loaded, the
      // other three broadcast and blended in.
      const auto lanes = [&](size_t j) {
        auto pair = [&](const uint32_t* offsets, size_t lane) {
          uint64_t bits;
          std::memcpy(&bits, data + offsets[lane], sizeof bits);
          return _mm256_set1_epi64x(int64_t(bits));
        };
        const __m256i first = _mm256_castsi128_si256(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(data + upper[j])));
        const __m256i v = _mm256_blend_epi32(first, pair(lower, j), 0x0C);
        return hn::Vec<DI>{_mm256_blend_epi32(_mm256_blend_epi32(v, pair(upper, j + 4), 0x30), pair(lower, j + 4), 0xC0)};
      };
      TransposeLanes(di, lanes, k.p00[0], k.p10[0], k.p01[0], k.p11[0]);
      return;
    }
#endif
    if constexpr (kWords == 1) {  // a block: the upper row's pair, then the lower row's
      const auto pairs = [&](size_t j) {
        return hn::Combine(dBlock, hn::LoadU(dHalf, at(lower, j, 0)), hn::LoadU(dHalf, at(upper, j, 0)));
      };
      TransposeBlocks(di, pairs, k.p00[0], k.p10[0], k.p01[0], k.p11[0]);
    } else if constexpr (kWords == 2) {  // a block: a row's pair
      const auto top = [&](size_t j) { return hn::LoadU(dBlock, at(upper, j, 0)); };
      const auto bottom = [&](size_t j) { return hn::LoadU(dBlock, at(lower, j, 0)); };
      TransposeBlocks(di, top, k.p00[0], k.p00[1], k.p10[0], k.p10[1]);
      TransposeBlocks(di, bottom, k.p01[0], k.p01[1], k.p11[0], k.p11[1]);
    } else {  // a block: a pixel
      const auto topLeft = [&](size_t j) { return hn::LoadU(dBlock, at(upper, j, 0)); };
      const auto topRight = [&](size_t j) { return hn::LoadU(dBlock, at(upper, j, kPixelBytes)); };
      const auto bottomLeft = [&](size_t j) { return hn::LoadU(dBlock, at(lower, j, 0)); };
      const auto bottomRight = [&](size_t j) { return hn::LoadU(dBlock, at(lower, j, kPixelBytes)); };
      TransposeBlocks(di, topLeft, k.p00[0], k.p00[1], k.p00[2], k.p00[3]);
      TransposeBlocks(di, topRight, k.p10[0], k.p10[1], k.p10[2], k.p10[3]);
      TransposeBlocks(di, bottomLeft, k.p01[0], k.p01[1], k.p01[2], k.p01[3]);
      TransposeBlocks(di, bottomRight, k.p11[0], k.p11[1], k.p11[2], k.p11[3]);
    }
    return;
  }
#endif
  if constexpr (kWords <= 2) {
    // A row's pair as one run of words: left pixel's words, then the right's.
    HWY_ALIGN int32_t top[kMaxLanes * 2 * kWords], bottom[kMaxLanes * 2 * kWords];
    for (size_t j = 0; j < count; ++j) {
      std::memcpy(top + j * 2 * kWords, data + upper[j], 2 * kPixelBytes);
      std::memcpy(bottom + j * 2 * kWords, data + lower[j], 2 * kPixelBytes);
    }
    if constexpr (kWords == 1) {
      hn::LoadInterleaved2(di, top, k.p00[0], k.p10[0]);
      hn::LoadInterleaved2(di, bottom, k.p01[0], k.p11[0]);
    } else {
      hn::LoadInterleaved4(di, top, k.p00[0], k.p00[1], k.p10[0], k.p10[1]);
      hn::LoadInterleaved4(di, bottom, k.p01[0], k.p01[1], k.p11[0], k.p11[1]);
    }
  } else {
    HWY_ALIGN int32_t p00[kMaxLanes * kWords], p10[kMaxLanes * kWords], p01[kMaxLanes * kWords],
        p11[kMaxLanes * kWords];
    for (size_t j = 0; j < count; ++j) {
      const uint8_t* top = data + upper[j];
      const uint8_t* bottom = data + lower[j];
      std::memcpy(p00 + j * kWords, top, kPixelBytes);
      std::memcpy(p10 + j * kWords, top + kPixelBytes, kPixelBytes);
      std::memcpy(p01 + j * kWords, bottom, kPixelBytes);
      std::memcpy(p11 + j * kWords, bottom + kPixelBytes, kPixelBytes);
    }
    hn::LoadInterleaved4(di, p00, k.p00[0], k.p00[1], k.p00[2], k.p00[3]);
    hn::LoadInterleaved4(di, p10, k.p10[0], k.p10[1], k.p10[2], k.p10[3]);
    hn::LoadInterleaved4(di, p01, k.p01[0], k.p01[1], k.p01[2], k.p01[3]);
    hn::LoadInterleaved4(di, p11, k.p11[0], k.p11[1], k.p11[2], k.p11[3]);
  }
}

#if HWY_TARGET != HWY_SCALAR
// The corners of a vector of 8-bit positions inside whose upper-left pixels
// lie on one row, from the first lane's to fewer pixels right of it than there
// are lanes, the first lane's at least as many as there are lanes left of the
// row's last pixel: the window of that many pixels and one more from the first
// lane's, on the upper row and on the lower row, comes with four plain loads
// (the window and the window one pixel on) and each lane picks its pixels
// from them. Else false, nothing loaded. top, below and column: the lanes'
// byte offsets of their upper-left pixels, from there to the lower row's, and
// their columns.
template <class DI>
HWY_INLINE bool LoadRowWindowCorners(DI di, const uint8_t* data, hn::Vec<DI> top, hn::Vec<DI> below,
                                     hn::Vec<DI> column, int32_t lastFirstColumn,
                                     CornerWords<hn::Vec<DI>, 1>& k) {
  // Right of the first lane's pixel its row holds more pixels than there are
  // lanes: a step from its offset of whole pixels, fewer than lanes, stays on
  // the row (and the window in it).
  if (hn::GetLane(column) > lastFirstColumn) return false;
  const int32_t first = hn::GetLane(top);
  const auto step = hn::Sub(top, hn::Set(di, first));
  const auto notWholeWordsInWindow = hn::Set(di, -int32_t(4 * hn::Lanes(di)) | 3);
  if (!hn::AllTrue(di, hn::Eq(hn::And(step, notWholeWordsInWindow), hn::Zero(di)))) return false;
  const auto at = hn::IndicesFromVec(di, hn::ShiftRight<2>(step));
  const int32_t* upper = reinterpret_cast<const int32_t*>(data + first);
  const int32_t* lower = reinterpret_cast<const int32_t*>(data + first + hn::GetLane(below));
  k.p00[0] = hn::TableLookupLanes(hn::LoadU(di, upper), at);
  k.p10[0] = hn::TableLookupLanes(hn::LoadU(di, upper + 1), at);
  k.p01[0] = hn::TableLookupLanes(hn::LoadU(di, lower), at);
  k.p11[0] = hn::TableLookupLanes(hn::LoadU(di, lower + 1), at);
  return true;
}
#endif

// The four channels of a vector of positions from their corners (alpha
// skipped when a is null) into a, r, g, b from at on.
template <typename D, class DF, class Corners>
HWY_INLINE void StoreBlends(DF df, const Corners& k, hn::Vec<DF> fx, hn::Vec<DF> fy, float* a, float* r, float* g,
                            float* b, size_t at) {
  if (a) hn::StoreU(BlendChannel<D, 0>(df, k, fx, fy), df, a + at);
  hn::StoreU(BlendChannel<D, 1>(df, k, fx, fy), df, r + at);
  hn::StoreU(BlendChannel<D, 2>(df, k, fx, fy), df, g + at);
  hn::StoreU(BlendChannel<D, 3>(df, k, fx, fy), df, b + at);
}

// The one-position reads of positions i in first .. first + count - 1 (alpha
// skipped when a is null).
template <typename D>
HWY_INLINE void SampleUnitsOneByOne(const SamplerView& view, const float* xs, const float* ys, size_t first,
                                    size_t count, float* a, float* r, float* g, float* b) {
  SampleViewUnitsOrColoursAt<D>(view, xs + first, ys + first, count, a ? a + first : nullptr, r + first, g + first,
                                b + first);
}

template <typename D>
HWY_INLINE void SampleUnitsVectors(const SamplerView& view, const float* xs, const float* ys, size_t n, float* a,
                                   float* r, float* g, float* b) {
  constexpr int kShift = LaneDepth<D>::kWordsShift, kWords = 1 << kShift;
  const hn::ScalableTag<float> df;
  const hn::RebindToSigned<decltype(df)> di;
  using VI = hn::Vec<decltype(di)>;
  const size_t N = hn::Lanes(df);
  constexpr size_t kMaxLanes = HWY_MAX_BYTES / sizeof(int32_t);
  constexpr size_t kChunkVectors = 8;
  // The lanes work out byte offsets in 32 bits: every byte of the view's rows
  // lies below 2^31 from its start; and the columns and rows below 2^23.
  const bool loadable = view.usable && view.rowbytes * int64_t(view.h) < int64_t(INT32_MAX) &&
                        view.w < (int32_t(1) << 23) && view.h < (int32_t(1) << 23);
  size_t i = 0;
  if (loadable) {
    const auto rowBytes = hn::Set(di, int32_t(view.rowbytes));
    const auto W = hn::Set(df, view.W), H = hn::Set(df, view.H), zero = hn::Zero(df);
    const auto lastRow = hn::Set(di, view.h - 1);
    const auto wholeBits = hn::Set(df, 8388608.0f);
    const auto wholeBitsOfZero = hn::Set(di, 0x4B000000);
    const auto originX = hn::Set(df, view.originX), originY = hn::Set(df, view.originY);
    // The last column a row window of N + 1 pixels may start on.
    [[maybe_unused]] const int32_t lastWindowColumn = view.w - 1 - int32_t(N);
    HWY_ALIGN uint32_t upper[kMaxLanes], lower[kMaxLanes];
    HWY_ALIGN int32_t taken[kMaxLanes * kChunkVectors];
    // A chunk of vectors at a time: first every vector's pixels fetched (the
    // loads and the address work of many positions under way together, row
    // windows too), then the blends (each vector's long chain of arithmetic
    // overlapping the next one's rather than holding up the next fetch).
    CornerWords<VI, kWords> corners[kChunkVectors];
    hn::Vec<decltype(df)> fractionX[kChunkVectors], fractionY[kChunkVectors];
    uint8_t landing[kChunkVectors];  // 0: no lane inside, 1: some, 2: all
    while (i + N <= n) {
      const size_t chunkStart = i;
      const size_t chunkEnd = HWY_MIN(n, i + kChunkVectors * N);
      size_t vectors = 0;  // waiting
      for (; i + N <= chunkEnd; i += N) {
        const size_t at = i, v = vectors;
        auto x = hn::LoadU(df, xs + at), y = hn::LoadU(df, ys + at);
        if (view.subtractOrigin) {
          x = hn::Sub(x, originX);
          y = hn::Sub(y, originY);
        }
        // Strictly left of the last column, so both pixels of a row's pair lie
        // in the row (on the last column the one-position read takes over).
        const auto inside =
            hn::And(hn::And(hn::Gt(x, zero), hn::Lt(x, W)), hn::And(hn::Gt(y, zero), hn::Le(y, H)));
        const bool whole = hn::AllTrue(df, inside);
        if (!whole && hn::AllFalse(df, inside)) {
          landing[v] = 0;
          ++vectors;
          continue;
        }
        // The whole parts as floats, then as integers: below 2^23, 2^23 added
        // leaves a whole number in the low bits of the float's bits.
        const auto tx = hn::Trunc(x), ty = hn::Trunc(y);
        const auto fx = hn::Sub(x, tx), fy = hn::Sub(y, ty);
        const auto ix = hn::Sub(hn::BitCast(di, hn::Add(tx, wholeBits)), wholeBitsOfZero);
        const auto iy = hn::Sub(hn::BitCast(di, hn::Add(ty, wholeBits)), wholeBitsOfZero);
        const auto offsets = hn::Add(hn::Mul(iy, rowBytes), hn::ShiftLeft<kShift + 2>(ix));
#if HWY_TARGET != HWY_SCALAR
        if constexpr (kWords == 1) {
          if (whole) {
            const auto below = hn::IfThenElseZero(hn::Lt(iy, lastRow), rowBytes);
            if (LoadRowWindowCorners(di, view.data, offsets, below, ix, lastWindowColumn, corners[v])) {
              landing[v] = 2;
              fractionX[v] = fx;
              fractionY[v] = fy;
              ++vectors;
              continue;
            }
          }
        }
#endif
        // The lanes outside read the first two pixels of the first row (there
        // are two: a lane lies inside) and then take the one-position read.
        const auto insideI = hn::RebindMask(di, inside);
        hn::Store(hn::VecFromMask(di, insideI), di, taken + v * N);
        landing[v] = whole ? 2 : 1;
        ++vectors;
        fractionX[v] = fx;
        fractionY[v] = fy;
        const auto top = hn::IfThenElseZero(insideI, offsets);
        const auto below = hn::IfThenElseZero(hn::And(insideI, hn::Lt(iy, lastRow)), rowBytes);
        const hn::RebindToUnsigned<decltype(df)> du;  // offsets without sign: no widening of each
        hn::Store(hn::BitCast(du, top), du, upper);
        hn::Store(hn::BitCast(du, hn::Add(top, below)), du, lower);
        LoadCorners<kWords>(di, view.data, upper, lower, N, corners[v]);
      }
      for (size_t v = 0; v < vectors; ++v) {
        const size_t at = chunkStart + v * N;
        if (landing[v] == 0) {
          SampleUnitsOneByOne<D>(view, xs, ys, at, N, a, r, g, b);
          continue;
        }
        StoreBlends<D>(df, corners[v], fractionX[v], fractionY[v], a, r, g, b, at);
        if (landing[v] == 1) {
          for (size_t j = 0; j < N; ++j)
            if (taken[v * N + j] == 0) SampleUnitsOneByOne<D>(view, xs, ys, at + j, 1, a, r, g, b);
        }
      }
    }
  }
  SampleUnitsOneByOne<D>(view, xs, ys, i, n - i, a, r, g, b);
}

void SampleUnits8Vectors(const SamplerView& view, const float* xs, const float* ys, size_t n, float* a, float* r,
                         float* g, float* b) {
  SampleUnitsVectors<Depth8>(view, xs, ys, n, a, r, g, b);
}

void SampleUnits16Vectors(const SamplerView& view, const float* xs, const float* ys, size_t n, float* a, float* r,
                          float* g, float* b) {
  SampleUnitsVectors<Depth16>(view, xs, ys, n, a, r, g, b);
}

void SampleUnitsFloatVectors(const SamplerView& view, const float* xs, const float* ys, size_t n, float* a, float* r,
                             float* g, float* b) {
  SampleUnitsVectors<DepthFloat>(view, xs, ys, n, a, r, g, b);
}

}  // namespace HWY_NAMESPACE
}  // namespace kova
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace kova {

HWY_EXPORT(SampleUnits8Vectors);
HWY_EXPORT(SampleUnits16Vectors);
HWY_EXPORT(SampleUnitsFloatVectors);

void SampleUnits8Lanes(const SamplerView& view, const float* xs, const float* ys, size_t n, float* a, float* r,
                       float* g, float* b) {
  HWY_DYNAMIC_DISPATCH(SampleUnits8Vectors)(view, xs, ys, n, a, r, g, b);
}

void SampleUnits16Lanes(const SamplerView& view, const float* xs, const float* ys, size_t n, float* a, float* r,
                        float* g, float* b) {
  HWY_DYNAMIC_DISPATCH(SampleUnits16Vectors)(view, xs, ys, n, a, r, g, b);
}

void SampleUnitsFloatLanes(const SamplerView& view, const float* xs, const float* ys, size_t n, float* a, float* r,
                           float* g, float* b) {
  HWY_DYNAMIC_DISPATCH(SampleUnitsFloatVectors)(view, xs, ys, n, a, r, g, b);
}

}  // namespace kova
#endif  // HWY_ONCE

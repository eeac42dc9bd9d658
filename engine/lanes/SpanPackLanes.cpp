#include "engine/lanes/SpanPackLanes.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/formats/Quantize.h"
#include "engine/kernels/PixelSpans.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/lanes/SpanPackLanes.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

#include "engine/lanes/VectorMath-inl.h"

static_assert(std::endian::native == std::endian::little, "the pixels are put together as little-endian words");

HWY_BEFORE_NAMESPACE();
namespace kova {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#include "engine/lanes/LaneTypes-inl.h"

using PackTag = hn::CappedTag<float, kPixelSpanWidth>;
using PackIntTag = hn::RebindToSigned<PackTag>;

// The output channels of a vector of pixels at the full scale `full`: the
// alpha limited to 0 .. full, and each colour channel c as
// TruncClamped(c × insideTube × full): the product in single precision, NaN,
// negatives and zero to 0, from full up full, else truncated toward zero.
struct PackedLanes {
  hn::Vec<PackIntTag> a, r, g, b;
};
// The fields packing reads, as arrays (plain loads: cheaper than gathers here).
struct PackFields {
  HWY_ALIGN float R[kLaneArray], G[kLaneArray], B[kLaneArray], inside[kLaneArray];
  HWY_ALIGN int32_t alpha[kLaneArray];
};
HWY_INLINE PackedLanes PackLanes(const PackFields& f, size_t i, int32_t full) {
  const PackTag d;
  const PackIntTag di;
  const auto inside = hn::Load(d, f.inside + i);
  const auto scale = hn::Set(d, float(full));
  const auto channel = [&](const float* c) {
    const auto v = hn::Mul(hn::Mul(hn::Load(d, c + i), inside), scale);
    return hn::ConvertTo(di, hn::Min(hn::IfThenElseZero(hn::Gt(v, hn::Zero(d)), v), scale));
  };
  PackedLanes p;
  p.a = hn::Min(hn::Max(hn::Load(di, f.alpha + i), hn::Zero(di)), hn::Set(di, full));
  p.r = channel(f.R);
  p.g = channel(f.G);
  p.b = channel(f.B);
  return p;
}

// A vector of output pixels to out[i ..], whole when the span has them all,
// else its first n - i pixels through a buffer.
template <class Pixel, class D, class V>
HWY_INLINE void StorePackedPixels(D d, V words, Pixel* out, size_t i, size_t n) {
  using Word = hn::TFromD<D>;
  if (i + hn::Lanes(d) <= n) {
    hn::StoreU(words, d, reinterpret_cast<Word*>(out + i));
  } else {
    HWY_ALIGN Word buffer[kLaneArray * 2];
    hn::Store(words, d, buffer);
    std::memcpy(static_cast<void*>(out + i), buffer, (n - i) * sizeof(Pixel));
  }
}

// put(p, i): the packed channels p of the vector of pixels from i on, for
// every vector of the span's n pixels.
template <int32_t Full, class Put>
HWY_INLINE void OverPackedLanes(const PixelState* s, int32_t n, Put put) {
  PackFields f;
  const size_t N = hn::Lanes(PackTag());
  for (size_t i = 0; i < (size_t(n) + N - 1) / N * N; ++i) {
    const PixelState& q = s[std::min(i, size_t(n) - 1)];  // lanes past the span repeat its last pixel
    f.R[i] = q.R;
    f.G[i] = q.G;
    f.B[i] = q.B;
    f.inside[i] = q.insideTube;
    f.alpha[i] = q.outAlpha;
  }
  for (size_t i = 0; i < size_t(n); i += N) put(PackLanes(f, i, Full), i);
}

void PackSpan8Vectors(const PixelState* s, int32_t n, PF_Pixel8* out) {
  static_assert(sizeof(PF_Pixel8) == 4, "an 8-bit pixel is one word: alpha, red, green, blue bytes");
  const hn::RebindToUnsigned<PackTag> du;
  OverPackedLanes<kFull8>(s, n, [&](const PackedLanes& p, size_t i) {
    // The bytes in memory order alpha, red, green, blue (little-endian words).
    const auto word = hn::Or(hn::Or(p.a, hn::ShiftLeft<8>(p.r)), hn::Or(hn::ShiftLeft<16>(p.g), hn::ShiftLeft<24>(p.b)));
    StorePackedPixels(du, hn::BitCast(du, word), out, i, size_t(n));
  });
}

void PackSpan16Vectors(const PixelState* s, int32_t n, PF_Pixel16* out) {
  static_assert(sizeof(PF_Pixel16) == 8, "a 16-bit pixel is two words: alpha and red, green and blue");
  const hn::RebindToUnsigned<PackTag> du;
  OverPackedLanes<kFull16>(s, n, [&](const PackedLanes& p, size_t i) {
    // Two words a pixel in memory order: alpha and red, then green and blue.
    HWY_ALIGN uint32_t firsts[kLaneArray], seconds[kLaneArray], words[kLaneArray * 2];
    hn::Store(hn::BitCast(du, hn::Or(p.a, hn::ShiftLeft<16>(p.r))), du, firsts);
    hn::Store(hn::BitCast(du, hn::Or(p.g, hn::ShiftLeft<16>(p.b))), du, seconds);
    const size_t end = std::min(size_t(n) - i, hn::Lanes(du));
    for (size_t k = 0; k < end; ++k) {
      words[2 * k] = firsts[k];
      words[2 * k + 1] = seconds[k];
    }
    std::memcpy(static_cast<void*>(out + i), words, end * sizeof(PF_Pixel16));
  });
}

}  // namespace HWY_NAMESPACE
}  // namespace kova
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace kova {

HWY_EXPORT(PackSpan8Vectors);
HWY_EXPORT(PackSpan16Vectors);

void PackSpan(const PixelState* s, int32_t n, PF_Pixel8* out) { HWY_DYNAMIC_DISPATCH(PackSpan8Vectors)(s, n, out); }
void PackSpan(const PixelState* s, int32_t n, PF_Pixel16* out) { HWY_DYNAMIC_DISPATCH(PackSpan16Vectors)(s, n, out); }

}  // namespace kova
#endif  // HWY_ONCE

// The 8-bit kernel's seeded hash (HashNoiseWithSeed of engine/base/HashNoise.h)
// and TruncToInt32 on a vector of lanes, for the lane forms of the glass and
// line gain groups: the wrapping products and the polynomial in 32-bit lanes,
// the 31-bit result to float as HashUnitFloat does; the same bits as the
// one-value forms in every lane. Include it, after hwy/highway.h, from code
// compiled once per target (hwy/foreach_target.h).
#if defined(KOVA_ENGINE_LANES_SEEDED_HASH_LANES_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef KOVA_ENGINE_LANES_SEEDED_HASH_LANES_INL_H_
#undef KOVA_ENGINE_LANES_SEEDED_HASH_LANES_INL_H_
#else
#define KOVA_ENGINE_LANES_SEEDED_HASH_LANES_INL_H_
#endif

#include <cstdint>

#include "engine/base/HashNoise.h"
#include "hwy/highway.h"

HWY_BEFORE_NAMESPACE();
namespace kova {
namespace HWY_NAMESPACE {
namespace hash_lanes {
namespace hn = hwy::HWY_NAMESPACE;

// HashNoiseWithSeed(seed, a, b, c) in every lane.
template <class DI>
HWY_INLINE hn::Vec<hn::RebindToFloat<DI>> SeededHash(DI di, int32_t seed, hn::Vec<DI> a, hn::Vec<DI> b,
                                                     hn::Vec<DI> c) {
  const hn::Vec<DI> seeded = hn::Xor(c, hn::Set(di, int32_t(uint32_t(seed) * kHashPrimeC)));
  hn::Vec<DI> v = hn::Xor(hn::Xor(hn::Mul(a, hn::Set(di, int32_t(kHashPrimeA))),
                                  hn::Mul(b, hn::Set(di, int32_t(kHashPrimeB)))),
                          hn::Mul(seeded, hn::Set(di, int32_t(kHashPrimeC))));
  v = hn::Xor(v, hn::ShiftLeft<13>(v));
  const hn::Vec<DI> poly = hn::Add(hn::Mul(hn::Mul(v, v), hn::Set(di, 15731)), hn::Set(di, 789221));
  const hn::Vec<DI> r = hn::And(hn::Sub(hn::Mul(v, poly), hn::Set(di, 771171059)), hn::Set(di, 0x7FFFFFFF));
  const hn::RebindToFloat<DI> df;
  return hn::Mul(hn::ConvertTo(df, r), hn::Set(df, 4.656613e-10f));
}

// TruncToInt32 in every lane: toward zero, NaN to 0, from 2^31 up the largest
// int32, at or below -2^31 the smallest.
template <class DF>
HWY_INLINE hn::Vec<hn::RebindToSigned<DF>> TruncLanes(DF df, hn::Vec<DF> v) {
  const hn::RebindToSigned<DF> di;
  const hn::Vec<DF> inside =
      hn::Min(hn::IfThenElseZero(hn::Eq(v, v), v), hn::Set(df, 2147483520.0f));  // the largest float below 2^31
  const hn::Vec<decltype(di)> whole = hn::ConvertTo(di, hn::Max(inside, hn::Set(df, -2147483648.0f)));
  return hn::IfThenElse(hn::RebindMask(di, hn::Ge(v, hn::Set(df, 2147483648.0f))), hn::Set(di, INT32_MAX), whole);
}

}  // namespace hash_lanes
}  // namespace HWY_NAMESPACE
}  // namespace kova
HWY_AFTER_NAMESPACE();

#endif  // KOVA_ENGINE_LANES_SEEDED_HASH_LANES_INL_H_

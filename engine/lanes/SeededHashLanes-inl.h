// The 8-bit kernel's seeded hash (HashNoiseWithSeed of engine/base/HashNoise.h)
// on a vector of lanes, for the lane forms of the glass, line gain, noise and
// glow groups and the inline exposure: the wrapping products and the
// polynomial in 32-bit lanes, the 31-bit result to float as HashUnitFloat
// does; the same bits as the one-value forms in every lane. Include it, after
// hwy/highway.h, from code compiled once per target (hwy/foreach_target.h).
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

// HashNoiseWithSeed(seed, a, b, c) in every lane, the third input's share
// (c ^ seed × C) × C given as cMix: the wrapping 32-bit products, the
// polynomial's low 31 bits, then the float mapping. DU: signed or unsigned
// 32-bit lanes (the same bits either way).
template <class DU>
HWY_INLINE hn::Vec<hn::RebindToFloat<DU>> MixedHash(DU du, hn::Vec<DU> a, hn::Vec<DU> b, hn::Vec<DU> cMix) {
  using T = hn::TFromD<DU>;
  hn::Vec<DU> v = hn::Xor(hn::Xor(hn::Mul(a, hn::Set(du, T(kHashPrimeA))), hn::Mul(b, hn::Set(du, T(kHashPrimeB)))),
                          cMix);
  v = hn::Xor(v, hn::ShiftLeft<13>(v));
  const hn::Vec<DU> poly = hn::Add(hn::Mul(hn::Mul(v, v), hn::Set(du, T(15731))), hn::Set(du, T(789221)));
  const hn::Vec<DU> r = hn::And(hn::Sub(hn::Mul(v, poly), hn::Set(du, T(771171059))), hn::Set(du, T(0x7FFFFFFF)));
  const hn::RebindToFloat<DU> df;
  return hn::Mul(hn::ConvertTo(df, hn::BitCast(hn::RebindToSigned<DU>(), r)), hn::Set(df, 4.656613e-10f));
}

// HashNoiseWithSeed(seed, a, b, c) in every lane.
template <class DU>
HWY_INLINE hn::Vec<hn::RebindToFloat<DU>> SeededHash(DU du, int32_t seed, hn::Vec<DU> a, hn::Vec<DU> b,
                                                     hn::Vec<DU> c) {
  using T = hn::TFromD<DU>;
  const hn::Vec<DU> seeded = hn::Xor(c, hn::Set(du, T(uint32_t(seed) * kHashPrimeC)));
  return MixedHash(du, a, b, hn::Mul(seeded, hn::Set(du, T(kHashPrimeC))));
}

}  // namespace hash_lanes
}  // namespace HWY_NAMESPACE
}  // namespace kova
HWY_AFTER_NAMESPACE();

#endif  // KOVA_ENGINE_LANES_SEEDED_HASH_LANES_INL_H_

// The one way a computed floating-point value becomes an integer. Every result
// is defined: NaN gives 0, values beyond the target range (infinities included)
// saturate at its ends. Header-only so the shell, the engine and the host-side
// GPU code use the same definition.
#pragma once
#include <cmath>
#include <cstdint>
#include <limits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kova {

// Truncation toward zero, saturating.
inline int32_t TruncToInt32(double v) {
  if (v != v) return 0;
  if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return int32_t(v);
}
// TruncToInt32 of a float without the trip through double: the same results
// (double(v) is exact, and no float lies between 2147483647 and 2^31).
inline int32_t TruncFloatToInt32(float v) {
  if (v != v) return 0;
  if (v >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
  if (v <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return int32_t(v);
}
// Truncation of a value the caller knows to lie in 0 <= v < 2^31 (a position
// inside an image, checked before): the plain conversion, without the checks.
inline int32_t TruncInRangeToInt32(float v) { return int32_t(v); }
inline int64_t TruncToInt64(double v) {
  if (v != v) return 0;
  if (v >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
  if (v <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return int64_t(v);
}
// Floor, saturating.
inline int32_t FloorToInt32(double v) { return TruncToInt32(std::floor(v)); }
// Ceiling, saturating.
inline int32_t CeilToInt32(double v) { return TruncToInt32(std::ceil(v)); }
// The low 32 bits of a saturating 64-bit truncation (host times wrap like the host's own longs).
inline int32_t TruncToInt32Wrapping(double v) { return int32_t(uint32_t(uint64_t(TruncToInt64(v)))); }
// Truncation into 0..hi, for channel quantisation: NaN and negatives give 0.
inline int32_t TruncClamped(double v, int32_t hi) {
  if (!(v > 0.0)) return 0;
  if (v >= double(hi)) return hi;
  return int32_t(v);
}

#if defined(__SSE2__)
// TruncClamped on four floats at once, for a cap hi of at most 2^24 (exact as a
// float): lane by lane the same results. The lower bound comes first and takes
// NaN, negatives and zeros to 0; the upper bound then caps.
inline __m128i TruncClamped4(__m128 v, int32_t hi) {
  const __m128 low = _mm_max_ps(v, _mm_setzero_ps());
  return _mm_cvttps_epi32(_mm_min_ps(low, _mm_set1_ps(float(hi))));
}
// Truncation of four floats the caller knows to lie above -1 and below the
// cap hi + 1 of TruncClamped4 (no NaN): lane by lane the same results as
// TruncClamped4, without the bounds.
inline __m128i TruncInRange4(__m128 v) { return _mm_cvttps_epi32(v); }
#endif

}  // namespace kova

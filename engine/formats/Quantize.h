// The channel quantisers and expansions shared by every conversion between
// depths. The 0..1 scale maps to 0..255 in 8 bits and to 0..32768 (not 65535)
// in 16 bits. NaN and negative values quantise to 0 at every depth.
#pragma once
#include <cstdint>

#include "engine/base/FloatToInt.h"

namespace kova {

constexpr int32_t kFull8 = 255;
constexpr int32_t kFull16 = 32768;

// x' = max(0, x) (NaN to 0); above 1 gives full scale; else int(x' * full + 0.5)
// truncated and capped at full scale. Single precision.
template <int32_t Full>
inline int32_t QuantizeUnit(float x) {
  const float c = x > 0.0f ? x : 0.0f;
  if (c > 1.0f) return Full;
  return TruncClamped(c * float(Full) + 0.5f, Full);
}
inline uint8_t Quantize8(float x) { return uint8_t(QuantizeUnit<kFull8>(x)); }
inline uint16_t Quantize16(float x) { return uint16_t(QuantizeUnit<kFull16>(x)); }

// 8-bit values are divided by 255 (a true division); 16-bit values are
// multiplied by 2^-15 (exactly 1/32768).
inline float Expand8(uint32_t v) { return float(v) / 255.0f; }
inline float Expand16(uint32_t v) { return float(v) * (1.0f / 32768.0f); }

#if defined(__SSE2__)
// Expand8 on four int32 lanes holding 0..255 at once: the same division.
inline __m128 Expand8x4(__m128i v) { return _mm_div_ps(_mm_cvtepi32_ps(v), _mm_set1_ps(255.0f)); }
// Expand16 on four int32 lanes holding 0..32768 at once: the same product.
inline __m128 Expand16x4(__m128i v) { return _mm_mul_ps(_mm_cvtepi32_ps(v), _mm_set1_ps(1.0f / 32768.0f)); }
#endif

}  // namespace kova

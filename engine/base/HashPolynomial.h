// The integer hash polynomial behind every random value of the picture and of
// the sound. The picture noise (HashNoise) feeds it a mix of pixel position and
// time slot; the audio noise feeds it its own sample counters. Both must give
// the same numbers for the same 32-bit input, so the polynomial lives here only.
//
// All arithmetic is unsigned 32-bit and wraps (products, sums and the shift keep
// the low 32 bits); signed inputs are passed by their bit pattern.
#pragma once
#include <cstdint>

namespace kova {

// Scrambles a 32-bit value: v ^= v << 13, then v * (v*v*15731 + 789221) - 771171059,
// keeping the low 31 bits, so the result lies in 0 .. 2^31 - 1.
constexpr uint32_t HashPolynomial31(uint32_t v) {
  v ^= v << 13;
  return (v * (v * v * 15731u + 789221u) - 771171059u) & 0x7FFFFFFFu;
}

// Maps a 31-bit polynomial value to 0..1: the value is first rounded to the
// nearest single-precision number, then multiplied by 2^-31. Every value from
// 2^31 - 64 upward rounds to 2^31 and so gives exactly 1.0.
inline float HashUnitFloat(uint32_t value31) { return float(value31) * 4.656613e-10f; }

// The polynomial and the mapping together: a 32-bit value to a float in [0, 1].
inline float HashPolynomialUnit(uint32_t v) { return HashUnitFloat(HashPolynomial31(v)); }

}  // namespace kova

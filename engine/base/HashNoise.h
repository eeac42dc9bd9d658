// Stateless hash noise: three 32-bit integers (typically column, row and a time
// or event index) to a value in [0, 1]. Branch-free, no state, no allocation, so
// a frame renders identically on any number of threads and on every call.
#pragma once
#include <cstdint>

#include "engine/base/HashPolynomial.h"
#include "engine/frame/KOVARenderContext.h"

namespace kova {

// Spatial-hash primes for the three inputs.
constexpr uint32_t kHashPrimeA = 73856093u;
constexpr uint32_t kHashPrimeB = 19349663u;
constexpr uint32_t kHashPrimeC = 83492791u;

// The first mixing step: (a * 73856093) ^ (b * 19349663) ^ (c * 83492791), wrapping.
constexpr uint32_t HashMix3(int32_t a, int32_t b, int32_t c) {
  return (uint32_t(a) * kHashPrimeA) ^ (uint32_t(b) * kHashPrimeB) ^ (uint32_t(c) * kHashPrimeC);
}

inline float HashNoise(int32_t a, int32_t b, int32_t c) { return HashPolynomialUnit(HashMix3(a, b, c)); }

// HashNoise with a seed folded into the third input: c ^ (seed * 83492791).
inline float HashNoiseWithSeed(int32_t seed, int32_t a, int32_t b, int32_t c) {
  return HashNoise(a, b, int32_t(uint32_t(c) ^ (uint32_t(seed) * kHashPrimeC)));
}

// HashNoise seeded with the render context's wire seed (a null context is seed 0).
inline float HashNoiseSeeded(const KOVARenderContext* ctx, int32_t a, int32_t b, int32_t c) {
  return HashNoiseWithSeed(ctx ? ctx->wireSeed : 0, a, b, c);
}

}  // namespace kova

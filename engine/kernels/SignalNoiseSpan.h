// The signal noise over a span with the hashes drawn pixel by pixel through
// the kernel traits K and the noise added in lanes (SignalNoiseLanes): for a
// kernel whose hashes have no lane form, or where the sync chew reaches in.
// Built with Highway only.
#pragma once
#include <bit>
#include <cstdint>

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/PixelSpans.h"
#include "engine/kernels/PixelState.h"
#include "engine/lanes/NoiseGlowLanes.h"
#include "engine/stages/NoiseGlow.h"

namespace kova {

// AddSignalNoise<K>(ctx, s[i], k, h) on every pixel; the luma's hash of pixel i
// left in lumaHash[i] where lumaHash is given.
template <typename K>
inline void SignalNoiseDrawnOverSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n, float k,
                                     const SignalNoiseHashes& h, float* lumaHash = nullptr) {
  float h1[kPixelSpanWidth], h2[kPixelSpanWidth], h3[kPixelSpanWidth];
  float chew[kPixelSpanWidth], chewI[kPixelSpanWidth], chewQ[kPixelSpanWidth];
  for (int32_t p = 0; p < n; ++p) {
    chewI[p] = 0.0f, chewQ[p] = 0.0f;
    chew[p] = SignalNoiseHashesOf<K>(ctx, s[p], k, h, h1[p], h2[p], h3[p], chewI[p], chewQ[p]) ? 1.0f : 0.0f;
    if (lumaHash) lumaHash[p] = h1[p];
  }
  SignalNoiseLanes(s, n, k, h1, h2, h3, chew, chewI, chewQ);
}

// The same with each pixel's own amount amount(s[i]), for a kernel whose
// K::H is HashNoiseWithSeed(seed, ...): in lanes while every pixel's amount has
// the same bits (the hashes in lanes too where the sync chew is off), else
// pixel by pixel.
template <typename K, typename Amount>
inline void SignalNoiseOverSpanBy(const KOVARenderContext& ctx, PixelState* s, int32_t n, const SignalNoiseHashes& h,
                                  int32_t seed, Amount amount) {
  if (n <= 0) return;
  const float k = amount(s[0]);
  for (int32_t p = 1; p < n; ++p) {
    if (std::bit_cast<uint32_t>(amount(s[p])) != std::bit_cast<uint32_t>(k)) {
      for (int32_t q = 0; q < n; ++q) AddSignalNoise<K>(ctx, s[q], amount(s[q]), h);
      return;
    }
  }
  if (!SignalNoiseChewOn(ctx)) {
    float lumaHash[kPixelSpanWidth];
    SignalNoiseHashedLanes(s, n, seed, k, h, lumaHash);
    return;
  }
  SignalNoiseDrawnOverSpan<K>(ctx, s, n, k, h);
}

}  // namespace kova

// The end of the 8-bit and 16-bit pixel kernels: the alpha decision on the
// centre sample and the packing of the working colour into output channels.
// Written once over the output's full scale (255 or 32768).
#pragma once
#include <cstdint>

#include "engine/base/FloatToInt.h"
#include "engine/kernels/PixelState.h"
#include "engine/formats/Quantize.h"
#include "platform/ae/EffectAPI.h"
#if KOVA_HAVE_HWY
#include "engine/lanes/SpanPackLanes.h"
#endif

namespace kova {

// Alpha decision on the alpha of the centre sample:
//  - not 0: the output alpha is maskAlpha (full unless the screen mask wrote its coverage);
//  - 0 in the editing host: full alpha, colour unchanged;
//  - 0 otherwise: alpha 0 and the colour zeroed.
// Stages after the decision still change the colour, never the alpha.
inline void DecideAlpha(bool isPremiere, int32_t full, PixelState& s) {
  if (s.centerSample.a != 0.0f) {
    s.outAlpha = s.maskAlpha;
  } else if (isPremiere) {
    s.outAlpha = full;
  } else {
    s.outAlpha = 0;
    s.R = s.G = s.B = 0.0f;
  }
}

// One channel: int(c × insideTube × full) in single precision, truncated toward
// zero and limited to full; NaN and negative results give 0.
inline int32_t PackChannel(float c, float insideTube, int32_t full) {
  const float v = c * insideTube * float(full);
  return TruncClamped(double(v), full);
}

// The decided alpha and the packed colour as one output pixel (A, R, G, B).
template <typename Pixel, int32_t Full>
inline Pixel PackPixel(const PixelState& s) {
  using Channel = decltype(Pixel{}.alpha);
  return Pixel{Channel(TruncClamped(double(s.outAlpha), Full)), Channel(PackChannel(s.R, s.insideTube, Full)),
               Channel(PackChannel(s.G, s.insideTube, Full)), Channel(PackChannel(s.B, s.insideTube, Full))};
}
inline PF_Pixel8 PackPixel8(const PixelState& s) { return PackPixel<PF_Pixel8, kFull8>(s); }
inline PF_Pixel16 PackPixel16(const PixelState& s) { return PackPixel<PF_Pixel16, kFull16>(s); }

// out[i] = PackPixel<Pixel, Full>(s[i]) for the states of a span, in lanes
// where they are built.
template <typename Pixel, int32_t Full>
inline void PackPixels(const PixelState* s, int32_t n, Pixel* out) {
#if KOVA_HAVE_HWY
  PackSpan(s, n, out);
#else
  for (int32_t i = 0; i < n; ++i) out[i] = PackPixel<Pixel, Full>(s[i]);
#endif
}
inline void PackPixels8(const PixelState* s, int32_t n, PF_Pixel8* out) { PackPixels<PF_Pixel8, kFull8>(s, n, out); }
inline void PackPixels16(const PixelState* s, int32_t n, PF_Pixel16* out) { PackPixels<PF_Pixel16, kFull16>(s, n, out); }

}  // namespace kova

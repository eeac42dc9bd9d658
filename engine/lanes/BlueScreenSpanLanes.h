// Whether any pixel of a span is under the blue screen, looked for a vector of
// pixels at a time (one gather of their blue weights each) instead of pixel
// by pixel. The lane form is built with Highway only.
#pragma once
#include <cstdint>

#include "engine/kernels/PixelState.h"

namespace kova {

// Whether s[i].blueWeight is above 0 for any i < n (n at least 1): NaN
// weights count as not above, as they do one pixel at a time.
bool AnyUnderBlueScreenLanes(const PixelState* s, int32_t n);

// Whether any of s[0 .. n − 1] is under the blue screen (else their reads are
// the source's as read): none where the span renderer found that no stage can
// cover any of them (clearAhead), else looked for in lanes where Highway is
// built, else pixel by pixel.
inline bool SpanUnderBlueScreen(const PixelState* s, int32_t n) {
  if (n <= 0 || s[0].clearAhead >= n) return false;
#if KOVA_HAVE_HWY
  return AnyUnderBlueScreenLanes(s, n);
#else
  for (int32_t p = 0; p < n; ++p)
    if (s[p].blueWeight > 0.0f) return true;
  return false;
#endif
}

}  // namespace kova

// What stays true of a span's pixels from its first stage to its last, worked
// out once by the span renderer (FinishSpan8, FinishSpan16, the float kernel's
// stages) before the first stage, so that the span forms need not look at
// every pixel again in every group: the runs of pixels that read through the
// same source view, and of pixels no stage can put under the blue screen.
#pragma once
#include <cstdint>

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/PixelState.h"

namespace kova {

// sameViewAhead and clearAhead of s[0 .. n − 1], from the last pixel back. No
// stage writes a pixel's sourceView (the kernel settles it at the start), and
// only the blue screen's cover (CoverWithBlueScreen, every call of it behind
// blueScreenEnable) raises blueWeight above 0: with the blue screen off, a
// pixel not under it at the start stays so to the end.
inline void SetSpanAheads(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  const bool coverOff = !ctx.blueScreenEnable;
  int32_t same = 0, clear = 0;
  for (int32_t i = n - 1; i >= 0; --i) {
    PixelState& p = s[i];
    same = i + 1 < n && s[i + 1].sourceView == p.sourceView ? same + 1 : 1;
    clear = coverOff && !(p.blueWeight > 0.0f) ? clear + 1 : 0;
    p.sameViewAhead = same;
    p.clearAhead = clear;
  }
}

}  // namespace kova

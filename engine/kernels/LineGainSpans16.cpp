/*
 * Takes the ripple and the highlight knee over a span of 16-bit pixel states by loading the
 * colours into lane arrays, working there and storing them back, or one pixel at a time without
 * Highway.
 */
#include "engine/kernels/LineGainSpans16.h"

#include "engine/stages/HighlightKnee.h"
#include "engine/stages/LineGain.h"
#if KOVA_HAVE_HWY
#include "engine/lanes/LineGainLanes.h"
#endif

namespace kova {

void RippleAtTSpan16(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  if (n <= 0) return;
#if KOVA_HAVE_HWY
  LineGainSpanFields f;
  LoadLineColour(s, n, f);
  // The ripple needs tubeY and t besides the colour; the knee does without them.
  ForLineLanes(s, n, [&f](int32_t i, const PixelState& p) {
    f.tubeY[i] = p.tubeY;
    f.time[i] = p.t;
  });
  RippleAndLineGainLanes(ctx, f, n);
  StoreLineColour(f, s, n);
#else
  for (int32_t i = 0; i < n; ++i) ApplyRippleAndLineGain(ctx, s[i], s[i].t);
#endif
}

void HighlightKneeSpan16(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  if (n <= 0) return;
#if KOVA_HAVE_HWY
  LineGainSpanFields f;
  LoadLineColour(s, n, f);
  HighlightKneeLanes(ctx, f, n);
  StoreLineColour(f, s, n);
#else
  for (int32_t i = 0; i < n; ++i) HighlightKnee(ctx, s[i]);
#endif
}

}  // namespace kova

// The 8-bit kernel's halation and exposure group over a span of a row: each step
// runs over all the span's pixels before the next starts (a pixel's steps only
// ever read its own state), the halation's and the smear's source reads are
// gathered for the whole span, the inline exposure runs in lanes, and the
// interference burst's frame draw and the RF band's line draw are taken once
// while their inputs stay the same bits. Every
// pixel ends exactly as StageHalationExposure leaves it.
#include <cstddef>
#include <cstdint>

#include "engine/kernels/KernelTraits.h"
#include "engine/kernels/LineSpanMemo.h"
#include "engine/kernels/PixelStages8.h"
#include "engine/kernels/RowDrawSpans.h"
#include "engine/kernels/SpanSourceReads.h"
#include "engine/stages/Halation.h"
#include "engine/stages/InlineExposure.h"
#include "engine/stages/InterferenceBurst.h"
#include "engine/stages/SmearRfBand.h"
#include "engine/stages/WireNoise.h"
#if KOVA_HAVE_HWY
#include "engine/lanes/ExposureLanes.h"
#include "engine/lanes/WireNoiseLanes.h"
#endif

namespace kova {

void StageHalationExposureSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  const SamplerView* view = SpanSourceView8(ctx, s, n);
  HalationOverSpan<Kernel8>(ctx, s, n, view);
#if KOVA_HAVE_HWY
  InlineExposure8Lanes(ctx, s, n);
#else
  for (int32_t p = 0; p < n; ++p) ApplyInlineExposure<Kernel8>(ctx, s[p]);
#endif
  InterferenceBurstOverSpan<Kernel8>(ctx, s, n, /*rotatePhaseError=*/true,
                                     [&](const PixelState& q) { return InterferenceBurstChance(ctx, q); });
  BeamSmearOverSpan<Kernel8>(ctx, s, n, view);
  RfBandOverSpan<Kernel8>(ctx, s, n);
  const float wn = float(ctx.wireNoise) / 100.0f;
  if (wn > 0.001f && n > 0) {
#if KOVA_HAVE_HWY
    PictureWireNoise8Lanes(ctx, wn, s, n);
#else
    for (int32_t p = 0; p < n; ++p)
      AddWireNoise<Kernel8>(ctx, s[p], PictureWireNoiseAmountOf(wn, s[p].R, s[p].G, s[p].B));
#endif
  }
}

}  // namespace kova

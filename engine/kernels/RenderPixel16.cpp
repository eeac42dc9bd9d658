#include "engine/kernels/RenderPixel16.h"

#include "engine/kernels/KernelTraits.h"
#include "engine/kernels/PixelEntry.h"
#include "engine/kernels/PixelOutput.h"
#include "engine/kernels/PixelSpans.h"
#include "engine/kernels/PixelStages16.h"
#include "engine/kernels/SpanAheads.h"
#include "engine/base/SamplerState.h"

namespace kova {

namespace {

// The row's part of a pixel's start: everything but the column.
void StartPixel16(const KOVARenderContext& ctx, A_long x, A_long y, PixelState& s) {
  BeginPixel(ctx, x, y, kFull16, s);
  SettleSourceView<Kernel16>(ctx, s);
}

// The started pixels of columns x0 .. x0 + n - 1 through every stage, stage by
// stage, packed into out; the thread's sampler settings already set.
void FinishSpan16(const KOVARenderContext& ctx, A_long x0, A_long y, StageForms forms, PixelState* s, int32_t n,
                  PF_Pixel16* out) {
  // The mask position is the output position itself (no screen-space remap).
  for (int32_t i = 0; i < n; ++i) {
    s[i].maskX = float(ctx.outputOriginX) + float(x0 + i);
    s[i].maskY = float(ctx.outputOriginY) + float(y);
    s[i].maskW = ctx.width;
    s[i].maskH = ctx.height;
  }
  SetSpanAheads(ctx, s, n);
  for (const PixelStage16& stage : PixelStages16()) RunStageOverSpan(stage, ctx, s, n, forms);
  PackPixels16(s, n, out);
}

}  // namespace

PF_Pixel16 RenderPixel16At(const KOVARenderContext& ctx, A_long x, A_long y) {
  SamplerThreadState& samplerState = CurrentSamplerState();
  samplerState = KernelSamplerState(ctx);
  PixelState s;
  StartPixel16(ctx, x, y, s);
  PF_Pixel16 out;
  FinishSpan16(ctx, x, y, StageForms::kSpan, &s, 1, &out);
  samplerState.subtractOrigin = false;
  return out;
}

void RenderSpan16(const KOVARenderContext& ctx, A_long x0, A_long y, int32_t count, PF_Pixel16* out,
                  StageForms forms) {
  RenderSpanOf(ctx, x0, y, count, out, StartPixel16,
               [forms](const KOVARenderContext& c, A_long x, A_long row, PixelState* s, int32_t n,
                       PF_Pixel16* pixels) { FinishSpan16(c, x, row, forms, s, n, pixels); });
}

PF_Err RenderPixel16(void* refcon, A_long x, A_long y, PF_Pixel16*, PF_Pixel16* outPixel) {
  if (!refcon || !outPixel) return PF_Err_NONE;
  *outPixel = PixelFromSpan<PF_Pixel16>(*static_cast<const KOVARenderContext*>(refcon), x, y, KernelSpan<PF_Pixel16, RenderSpan16>);
  return PF_Err_NONE;
}

}  // namespace kova

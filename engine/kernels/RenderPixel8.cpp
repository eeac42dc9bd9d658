#include "engine/kernels/RenderPixel8.h"

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/kernels/PixelEntry.h"
#include "engine/kernels/PixelOutput.h"
#include "engine/kernels/PixelSpans.h"
#include "engine/kernels/PixelStages8.h"
#include "engine/kernels/SpanAheads.h"
#include "engine/kernels/SpanKeptReads.h"
#include "engine/base/SamplerState.h"

namespace kova {

namespace {

// The row's part of a pixel's start: everything but the column.
void StartPixel8(const KOVARenderContext& ctx, A_long x, A_long y, PixelState& s) {
  BeginPixel(ctx, x, y, kFull8, s);
  SettleSourceView<Kernel8>(ctx, s);
}

// The started pixels of columns x0 .. x0 + n - 1 through the first groupCount
// stage groups, stage group by stage group, packed into out; the thread's
// sampler settings already set.
void FinishSpan8(const KOVARenderContext& ctx, A_long x0, A_long y, int32_t groupCount, StageForms forms,
                 PixelState* s, int32_t n, PF_Pixel8* out) {
  // The reads a group keeps for later groups of this span.
  SpanKeptReads kept;
  const SpanKeptReadsScope keptScope(kept);
  SetScreenSpaceMaskPositions(ctx, x0, y, s, n);
  SetSpanAheads(ctx, s, n);
  int32_t ran = 0;
  for (const PixelStageGroup8& group : PixelStageGroups8()) {
    if (ran == groupCount) break;
    if (group.number == 20) {
      for (int32_t i = 0; i < n; ++i) DecideAlpha(ctx.isPremiere, kFull8, s[i]);
    }
    RunStageOverSpan(group, ctx, s, n, forms);
    ++ran;
  }
  PackPixels8(s, n, out);
}

}  // namespace

PF_Pixel8 RenderPixel8Through(const KOVARenderContext& ctx, A_long x, A_long y, int32_t groupCount) {
  // The thread's sampler settings, looked up once: set for the samplers called
  // without settings, cleared again at the end.
  SamplerThreadState& samplerState = CurrentSamplerState();
  samplerState = KernelSamplerState(ctx);
  PixelState s;
  StartPixel8(ctx, x, y, s);
  PF_Pixel8 out;
  FinishSpan8(ctx, x, y, groupCount, StageForms::kSpan, &s, 1, &out);
  samplerState.subtractOrigin = false;
  return out;
}

void RenderSpan8Through(const KOVARenderContext& ctx, A_long x0, A_long y, int32_t count, PF_Pixel8* out,
                        int32_t groupCount, StageForms forms) {
  RenderSpanOf(ctx, x0, y, count, out, StartPixel8,
               [groupCount, forms](const KOVARenderContext& c, A_long x, A_long row, PixelState* s, int32_t n,
                                   PF_Pixel8* pixels) { FinishSpan8(c, x, row, groupCount, forms, s, n, pixels); });
}

void RenderSpan8(const KOVARenderContext& ctx, A_long x0, A_long y, int32_t count, PF_Pixel8* out,
                 StageForms forms) {
  RenderSpan8Through(ctx, x0, y, count, out, int32_t(PixelStageGroups8().size()), forms);
}

PF_Err RenderPixel8(void* refcon, A_long x, A_long y, PF_Pixel8*, PF_Pixel8* outPixel) {
  if (!refcon || !outPixel) return PF_Err_NONE;
  *outPixel = PixelFromSpan<PF_Pixel8>(*static_cast<const KOVARenderContext*>(refcon), x, y, KernelSpan<PF_Pixel8, RenderSpan8>);
  return PF_Err_NONE;
}

}  // namespace kova

/*
 * Renders float pixels by starting a PixelState, running it through the stage table and packing
 * the result. Single pixels and spans share the same entry and stage loop, a single pixel being a
 * span of one. The sampler settings belong to the thread and must be in place before the entry
 * runs.
 */
#include "engine/kernels/RenderPixelFloat.h"

#include "engine/kernels/KernelTraits.h"
#include "engine/kernels/PixelEndFloat.h"
#include "engine/kernels/PixelEntry.h"
#include "engine/kernels/PixelSpans.h"
#include "engine/kernels/PixelStagesFloat.h"
#include "engine/kernels/SpanAheads.h"
#include "engine/base/SamplerState.h"

namespace kova {

namespace {

// The float kernel's entry, the thread's sampler settings already set.
void BeginPixelFloatEntry(const KOVARenderContext& ctx, A_long x, A_long y, PixelState& s) {
  // Passing 1 for d keeps full resolution whatever the context's downsampling, and full alpha is 1
  // on the float scale.
  BeginPixelReducedBy(ctx, x, y, /*d=*/1, /*fullAlpha=*/1, s);
  SettleSourceView<KernelFloat>(ctx, s);
}

// The started pixels of a span through every stage, stage by stage, packed into out.
void RunFloatStages(const KOVARenderContext& ctx, StageForms forms, PixelState* s, int32_t n, PF_PixelFloat* out) {
  // Must precede the first stage, since the span forms rely on these counts.
  SetSpanAheads(ctx, s, n);
  for (const PixelStageFloat& stage : PixelStagesFloat()) RunStageOverSpan(stage, ctx, s, n, forms);
  for (int32_t i = 0; i < n; ++i) out[i] = PackPixelFloat(s[i]);
}

}  // namespace

void BeginPixelFloat(const KOVARenderContext& ctx, A_long x, A_long y, PixelState& s) {
  // Leaves the settings in place for the caller's own stage calls, the origin switch included.
  CurrentSamplerState() = KernelSamplerState(ctx);
  BeginPixelFloatEntry(ctx, x, y, s);
}

PF_PixelFloat RenderPixelFloatAt(const KOVARenderContext& ctx, A_long x, A_long y) {
  // Held by reference, so the reset at the end reaches the same thread's state.
  SamplerThreadState& samplerState = CurrentSamplerState();
  samplerState = KernelSamplerState(ctx);
  PixelState s;
  BeginPixelFloatEntry(ctx, x, y, s);
  PF_PixelFloat out;
  RunFloatStages(ctx, StageForms::kSpan, &s, 1, &out);
  samplerState.subtractOrigin = false;
  return out;
}

void RenderSpanFloat(const KOVARenderContext& ctx, A_long x0, A_long y, int32_t count, PF_PixelFloat* out,
                     StageForms forms) {
  // The column and row go unused because the float kernel sets no mask position from them.
  RenderSpanOf(ctx, x0, y, count, out, BeginPixelFloatEntry,
               [forms](const KOVARenderContext& c, A_long, A_long, PixelState* s, int32_t n, PF_PixelFloat* pixels) {
                 RunFloatStages(c, forms, s, n, pixels);
               });
}

PF_Err RenderPixelFloat(void* refcon, A_long x, A_long y, PF_PixelFloat*, PF_PixelFloat* outPixel) {
  // A null pointer reports no error and writes nothing.
  if (!refcon || !outPixel) return PF_Err_NONE;
  *outPixel = PixelFromSpan<PF_PixelFloat>(*static_cast<const KOVARenderContext*>(refcon), x, y, KernelSpan<PF_PixelFloat, RenderSpanFloat>);
  return PF_Err_NONE;
}

}  // namespace kova

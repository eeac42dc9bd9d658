/*
 * Chooses the reduction factor, owns the smaller world and enlarges it again. Prepare has to run
 * before the render pass because it sets the context's size, factor and world pointer; the 8-bit
 * and 16-bit callbacks then read that context to fill the output. The context only borrows the
 * world, so the ReducedWorld object must outlive the enlarging pass.
 */
#include "engine/frame/InternalResolution.h"

#include <algorithm>

#include "engine/formats/WorldAccess.h"

namespace kova {
namespace {

template <typename Pixel>
PF_Err UpscaleNearest(void* refcon, A_long x, A_long y, Pixel* outPixel) {
  const KOVARenderContext* ctx = static_cast<const KOVARenderContext*>(refcon);
  if (!ctx || !outPixel) return PF_Err_NONE;
  const PF_EffectWorld* low = ctx->lowResWorld;
  if (!low || !low->data || low->width < 1 || low->height < 1) return PF_Err_NONE;
  const int32_t d = std::max(1, ctx->downsampleFactor);
  // The clamp covers the division's remainder: a 101-pixel side at factor 2 gives 50 columns, and
  // x 100 maps to 50, held to 49.
  const int32_t sx = std::clamp(x / d, 0, low->width - 1);
  const int32_t sy = std::clamp(y / d, 0, low->height - 1);
  *outPixel = *reinterpret_cast<const Pixel*>(WorldPixel<decltype(Pixel::alpha)>(*low, sx, sy));
  return PF_Err_NONE;
}

}  // namespace

int32_t DownsampleFactorFor(int32_t internalResolution, bool floatOutput) {
  if (floatOutput) return 1;
  return (internalResolution >= 2 && internalResolution <= 4) ? internalResolution : 1;
}

int32_t ReducedSide(int32_t side, int32_t factor) { return std::max(1, side / std::max(1, factor)); }

PF_Err UpscaleNearest8(void* refcon, A_long x, A_long y, PF_Pixel8*, PF_Pixel8* outPixel) {
  return UpscaleNearest(refcon, x, y, outPixel);
}

PF_Err UpscaleNearest16(void* refcon, A_long x, A_long y, PF_Pixel16*, PF_Pixel16* outPixel) {
  return UpscaleNearest(refcon, x, y, outPixel);
}

bool ReducedWorld::Prepare(KOVARenderContext& ctx, const PF_EffectWorld& output, bool floatOutput) {
  ctx.downsampleFactor = DownsampleFactorFor(ctx.internalResolution, floatOutput);
  ctx.lowResWidth = ReducedSide(output.width, ctx.downsampleFactor);
  ctx.lowResHeight = ReducedSide(output.height, ctx.downsampleFactor);
  ctx.lowResWorld = nullptr;
  if (ctx.downsampleFactor <= 1 || ctx.isPremiere) {
    ctx.lowResWidth = output.width;
    ctx.lowResHeight = output.height;
    return false;
  }
  const PF_WorldSuite1* ws = suites_.Require<PF_WorldSuite1>(kPFWorldSuite, kPFWorldSuiteVersion1);
  // Depth has to follow the output, since the enlarging callbacks read this world as the output's
  // pixel type.
  const A_long flags =
      PF_NewWorldFlag_CLEAR_PIXELS | ((output.world_flags & PF_WorldFlag_DEEP) ? PF_NewWorldFlag_DEEP_PIXELS : 0);
  world_ = PF_EffectWorld{};
  if (ws->new_world(in_data_->effect_ref, ctx.lowResWidth, ctx.lowResHeight, flags, &world_) != PF_Err_NONE ||
      !world_.data) {
    world_ = PF_EffectWorld{};
    // Back to factor 1, so the context describes a full-size render.
    ctx.downsampleFactor = 1;
    ctx.lowResWidth = output.width;
    ctx.lowResHeight = output.height;
    return false;
  }
  live_ = true;
  ctx.lowResWorld = &world_;
  return true;
}

void ReducedWorld::Release() {
  if (!live_) return;
  // Cleared first, so the destructor after an explicit Release does nothing.
  live_ = false;
  // TryAcquire rather than Require, which raises when the suite is missing; raising out of the
  // destructor would end the program.
  const PF_WorldSuite1* ws = suites_.TryAcquire<PF_WorldSuite1>(kPFWorldSuite, kPFWorldSuiteVersion1);
  if (ws) ws->dispose_world(in_data_->effect_ref, &world_);
  world_ = PF_EffectWorld{};
}

}  // namespace kova

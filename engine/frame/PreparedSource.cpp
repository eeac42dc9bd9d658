/*
 * Resolves the source image at all three pixel depths and records the settings used, which
 * PreparedSourceViewOf compares before handing out a view; the composite carriers follow for the
 * same width.
 */
#include "engine/frame/PreparedSource.h"

#include "engine/kernels/KernelTraits.h"
#include "engine/base/Samplers.h"

namespace kova {

void PrepareSourceView(KOVARenderContext& ctx) {
  PreparedSource& p = ctx.preparedSource;
  const SamplerThreadState state = KernelSamplerState(ctx);
  p.world = ctx.srcWorld;
  p.width = ctx.width;
  p.height = ctx.height;
  p.edgeMode = ctx.edgeMode;
  p.useWorldOrigin = ctx.useWorldOrigin;
  p.view8 = sampler_detail::ResolveView<Depth8>(state, ctx.srcWorld, ctx.width, ctx.height);
  p.view16 = sampler_detail::ResolveView<Depth16>(state, ctx.srcWorld, ctx.width, ctx.height);
  p.viewFloat = sampler_detail::ResolveView<DepthFloat>(state, ctx.srcWorld, ctx.width, ctx.height);
  p.ready = true;

  PreparedCarriers& c = ctx.preparedCarriers;
  // Cleared first, so that a width below 1 leaves no carriers from an earlier preparation marked
  // ready.
  c.ready = false;
  if (ctx.width >= 1) {
    c.width = ctx.width;
    c.ntsc = MakeCompositeCarrier(ctx.width, false);
    c.pal = MakeCompositeCarrier(ctx.width, true);
    c.ready = true;
  }
}

}  // namespace kova

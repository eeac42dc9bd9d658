/*
 * Reads one trail colour: the outputs are zeroed first, so the early return leaves black, and the
 * image's depth then picks the sampler instance.
 */
#include "engine/base/TrailSampler.h"

#include "engine/base/Samplers.h"

namespace kova {

void SampleLayer(const KOVARenderContext* ctx, float x, float y, float* r, float* g, float* b) {
  *r = *g = *b = 0.0f;
  if (!ctx || !ctx->trailValid || !WorldHasPixels(ctx->trailWorld)) return;
  const PF_EffectWorld* trail = ctx->trailWorld;
  WithDepth(ReadDepthOf(uint32_t(ctx->trailFormat), *trail), [&](auto d) {
    using D = decltype(d);
    // The sample is in the depth's own scale, hence ToUnit below; its alpha is dropped.
    const typename D::Pixel p = SampleBilinear<D>(trail, trail->width, trail->height, x, y);
    *r = D::ToUnit(p.red);
    *g = D::ToUnit(p.green);
    *b = D::ToUnit(p.blue);
  });
}

void SampleEarlierFrames(const KOVARenderContext* ctx, float x, float y, float* r, float* g, float* b) {
  SampleLayer(ctx, x, y, r, g, b);
}

}  // namespace kova

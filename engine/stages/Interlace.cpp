/*
 * Instantiates the interlace template once per source depth, each wrapper forwarding its arguments
 * unchanged and editing the colour in place through r, g and b.
 */
#include "engine/stages/Interlace.h"

namespace kova {

// The null default for pixel stays in the header's declaration; C++ rejects repeating it here.
void ApplyInterlace8(const KOVARenderContext& ctx, const PF_EffectWorld* src, int32_t srcW, int32_t srcH, float sx,
                     float sy, int32_t line, int32_t lineStep, float* r, float* g, float* b,
                     const PixelState* pixel) {
  ApplyInterlace<Depth8>(ctx, src, srcW, srcH, sx, sy, line, lineStep, r, g, b, pixel);
}

void ApplyInterlace16(const KOVARenderContext& ctx, const PF_EffectWorld* src, int32_t srcW, int32_t srcH, float sx,
                      float sy, int32_t line, int32_t lineStep, float* r, float* g, float* b,
                     const PixelState* pixel) {
  // The depth type selects the sampler, so src must hold 16-bit pixels.
  ApplyInterlace<Depth16>(ctx, src, srcW, srcH, sx, sy, line, lineStep, r, g, b, pixel);
}

void ApplyInterlaceFloat(const KOVARenderContext& ctx, const PF_EffectWorld* src, int32_t srcW, int32_t srcH,
                         float sx, float sy, int32_t line, int32_t lineStep, float* r, float* g, float* b,
                     const PixelState* pixel) {
  // Stored values may exceed 1: in mode 3, 0.5 with a read of 2.0 gives 1.4, clamped to 1.
  ApplyInterlace<DepthFloat>(ctx, src, srcW, srcH, sx, sy, line, lineStep, r, g, b, pixel);
}

}  // namespace kova

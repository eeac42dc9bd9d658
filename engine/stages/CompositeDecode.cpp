/*
 * Instantiates the decoder template for the three source depths behind plain functions, so callers
 * need no template argument.
 */
#include "engine/stages/CompositeDecode.h"

namespace kova {

void CompositeDecode(const PF_EffectWorld* src, int32_t W, int32_t H, float x, float y, float phase, uint8_t pal,
                     uint8_t is16, float* r, float* g, float* b) {
  // Any non-zero is16 reads the source as Depth16, so float sources must go through
  // CompositeDecodeFloat.
  if (is16)
    CompositeDecodeOf<Depth16>(src, W, H, x, y, phase, pal != 0, r, g, b);
  else
    CompositeDecodeOf<Depth8>(src, W, H, x, y, phase, pal != 0, r, g, b);
}

void CompositeDecodeFloat(const PF_EffectWorld* src, int32_t W, int32_t H, float x, float y, float phase,
                          uint8_t pal, float* r, float* g, float* b) {
  CompositeDecodeOf<DepthFloat>(src, W, H, x, y, phase, pal != 0, r, g, b);
}

}  // namespace kova

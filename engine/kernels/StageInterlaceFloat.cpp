// Float kernel: interlace on the float source, one source row between lines.
#include "engine/kernels/FloatColourStages.h"
#include "engine/stages/Interlace.h"

namespace kova {

void ApplyInterlaceStageFloat(const KOVARenderContext& ctx, PixelState& s) {
  ApplyInterlaceFloat(ctx, ctx.srcWorld, ctx.width, ctx.height, s.fx, s.fy, s.py, 1, &s.R, &s.G, &s.B, &s);
}

}  // namespace kova

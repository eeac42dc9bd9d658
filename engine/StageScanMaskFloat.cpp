// Float kernel: the cosine scanline profile, interlace and the phosphor mask.
#include "engine/FloatColourStages.h"
#include "engine/Interlace.h"
#include "engine/PhosphorMask.h"
#include "engine/ScanlineProfile.h"

namespace kova {

void ApplyScanlineFloat(const KOVARenderContext& ctx, PixelState& s) { ApplyCosineScanline(ctx, s); }

void ApplyInterlaceStageFloat(const KOVARenderContext& ctx, PixelState& s) {
  ApplyInterlaceFloat(ctx, ctx.srcWorld, ctx.width, ctx.height, s.fx, s.fy, s.py, 1, &s.R, &s.G, &s.B);
}

void ApplyPhosphorMaskStageFloat(const KOVARenderContext& ctx, PixelState& s) { ApplyPhosphorMaskFloat(ctx, s); }

}  // namespace kova

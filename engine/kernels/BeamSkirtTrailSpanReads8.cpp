#include "engine/kernels/BeamSkirtTrailSpanReads8.h"

#include "engine/kernels/KernelTraits.h"
#include "engine/kernels/SpanSourceReads8.h"

namespace kova {

void BeamSkirtTrailSpanReads8::Read(const KOVARenderContext& ctx, const PixelState* s, int32_t n) {
  if (count_ == 0) return;
  // Every pixel of the span through one view (the owners of the reads are among
  // them): the reads taken together; else each through its own pixel.
  if (const SamplerView* view = SpanSourceView8(ctx, s, n)) {
    ReadViewUnits8(*view, x_, y_, count_, a_, r_, g_, b_);
  } else {
    for (size_t k = 0; k < count_; ++k) {
      const WorkPixel p = SamplePixelSource<Kernel8>(ctx, s[owner_[k]], x_[k], y_[k]);
      a_[k] = p.a;
      r_[k] = p.r;
      g_[k] = p.g;
      b_[k] = p.b;
    }
  }
  bool anyBlue = false;
  for (int32_t i = 0; i < n; ++i) anyBlue = anyBlue || s[i].blueWeight > 0.0f;
  if (!anyBlue) return;
  for (size_t k = 0; k < count_; ++k) {
    const PixelState& p = s[owner_[k]];
    if (!(p.blueWeight > 0.0f)) continue;
    const WorkPixel c = UnderBlueScreen(p, At(k));
    r_[k] = c.r;
    g_[k] = c.g;
    b_[k] = c.b;
  }
}

}  // namespace kova

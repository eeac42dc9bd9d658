#include "engine/kernels/BeamSkirtTrailSpanReads8.h"

#include "engine/kernels/KernelTraits.h"
#if KOVA_HAVE_HWY
#include "engine/lanes/BilinearLanes.h"
#endif

namespace kova {

void BeamSkirtTrailSpanReads8::Read(const KOVARenderContext& ctx, const PixelState* s, int32_t n) {
  if (count_ == 0) return;
  bool inLanes = false;
#if KOVA_HAVE_HWY
  // Every pixel of the span through one view: the owners of the reads are among them.
  const SamplerView* view = s[0].sourceView;
  inLanes = view != nullptr;
  for (int32_t i = 1; i < n; ++i) inLanes = inLanes && s[i].sourceView == view;
  if (inLanes) SampleUnits8Lanes(*view, x_, y_, count_, a_, r_, g_, b_);
#endif
  if (!inLanes) {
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

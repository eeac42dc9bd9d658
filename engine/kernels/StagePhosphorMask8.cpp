// The 8-bit kernel's group on the neighbour samples and the mask: colour bleed,
// subcarrier crawl, corner softening, pitch shimmer, sharpness, YIQ re-clamp,
// purity tint, and the phosphor mask with its moire, in that order.
#include "engine/kernels/StagePhosphorMask8.h"

#include "engine/stages/NeighbourFilters.h"
#include "engine/stages/PhosphorMask.h"
#include "engine/kernels/PixelStages8.h"
#if KOVA_HAVE_HWY
#include "engine/lanes/PhosphorMaskLanes.h"
#endif

namespace kova {

void StagePhosphorMask(const KOVARenderContext& ctx, PixelState& s) {
  ApplyNeighbourFiltersAndReclamp(ctx, s);
  ApplyPhosphorMask8(ctx, s);
}

void StagePhosphorMaskSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
#if KOVA_HAVE_HWY
  StagePhosphorMask8Lanes(ctx, s, n);
#else
  for (int32_t i = 0; i < n; ++i) StagePhosphorMask(ctx, s[i]);
#endif
}

}  // namespace kova

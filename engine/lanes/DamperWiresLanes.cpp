#include "engine/lanes/DamperWiresLanes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "engine/kernels/PixelSpans.h"
#include "engine/stages/DamperWires.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/lanes/DamperWiresLanes.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"
#include "engine/lanes/VectorMath-inl.h"

HWY_BEFORE_NAMESPACE();
namespace kova {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#include "engine/lanes/LaneTypes-inl.h"
#include "engine/stages/DamperWiresForm-inl.h"

void DamperWiresVectors(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  using D = hn::ScalableTag<float>;
  using Lane = VectorLane<D>;
  using V = Lane::V;
  const float hgt = float(ctx.height);
  // Rows far from both wires keep their colour exactly: the miss of every
  // pixel's row, a vector of them at a time.
  const D d;
  bool missed = true;
  for (size_t i = 0; i < size_t(n) && missed; i += hn::Lanes(d))
    missed = hn::AllTrue(d, DamperWiresMissRowOf<Lane>(SpanStateLanes<D>(s, n, i).At(offsetof(PixelState, fy)), hgt));
  if (missed) return;
  OverSpanColour(D(), s, n, [&](size_t, const SpanStateLanes<D>& f, V& R, V& G, V& B) {
    const V k = DamperWireFactorOf<Lane>(f.At(offsetof(PixelState, fy)), hgt);
    R = R * k;
    G = G * k;
    B = B * k;
  });
}

}  // namespace HWY_NAMESPACE
}  // namespace kova
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace kova {

HWY_EXPORT(DamperWiresVectors);

void DamperWiresLanes(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  if (n <= 0 || !DamperWiresOn(ctx)) return;
  HWY_DYNAMIC_DISPATCH(DamperWiresVectors)(ctx, s, n);
}

}  // namespace kova
#endif  // HWY_ONCE

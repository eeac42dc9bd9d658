/*
 * Scales one pixel's colour by the damper wires' shadow factor for its row.
 */
#include "engine/stages/DamperWires.h"

#include <algorithm>

#include "engine/stages/ScalarLane.h"

namespace kova {

#include "engine/stages/DamperWiresForm-inl.h"

float DamperWireFactor(const KOVARenderContext& ctx, float fy) {
  return DamperWireFactorOf<ScalarLane>(fy, float(ctx.height));
}

void ApplyDamperWires(const KOVARenderContext& ctx, PixelState& s) {
  // At height 1080 the shadow width is 1.944, so rows over about 12.3 from both wires skip the
  // exponentials.
  if (!DamperWiresOn(ctx) || DamperWiresMissRowOf<ScalarLane>(s.fy, float(ctx.height))) return;
  const float f = DamperWireFactor(ctx, s.fy);
  s.R *= f;
  s.G *= f;
  s.B *= f;
}

}  // namespace kova

// The 8-bit kernel's beam deflection: bloom deflection, scan velocity
// modulation, the border fade of every displacement and the focus radius with
// the focus drift. Over a span, the focus drift is worked out once while t
// keeps its bits.
#include <bit>
#include <cstdint>

#include "engine/stages/BeamDeflection.h"
#include "engine/kernels/PixelStages8.h"

namespace kova {

namespace {

void BeamDeflectionWith(const KOVARenderContext& ctx, PixelState& s, FocusDrift drift) {
  BloomDeflection(ctx, s);
  ScanVelocityModulation<Kernel8>(ctx, s);
  FadeDisplacementAtBorder(s);
  SetFocusRadiusWith(ctx, s, drift);
}

}  // namespace

void StageBeamDeflection(const KOVARenderContext& ctx, PixelState& s) {
  BeamDeflectionWith(ctx, s, FocusDriftAt(ctx, s.t, /*withDrift=*/true));
}

void StageBeamDeflectionSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  if (n <= 0) return;
  uint32_t driftT = std::bit_cast<uint32_t>(s[0].t);
  FocusDrift drift = FocusDriftAt(ctx, s[0].t, /*withDrift=*/true);
  for (int32_t i = 0; i < n; ++i) {
    if (std::bit_cast<uint32_t>(s[i].t) != driftT) {
      driftT = std::bit_cast<uint32_t>(s[i].t);
      drift = FocusDriftAt(ctx, s[i].t, /*withDrift=*/true);
    }
    BeamDeflectionWith(ctx, s[i], drift);
  }
}

}  // namespace kova

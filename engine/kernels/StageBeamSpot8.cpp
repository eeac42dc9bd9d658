// Stage group 6 of the 8-bit kernel: the centre sample, then the main colour
// from the beam spot or the composite decode.
#include "engine/stages/BeamSpot.h"
#include "engine/kernels/PixelStages8.h"

namespace kova {

void StageBeamSpot(const KOVARenderContext& ctx, PixelState& s) {
  s.centerSample = SampleSourceCovering<Kernel8>(ctx, s.fx, s.fy, s.d);
  const BeamColour c = MainPathColour<Kernel8>(ctx, s, s.fx, s.fy, CompositeLinePhase(s), &s.centerSample);
  s.R = c.r;
  s.G = c.g;
  s.B = c.b;
}

}  // namespace kova

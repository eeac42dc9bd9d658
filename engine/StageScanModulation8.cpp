// 8-bit kernel, group 11: warp and head-switch scan modulation, vertical bleed,
// the second chroma phase noise (the same angle as the first), ripple ghost and
// hum bars.
#include "engine/ColourEncoding.h"
#include "engine/KernelTraits.h"
#include "engine/LineBlend.h"
#include "engine/PixelStages8.h"
#include "engine/ScanlineProfile.h"

namespace kova {

void StageScanModulation(const KOVARenderContext& ctx, PixelState& s) {
  WarpScanModulation(ctx, s, s.scanEdgeGrad);
  HeadSwitchScanModulation(ctx, s, s.tBase);
  VerticalBleed<Kernel8>(ctx, s);
  RotatePixelChroma(s, s.phaseNoiseAngle);
  RippleGhost<Kernel8>(ctx, s);
  HumBars(ctx, s);
}

}  // namespace kova

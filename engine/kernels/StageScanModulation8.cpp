// 8-bit kernel, group 11: warp and head-switch scan modulation, vertical bleed,
// the second chroma phase noise (the same angle as the first), ripple ghost and
// hum bars.
#include "engine/stages/ColourEncoding.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/stages/LineBlend.h"
#include "engine/kernels/PixelStages8.h"
#include "engine/stages/ScanlineProfile.h"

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

// 8-bit kernel, group 10: colour encoding with dot crawl and RF chroma noise,
// chroma phase noise, tube power effects, scanline profile, and the scanlines'
// edge relief right after the profile.
#include "engine/stages/ColourEncoding.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/stages/NeighbourSamples.h"
#include "engine/base/PixelShared.h"
#include "engine/kernels/PixelStages8.h"
#include "engine/stages/ScanlineProfile.h"
#include "engine/stages/TubePowerEffects.h"

namespace kova {

void StageEncodingScanline(const KOVARenderContext& ctx, PixelState& s) {
  EncodeDecodeColour<Kernel8>(ctx, s, s.t);

  s.phaseNoiseAngle = ChromaPhaseNoiseAngle<Kernel8>(ctx, s.py, s.tBase);
  RotatePixelChroma(s, s.phaseNoiseAngle);

  const float row = ScanlineRow(ctx, s);
  ApplyTubePowerEffects(ctx, row, ScanlineRows(ctx), L709(s.R, s.G, s.B), &s.R, &s.G, &s.B);

  ApplyScanlineProfile(ctx, s, row);

  // The cross is kept: the scan modulation and the skirt group read it again at this position.
  s.scanEdgeGrad = SourceCrossGradient(PixelSourceCross<Kernel8>(ctx, s, s.fx, s.fy));
  ApplyEdgeRelief(s, s.scanEdgeGrad);
}

}  // namespace kova

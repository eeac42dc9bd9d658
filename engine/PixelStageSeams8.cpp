// Stage groups of the 8-bit kernel whose stages are not built yet: each leaves
// the pixel's state exactly as it found it. A group moves out of this file when
// its stages are built.
#include <atomic>
#include <cstdio>

#include "engine/PixelStages8.h"

namespace kova {

void NoteUnbuiltPixelStages8() {
  static std::atomic<bool> noted{false};
  if (!noted.exchange(true))
    std::fprintf(stderr,
                 "kova: the picture stages of the 8-bit kernel are not built yet; 8-bit frames carry no "
                 "picture (transparent black)\n");
}

void StageBeamSpot(const KOVARenderContext&, PixelState&) {}
void StageSignalPath(const KOVARenderContext&, PixelState&) {}
void StageSignalLoss(const KOVARenderContext&, PixelState&) {}
void StageHalationExposure(const KOVARenderContext&, PixelState&) {}
void StageEncodingScanline(const KOVARenderContext&, PixelState&) {}
void StageScanModulation(const KOVARenderContext&, PixelState&) {}
void StageLineGain(const KOVARenderContext&, PixelState&) {}
void StageBeamSkirtTrail(const KOVARenderContext&, PixelState&) {}
void StagePhosphorMask(const KOVARenderContext&, PixelState&) {}
void StageTemperatureScreenMask(const KOVARenderContext&, PixelState&) {}
void StageGlareGamma(const KOVARenderContext&, PixelState&) {}
void StageNoiseGlow(const KOVARenderContext&, PixelState&) {}
void StageGlassReflection(const KOVARenderContext&, PixelState&) {}
void StageFinalComposition(const KOVARenderContext&, PixelState&) {}

}  // namespace kova

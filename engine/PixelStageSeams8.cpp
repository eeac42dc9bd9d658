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

void StageTubeGeometry(const KOVARenderContext&, PixelState&) {}
void StageLineDisplacement(const KOVARenderContext&, PixelState&) {}
void StageWiringGlitch(const KOVARenderContext&, PixelState&) {}
void StageSyncDisturbance(const KOVARenderContext&, PixelState&) {}
void StageBeamDeflection(const KOVARenderContext&, PixelState&) {}

}  // namespace kova

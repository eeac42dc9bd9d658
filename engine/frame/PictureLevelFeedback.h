// The average picture level drives the beam: a bright picture lowers the beam
// gain, spreads the bloom, raises the scanline opacity and swells the raster.
// One formula for the CPU render context (double, scan opacity in percent) and
// the GPU parameter block (float, scan opacity 0..1).
#pragma once

#include <algorithm>

#include "engine/frame/KOVARenderContext.h"

namespace kova {

template <typename T>
struct PictureLevelState {
  T beamGain, bloom;
  T scanOpacity;  // the base scan opacity on input, the raised one on output
  T breathingStr, breathingScale;
};

// scanStep is the opacity added per unit of picture level and scanFull the
// opacity's full scale (8 and 100 for percent, 0.08 and 1 for a fraction).
template <typename T>
void ApplyPictureLevel(PictureLevelState<T>& s, T apl, T scanStep, T scanFull) {
  s.beamGain = s.beamGain * (T(1) - T(0.35) * apl);
  s.bloom = std::min(T(100), std::max(T(0), s.bloom + T(10) * apl));
  s.scanOpacity = std::min(scanFull, std::max(T(0), s.scanOpacity + scanStep * apl));
  s.breathingScale = T(1) + T(0.003) * s.breathingStr * apl;
}

// The context's feedback from its measured `apl`: beamGain, bloom, scanOpacity
// (percent), breathingScale, then scanOpacityN = scanOpacity / 100.
void ApplyPictureLevelFeedback(KOVARenderContext& ctx);

}  // namespace kova

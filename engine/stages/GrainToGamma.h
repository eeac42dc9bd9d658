// The tail of the tube's colour path, after the highlight roll-off: film grain,
// the tube-physics controls, the camera's exposure and the gammas. One sequence
// so that the 16-bit kernel can run it after its alpha decision.
#pragma once

#include "engine/stages/CameraExposure.h"
#include "engine/stages/FilmGrain.h"
#include "engine/stages/Gammas.h"
#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/PixelState.h"
#include "engine/stages/TubePhysicsControls.h"

namespace kova {

// (engine/kernels/GlareEncodingSpans.h holds its span form.)
template <typename K>
inline void ApplyGrainPhysicsExposureGammas(const KOVARenderContext& ctx, PixelState& s) {
  ApplyFilmGrain<K>(ctx, s);
  ApplyTubePhysicsControls<K>(ctx, s);
  ApplyCameraExposure(ctx, s.px, s.py, &s.R, &s.G, &s.B);
  ApplyGammas(ctx, s);
}

}  // namespace kova

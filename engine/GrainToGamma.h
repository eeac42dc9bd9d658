// The tail of the tube's colour path, after the highlight roll-off: film grain,
// the tube-physics controls, the camera's exposure and the gammas. One sequence
// so that the 16-bit kernel can run it after its alpha decision.
#pragma once

#include "engine/CameraExposure.h"
#include "engine/FilmGrain.h"
#include "engine/Gammas.h"
#include "engine/KOVARenderContext.h"
#include "engine/PixelState.h"
#include "engine/TubePhysicsControls.h"

namespace kova {

template <typename K>
inline void ApplyGrainPhysicsExposureGammas(const KOVARenderContext& ctx, PixelState& s) {
  ApplyFilmGrain<K>(ctx, s);
  ApplyTubePhysicsControls<K>(ctx, s);
  ApplyCameraExposure(ctx, s.px, s.py, &s.R, &s.G, &s.B);
  ApplyGammas(ctx, s);
}

}  // namespace kova

// The formulas of the colour path's tail over a lane type
// (GrainToGammaLaneFormulas-inl.h) in namespace kova, for their one-float forms,
// and the camera's prepared settings they read.
#pragma once

#include "engine/base/PixelShared.h"
#include "engine/stages/GlareEncodingScalarLane.h"

namespace kova {

// The camera's settings, taken once for many pixels: the exposure gain (2^EV
// in single precision times the ISO gain), the white balance's factors of red
// and blue (when it acts: more than 10 K from 6500 K, within 2000..12000 K),
// and the sensor noise's amplitude (when the noise is above 0.0001).
struct CameraExposureTerms {
  float gain;
  bool balance;
  float balanceR, balanceB;
  bool noise;
  float amp;
};

// The steps of the tail a span form runs together: the film grain first (or
// not, where the tube physics before the dynamic gamma run in between), the
// dynamic gamma's power, the channel sag (its control, a percentage) and
// clamp, the camera, and the gammas' exponent; with grainOnly the film grain
// alone (where the tube physics run next, before the rest).
struct GrainToGammaSteps {
  bool grain;
  bool dynamic;
  float dynamicPower;
  float channelSag;
  CameraExposureTerms camera;
  float gamma;
  bool grainOnly = false;
};

#include "engine/stages/GrainToGammaLaneFormulas-inl.h"

}  // namespace kova

// Values the pixel kernels need once per frame, derived from the copied
// settings before the pixel pass. The frame driver calls ApplyGlitchTimeJitter
// where the effect time may move, and DerivePerFrameValues after the auto mask
// pitch; the single steps are public so other builders can reuse them.
#pragma once
#include <cstdint>

#include "engine/frame/KOVARenderContext.h"

namespace kova {

// "Phosphor Persistence" switch and its decays and afterglow, read afresh from
// the parameters (so preset switches cannot change them).
struct PhosphorSettings {
  bool enable = false;
  double decayR = 0.0, decayG = 0.0, decayB = 0.0;  // milliseconds
  double afterglowGain = 0.0;                        // percent
};

struct PerFrameInputs {
  bool floatOutput = false;  // the output is a float world: the picture level reads floats as stored
  bool fastMode = false;     // "Fast Mode"
  PhosphorSettings phosphor;
};

// Glitch Time Jitter: when `glitchTimeJitter` is above 0.001, moves `timeValue`
// by a hashed offset of up to that percentage of a twelfth of a second, either
// way; a negative result becomes 0.
void ApplyGlitchTimeJitter(KOVARenderContext& ctx);

// All derivations of the frame, in their order: beam spot, picture level and
// its feedback, colour temperature, DRS scale, Fast Mode, refresh flicker,
// glitch plan, phosphor decays and persistence weights.
void DerivePerFrameValues(KOVARenderContext& ctx, const PerFrameInputs& in);

// ---- the single steps

// Beam-spot taps (3..13) for a quality base (3, 5 or 9), input width and mask pitch.
int32_t BeamTapCount(int32_t base, int32_t width, double maskPitch);
// Beam-spot width from motion blur, bloom, phosphor and beam gain.
double SpotSigma(double motionBlur, double bloom, double phosphor, double beamGain);
// tapCount, spotSigma and invScanThickness of the context.
void DeriveBeamSpot(KOVARenderContext& ctx);

// `apl` measured on `srcWorld`, then the picture-level feedback on the beam.
void DerivePictureLevel(KOVARenderContext& ctx, bool floatOutput);

// The colour-temperature multipliers of a "Color Temperature" item: 1 warm
// (1.06, 1, 0.93), 2 neutral (1, 1, 1), any other cool (0.9, 1, 1.12).
struct ColourTempMultipliers {
  double r, g, b;
};
ColourTempMultipliers ColourTempMultipliersOf(int32_t colorTempMode);
// ctR, ctG, ctB from `colorTempMode`.
void DeriveColorTemperature(KOVARenderContext& ctx);
// drsScale = max(1, 100 / max(1, drsScalePercent)) when DRS is on, else 1.
void DeriveDrsScale(KOVARenderContext& ctx);
// Sets `fastMode`; when on, at most 3 taps and a spot 0.7 times as wide.
void ApplyFastMode(KOVARenderContext& ctx, bool fastMode);

// 0.98 + 0.02 sin(t x 2 pi x rate / 60), rate 60 for refresh mode 1, else 50.
float RefreshFlicker(float seconds, int32_t refreshRate);
void DeriveRefreshFlicker(KOVARenderContext& ctx);

// Decays by `phosphorType` and the per-frame persistence weights
// exp(-frameMs / max(1, decay)) x (1 + afterglow / 100); weights 0 when off.
void DerivePhosphorPersistence(KOVARenderContext& ctx, const PhosphorSettings& p);

// How many earlier frames the persistence blend adds for the strongest weight:
// the age at which it falls to 5 %, at most 8; 0 when the weight is at most
// 0.001 (or NaN), and 0 for a weight of 1 or more, which never fades: the
// blending is skipped rather than adding eight unweakened frames.
int32_t PersistenceFrameCount(float strongestWeight);

// The render grid step of a block's `downsampleScale`: floor(max(1, scale) + 0.5),
// within 1..width and then at most height (width and height above 0). NaN gives 1.
int32_t GridStepFromDownsampleScale(double downsampleScale, int32_t width, int32_t height);

}  // namespace kova

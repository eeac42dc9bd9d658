// Four faults of a tube's power supply on one pixel, shared by every CPU pixel
// kernel right after the colour is decoded: beam-current limiting (bright
// pictures lose gain), supply sag (bright content darkens, more towards the
// bottom), the bright horizontal retrace line at the top, and a colour-
// temperature shift of bright content.
#pragma once
#include <algorithm>

#include "engine/base/PixelShared.h"
#include "engine/frame/KOVARenderContext.h"
#include "engine/stages/GlareEncodingScalarLane.h"

namespace kova {

// The settings' part of the four faults, taken once for many pixels: each
// strength (a percentage limited to 0..100, as 0..1) with the factor the
// pixel's luma (or row fraction) multiplies, and whether the fault acts (a
// strength of 0.01 % or less does nothing).
struct TubePowerTerms {
  bool limitOn, sagOn, retraceOn, shiftOn;
  float limitK;   // (0.28 + 0.18 beamGain) × limit
  float sag;      // the sag strength
  float retrace;  // the retrace line's strength
  float band;     // the retrace band's height as a row fraction, at most 0.08
  float shiftK;   // 0.05 × the shift strength
};

// A percentage as a 0..1 strength.
inline float TubePowerStrength(double percent) { return Clamp01(float(percent) / 100.0f); }

inline TubePowerTerms PrepareTubePowerEffects(const KOVARenderContext& ctx) {
  TubePowerTerms p{};
  const float limit = TubePowerStrength(ctx.beamCurrentLimit);
  p.limitOn = limit > 0.0001f;
  p.limitK = (0.28f + 0.18f * float(ctx.beamGain)) * limit;
  p.sag = TubePowerStrength(ctx.psuSag);
  p.sagOn = p.sag > 0.0001f;
  p.retrace = TubePowerStrength(ctx.hRetraceLine);
  p.retraceOn = p.retrace > 0.0001f;
  p.band = std::min(0.08f, 0.004f + 0.03f * p.retrace);
  const float shift = TubePowerStrength(ctx.colorTempShift);
  p.shiftOn = shift > 0.0001f;
  p.shiftK = 0.05f * shift;
  return p;
}

// The row fraction of row: 0 at the top row, 1 at the bottom one of rows; a
// one-row picture is all top.
inline float TubePowerRowFraction(float row, float rows) {
  return rows <= 1.0f ? 0.0f : Clamp01(row / std::max(1.0f, rows - 1.0f));
}

// The faults' formula over a lane type (TubePowerEffectsOf), in namespace kova for the one-float lane.
#include "engine/stages/TubePowerLaneFormulas-inl.h"

// The four faults with prepared terms. row: the pixel's row (screen-space rows
// when the caller renders in screen space); rows: the picture's (or the
// screen-space output's) number of rows; lum: the decoded colour's Rec. 709
// luma. Every channel is clamped to 0..1 at the end, whatever acted.
inline void ApplyTubePowerEffectsWith(const TubePowerTerms& p, float row, float rows, float lum, float* r, float* g,
                                      float* b) {
  TubePowerEffectsOf<GlareEncodingScalarLane>(p, TubePowerRowFraction(row, rows), lum, *r, *g, *b);
}

// The four faults on one pixel with the context's settings.
inline void ApplyTubePowerEffects(const KOVARenderContext& ctx, float row, float rows, float lum, float* r, float* g,
                                  float* b) {
  ApplyTubePowerEffectsWith(PrepareTubePowerEffects(ctx), row, rows, lum, r, g, b);
}

}  // namespace kova

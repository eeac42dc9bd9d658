#include "engine/stages/TubePowerEffects.h"

#include <algorithm>

#include "engine/base/PixelShared.h"

namespace kova {

namespace {

// A percentage as a 0..1 strength.
float Strength(double percent) { return Clamp01(float(percent) / 100.0f); }

}  // namespace

void ApplyTubePowerEffects(const KOVARenderContext& ctx, float row, float rows, float lum, float* r, float* g,
                           float* b) {
  // The channels in locals, written back once at the end (through the
  // pointers every step would load and store them again).
  float R = *r, G = *g, B = *b;
  const float L = Clamp01(lum);

  const float limit = Strength(ctx.beamCurrentLimit);
  if (limit > 0.0001f) {
    const float f = 1.0f / (1.0f + (0.28f + 0.18f * float(ctx.beamGain)) * limit * L);
    R *= f;
    G *= f;
    B *= f;
  }

  const float sag = Strength(ctx.psuSag);
  const float retrace = Strength(ctx.hRetraceLine);
  if (sag > 0.0001f || retrace > 0.0001f) {
    // Row fraction: 0 at the top row, 1 at the bottom one; a one-row picture is all top.
    const float y = rows <= 1.0f ? 0.0f : Clamp01(row / std::max(1.0f, rows - 1.0f));
    if (sag > 0.0001f) {
      const float f = std::max(0.0f, 1.0f - (0.04f + 0.18f * y) * sag * L);
      R *= f;
      G *= f;
      B *= f;
    }
    if (retrace > 0.0001f) {
      const float band = std::min(0.08f, 0.004f + 0.03f * retrace);
      if (y < band) {
        const float q = (1.0f - y / std::max(0.0001f, band)) * retrace;
        R = std::min(1.0f, R + 0.12f * q);
        G = std::min(1.0f, G + 0.08f * q);
        B = std::min(1.0f, B + 0.18f * q);
      }
    }
  }

  const float shift = Strength(ctx.colorTempShift);
  if (shift > 0.0001f) {
    const float q = 0.05f * shift * L;
    R *= 1.0f + q;
    G *= 1.0f + 0.02f * q;
    B *= std::max(0.0f, 1.0f - 0.5f * q);
  }

  *r = Clamp01(R);
  *g = Clamp01(G);
  *b = Clamp01(B);
}

}  // namespace kova

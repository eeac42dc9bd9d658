/*
 * Changes one pixel in place according to the power mode and a progress p limited to 0..1.
 * Switching on and off both scale the colour by a reveal factor and add a tint that fades as p
 * rises; a channel change blends in noise instead. In all three, p = 1 means the full picture, so
 * a picture that collapses needs p to fall.
 */
#include "engine/stages/PowerCycle.h"

#include <algorithm>
#include <cmath>

#include "engine/base/FloatToInt.h"
#include "engine/base/HashNoise.h"
#include "engine/base/PixelShared.h"
#include "engine/base/Smoothstep.h"

namespace kova {

namespace {

enum : int32_t { kPowerOn = 1, kPowerOff = 2, kChannelSwitch = 3 };
enum : int32_t { kCollapseLine = 0, kCollapseDot = 1 };

// How much of the picture the opening line or disc shows: 1 inside, falling
// smoothly to 0 at the band's edge; the fade style shows p everywhere.
float Reveal(int32_t style, float p, float ny, float rad, float minWidth) {
  // Squaring p makes the band open slowly at first: p = 0.5 gives 0.375 + minWidth. At p = 0
  // minWidth still keeps the two edges apart.
  if (style == kCollapseLine) return 1.0f - Smoothstep(0.0f, 1.5f * (p * p) + minWidth, std::fabs(ny));
  if (style == kCollapseDot) return 1.0f - Smoothstep(0.0f, 1.6f * (p * p) + minWidth, rad);
  return p;
}

// int(f·v) with the product in single precision.
int32_t ScaledPosition(float f, int32_t v) { return TruncToInt32(f * float(v)); }

// k·timeValue wrapping as unsigned 32-bit.
int32_t ScaledTime(uint32_t k, int32_t timeValue) { return int32_t(k * uint32_t(timeValue)); }

// With 0 as the first argument of max, a NaN becomes 0 instead of passing through.
float Clamp01MaxFirst(float v) { return std::min(1.0f, std::max(0.0f, v)); }

}  // namespace

void ApplyPowerCycle(const KOVARenderContext& ctx, int32_t x, int32_t y, float nx, float ny, float* r, float* g,
                     float* b) {
  const int32_t mode = ctx.powerMode;
  if (mode <= 0) return;

  const float p = std::max(0.0f, std::min(1.0f, float(ctx.powerProgress) * 0.01f));
  const float glow = float(ctx.warmupGlow) * 0.01f;
  const float stat = float(ctx.staticNoise) * 0.01f;
  const float fade = SmoothS((p - 0.85f) / 0.15f);
  const float r2 = nx * nx + ny * ny;
  const float rad = std::sqrt(r2);

  if (mode == kPowerOn) {
    const float v = Reveal(ctx.collapseStyle, p, ny, rad, 0.005f);
    // The band alone never lights the whole face: at p = 1 the line style gives only about 0.26 at
    // ny = 1. The fade fills in the rest over the last 0.15 of p.
    const float k = v + (1.0f - v) * fade;
    const float w = (1.0f - p) * glow;
    *r = k * (*r + 0.35f * w);
    *g = k * (*g + 0.28f * w);
    *b = k * (*b + 0.20f * w);
  } else if (mode == kPowerOff) {
    const float v = Reveal(ctx.collapseStyle, p, ny, rad, 0.003f);
    const float k = v + (1.0f - v) * fade;
    // Added after the scaling by k, unlike the warm-up glow, so it also shows where the picture is
    // already dark.
    const float w = (1.0f - p) * 0.02f;
    *r = k * *r + w;
    *g = k * *g + 0.9f * w;
    *b = k * *b + 0.7f * w;
  } else if (mode == kChannelSwitch) {
    const float m = std::max(0.0f, 1.0f - p) * stat;
    if (m > 0.001f) {
      const int32_t t = ctx.timeValue;
      // Each channel scales position and time differently so the grains are coloured: x = 10
      // becomes 11, 8 and 14.
      const float nr = HashNoise(ScaledPosition(1.1f, x), ScaledPosition(0.9f, y), ScaledTime(97u, t));
      const float ng = HashNoise(ScaledPosition(0.8f, x), ScaledPosition(1.3f, y), ScaledTime(131u, t));
      const float nb = HashNoise(ScaledPosition(1.4f, x), ScaledPosition(0.7f, y), ScaledTime(173u, t));
      *r = 1.05f * m * nr + (1.0f - m) * *r;
      *g = m * ng + (1.0f - m) * *g;
      *b = 0.9f * m * nb + (1.0f - m) * *b;
    }
  }

  *r = Clamp01MaxFirst(*r);
  *g = Clamp01MaxFirst(*g);
  *b = Clamp01MaxFirst(*b);
}

}  // namespace kova

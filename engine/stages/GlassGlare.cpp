/*
 * Reduces a pixel's position and the time to a breathing sine and a hotspot power, then feeds both
 * to the add formula that ApplyGlassGlare and callers of ApplyGlassGlareWith share.
 */
#include "engine/stages/GlassGlare.h"

#include <algorithm>
#include <cmath>

#include "engine/base/PixelShared.h"
#include "engine/lanes/VectorMath.h"
#include "engine/stages/GlassGlareFormulas.h"

namespace kova {

float GlassGlarePhase(const PixelState& s, const GlassGlareOptions& options) {
  return GlassGlarePhaseOf<GlareEncodingScalarLane>(options.time, s.nx);
}

float GlassGlareHotspotBase(const PixelState& s) { return GlassGlareHotspotBaseOf<GlareEncodingScalarLane>(s.nx, s.ny); }

void ApplyGlassGlare(const KOVARenderContext& ctx, PixelState& s, float g, const GlassGlareOptions& options) {
  // The fifth power narrows the spot: a base of 0.5 falls to about 0.031.
  ApplyGlassGlareWith(ctx, s, g, options, vmath::Sin(GlassGlarePhase(s, options)),
                      vmath::Pow(GlassGlareHotspotBase(s), 5.0f));
}

float GlassGlareSoftness(const KOVARenderContext& ctx) {
  return ClampF(float(ctx.screenMaskSoftness) / 100.0f, 0.0f, 1.0f);
}

void ApplyGlassGlareWith(const KOVARenderContext& ctx, PixelState& s, float g, const GlassGlareOptions& options,
                         float wave, float hotspot) {
  // With refreshFlicker off, fl is 0 and has no effect: the add formula gets the same flag and
  // skips the factor.
  const float fl =
      options.refreshFlicker ? RefreshFlickerSine(ctx.preparedConstants, s.fieldRate, options.time) : 0.0f;
  GlassGlareAddOf<GlareEncodingScalarLane>(GlassGlareSoftness(ctx), options.refreshFlicker, fl, wave, hotspot, g,
                                           s.R, s.G, s.B);
}

}  // namespace kova

/*
 * Turns the posterised time into a refresh-frame number and hashes that number and its four
 * predecessors, newest first, until one yields an event still running. The event's starting frame
 * seeds its kind, window and source offset, so at a steady intensity the frames it covers arrive
 * at the same values. DeriveGlitchPlan feeds the context's fields in and stores the result,
 * defaults included, which resets the window fields when nothing is running.
 */
#include "engine/frame/GlitchPlan.h"

#include <cmath>

#include "engine/base/FloatToInt.h"
#include "engine/base/HashPolynomial.h"
#include "engine/base/HostTime.h"
#include "engine/base/PosterizeTime.h"

namespace kova {

GlitchPlan ComputeGlitchPlan(const GlitchPlanInputs& in) {
  GlitchPlan plan;
  const float a = in.intensity / 100.0f;
  // The negated test also sends NaN to the default plan.
  if (!(a > 0.0001f)) return plan;

  const float t = PosterizeSeconds(in.posterizeFPS, in.seconds);
  const float rate = in.ntsc ? 60.0f : 50.0f;
  const float frame = std::floor(rate * t);
  plan.frameIndex = frame;

  // Look back over the last five refresh frames for an event that still covers this one.
  const uint32_t current = uint32_t(TruncToInt32Wrapping(frame));
  for (uint32_t i = 0; i < 5; ++i) {
    const uint32_t seed = (current - i) * 73856093u;
    // The threshold for a start grows with intensity: 0.09 at 50, 0.15 at 100.
    if (!(HashPolynomialUnit(seed ^ 0x83E0FF13u) < 0.12f * a + 0.03f)) continue;
    // A hash of 0.7 gives -1.4, cut to -1, so length 2; a hash below 0.5 gives length 1.
    const int32_t length = 1 - TruncToInt32(-2.0f * HashPolynomialUnit(seed ^ 0xA09BBDC2u));
    if (!(int32_t(i) < length)) continue;

    // Counts the current frame: an event of length 2 seen one frame after its start has hold 1.
    plan.hold = length - int32_t(i);
    const float u = HashPolynomialUnit(seed ^ 0xB7EA7D07u);
    plan.mode = u < 0.35f ? 1 : u < 0.65f ? 2 : u < 0.85f ? 3 : 4;

    const float centreX = 0.05f + 0.9f * HashPolynomialUnit(seed ^ 0xDE01382Cu);
    const float halfW = 0.5f * (plan.mode == 2 ? 0.1f * a + 0.18f : 0.4f * a + 0.5f);
    const float centreY = 0.05f + 0.9f * HashPolynomialUnit(seed ^ 0x0BA5F56Bu);
    const float halfH = 0.5f * (0.35f * a + 0.5f);
    plan.winX0 = centreX - halfW;
    plan.winX1 = centreX + halfW;
    plan.winY0 = centreY - halfH;
    plan.winY1 = centreY + halfH;
    // Keep the window inside the frame by shifting it, never by shrinking it.
    if (plan.winX0 < 0.0f) { plan.winX1 = plan.winX1 - plan.winX0; plan.winX0 = 0.0f; }
    // Up to intensity 100 the window is at most 0.9 wide and 0.85 high, so moving it off one edge
    // cannot push it past the other.
    if (plan.winX1 > 1.0f) { plan.winX0 = plan.winX0 - (plan.winX1 - 1.0f); plan.winX1 = 1.0f; }
    if (plan.winY0 < 0.0f) { plan.winY1 = plan.winY1 - plan.winY0; plan.winY0 = 0.0f; }
    if (plan.winY1 > 1.0f) { plan.winY0 = plan.winY0 - (plan.winY1 - 1.0f); plan.winY1 = 1.0f; }

    plan.srcOffX = (HashPolynomialUnit(seed ^ 0x32CCB7D4u) - 0.5f) * (0.4f * a + 0.4f);
    plan.srcOffY = (HashPolynomialUnit(seed ^ 0x6E27724Fu) - 0.5f) * (0.3f * a + 0.3f);
    plan.srcScaleX = 1.0f + 0.4f * a;
    plan.srcScaleY = plan.mode == 3 ? 0.5f * a + 1.2f : 1.0f + 0.4f * a;
    return plan;
  }
  return plan;
}

void DeriveGlitchPlan(KOVARenderContext& ctx) {
  GlitchPlanInputs in;
  in.intensity = float(ctx.glitchIntensity);
  in.seconds = CpuSeconds(ctx.timeValue, ctx.timeScale);
  in.posterizeFPS = float(ctx.posterizeFPS);
  in.ntsc = ctx.refreshRate == 1;
  StoreGlitchPlan(ctx, ComputeGlitchPlan(in));
}

}  // namespace kova

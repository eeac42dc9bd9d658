/*
 * Adds the light of earlier frames to one pixel, with weights built in two steps. The first
 * depends on the context alone, so one result can serve a whole frame; the second needs the trail
 * colour sampled at the pixel. ApplyPhosphorTrail runs both, while ApplyPhosphorTrailWith takes
 * the first result and leaves the PhosphorTrailOn test to its caller.
 */
#include "engine/stages/PhosphorTrail.h"

#include <algorithm>

#include "engine/base/TrailSampler.h"
#include "engine/lanes/VectorMath.h"

namespace kova {

namespace {

inline float DecayWeight(float fm, double decayMs) {
  const float decay = float(decayMs);
  // The guard keeps a zero decay out of the division. When fm equals the decay the weight is
  // exp(−2.3), about a tenth.
  return decay > 0.1f ? vmath::Exp(-2.3f * fm / decay) : 0.0f;
}

inline float TowardsFourthRoot(float w, float k) { return vmath::Pow(w, 0.25f) * k + (1.0f - k) * w; }

inline float AfterglowOf(const KOVARenderContext& ctx) { return float(ctx.afterglowGain) / 100.0f; }

// kLiftDark's lift of the weights by the trail colour.
inline void LiftTrailWeights(const KOVARenderContext& ctx, AfterglowRule rule, const float trail[3], float w[3]) {
  const float ag = AfterglowOf(ctx);
  if (!(ag > 0.001f) || rule != AfterglowRule::kLiftDark) return;
  // A black trail gets the full lift, a channel at 0.25 or more none.
  for (int c = 0; c < 3; ++c) w[c] += (1.0f - std::min(1.0f, 4.0f * trail[c])) * ag * 0.05f;
}

}  // namespace

void PhosphorTrailFrameWeights(const KOVARenderContext& ctx, AfterglowRule rule, float w[3]) {
  const float fm = ctx.frameMs > 0.001 ? float(ctx.frameMs) : 16.67f;
  w[0] = DecayWeight(fm, ctx.phosphorDecayR);
  w[1] = DecayWeight(fm, ctx.phosphorDecayG);
  w[2] = DecayWeight(fm, ctx.phosphorDecayB);
  const float ag = AfterglowOf(ctx);
  if (!(ag > 0.001f) || rule != AfterglowRule::kPowerBlend) return;
  const float k = 0.3f * ag;
  w[0] = TowardsFourthRoot(w[0], k);
  w[1] = TowardsFourthRoot(w[1], ag);  // the full gain for green
  w[2] = TowardsFourthRoot(w[2], k);
}

void PhosphorTrailWeights(const KOVARenderContext& ctx, AfterglowRule rule, const float trail[3], float w[3]) {
  PhosphorTrailFrameWeights(ctx, rule, w);
  LiftTrailWeights(ctx, rule, trail, w);
}

void ApplyPhosphorTrailWith(const KOVARenderContext& ctx, PixelState& s, AfterglowRule rule,
                            const float frameWeights[3]) {
  float trail[3] = {0.0f, 0.0f, 0.0f};
  SampleEarlierFrames(&ctx, s.fx, s.fy, &trail[0], &trail[1], &trail[2]);
  // Copied because the lift differs per pixel while the frame's weights are shared.
  float w[3] = {frameWeights[0], frameWeights[1], frameWeights[2]};
  LiftTrailWeights(ctx, rule, trail, w);
  const float p = float(ctx.phosphor) / 100.0f;
  s.R = std::min(1.0f, w[0] * p * trail[0] + s.R);
  s.G = std::min(1.0f, w[1] * p * trail[1] + s.G);
  s.B = std::min(1.0f, w[2] * p * trail[2] + s.B);
}

void ApplyPhosphorTrail(const KOVARenderContext& ctx, PixelState& s, AfterglowRule rule) {
  if (!PhosphorTrailOn(ctx)) return;
  float w[3];
  PhosphorTrailFrameWeights(ctx, rule, w);
  ApplyPhosphorTrailWith(ctx, s, rule, w);
}

}  // namespace kova

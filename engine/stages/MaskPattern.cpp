/*
 * Evaluates the phosphor mask and its moire for one pixel by running the shared scalar_form
 * formulas on the one-float lane. The moire path first gets the drift of the two viewer grids,
 * then builds the frame terms from it and changes the pixel's channels. The drift depends only on
 * the context's time, so PrepareMoireDrift can store it in the context ahead of the pixel work.
 * Without that call the results are the same, but the sines and cosines are worked out again for
 * each pixel.
 */
#include "engine/stages/MaskPattern.h"

#include <algorithm>
#include <cmath>

#include "engine/base/FloatToInt.h"
#include "engine/base/PixelShared.h"
#include "engine/stages/PhosphorMaskScalarLane.h"

namespace kova {

namespace {
using MaskLane = PhosphorMaskScalarLane;
}  // namespace

void MaskPatternWeights(int32_t type, float x, float y, float pitch, float sharpness, float* wr, float* wg,
                        float* wb) {
  const float red = scalar_form::MaskPatternWeightOf<MaskLane>(type, x, y, pitch, sharpness, 0);
  const float green = scalar_form::MaskPatternWeightOf<MaskLane>(type, x, y, pitch, sharpness, 1);
  const float blue = scalar_form::MaskPatternWeightOf<MaskLane>(type, x, y, pitch, sharpness, 2);
  // Written last, so that outputs sharing one scratch float never feed each other.
  *wr = red;
  *wg = green;
  *wb = blue;
}

float MaskPatternWeight(int32_t type, float x, float y, float pitch, float sharpness, int32_t channel) {
  return scalar_form::MaskPatternWeightOf<MaskLane>(type, x, y, pitch, sharpness, channel);
}

void SampleMaskMoireGrid(int32_t layout, int32_t type, float x, float y, float pitch, float sharpness,
                         float viewerPitch, float angle, float phaseX, float phaseY, float* outR, float* outG,
                         float* outB) {
  SampleMaskMoireGridTurned(layout, type, x, y, pitch, sharpness, viewerPitch, std::cos(angle), std::sin(angle),
                            phaseX, phaseY, outR, outG, outB);
}

void SampleMaskMoireGridTurned(int32_t layout, int32_t type, float x, float y, float pitch, float sharpness,
                               float viewerPitch, float ca, float sa, float phaseX, float phaseY, float* outR,
                               float* outG, float* outB) {
  // Collects all three weights before any output pointer is written.
  float own[3];
  scalar_form::MaskMoireGridOf<MaskLane>(layout, type, x, y, pitch, sharpness, viewerPitch, ca, sa, phaseX, phaseY, own);
  *outR = own[0];
  *outG = own[1];
  *outB = own[2];
}

MoireDrift MoireDriftOf(const KOVARenderContext& ctx) {
  MoireDrift d;
  // A timeScale of 0 gives time 0 instead of a division by zero; timeValue 50 at timeScale 25
  // gives t = 2.
  d.t = ctx.timeScale != 0 ? float(ctx.timeValue) / float(ctx.timeScale) : 0.0f;
  // Stays within 0.002 to 0.007 radians, while angB stays within -0.010 to -0.004, so the two
  // grids always lean opposite ways and never line up.
  d.angA = 0.0045f + 0.0025f * std::sin(0.17f * d.t);
  d.angB = -0.007f + 0.003f * std::cos(0.13f * d.t);
  d.cosA = std::cos(d.angA);
  d.sinA = std::sin(d.angA);
  d.cosB = std::cos(d.angB);
  d.sinB = std::sin(d.angB);
  return d;
}

void PrepareMoireDrift(KOVARenderContext& ctx) {
  PreparedMoireDrift& p = ctx.preparedMoireDrift;
  p.timeValue = ctx.timeValue;
  p.timeScale = ctx.timeScale;
  p.drift = MoireDriftOf(ctx);
  p.ready = true;
}

MoireDrift PreparedMoireDriftOf(const KOVARenderContext& ctx) {
  const PreparedMoireDrift& prepared = ctx.preparedMoireDrift;
  // Compares both time fields, not their quotient, so a context whose time changed after
  // preparation never gets a stale drift; 100/50 after 50/25 is merely worked out again.
  return prepared.ready && prepared.timeValue == ctx.timeValue && prepared.timeScale == ctx.timeScale
             ? prepared.drift
             : MoireDriftOf(ctx);
}

void ApplyMaskMoire(const KOVARenderContext& ctx, int32_t outW, int32_t outH, float x, float y, float scale,
                    float pitch, float baseR, float baseG, float baseB, float detail, float lum, float* r, float* g,
                    float* b) {
  const scalar_form::MoireFrameTerms m =
      scalar_form::MoireFrameTermsOf(ctx, outW, outH, scale, PreparedMoireDriftOf(ctx));
  scalar_form::ApplyMaskMoireOf<MaskLane>(ctx.maskType, m, x, y, pitch, {baseR, baseG, baseB}, detail, lum, *r, *g, *b);
}

}  // namespace kova

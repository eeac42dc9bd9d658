// The four power-supply faults of the tube on one pixel: beam-current limiting,
// supply sag, the retrace line and the colour-temperature shift, then the clamp.
// Expected values worked out by hand from the formulas.
#include <gtest/gtest.h>

#include "engine/frame/KOVARenderContext.h"
#include "engine/stages/TubePowerEffects.h"

namespace {

struct Case {
  const char* what;
  double limit, sag, retrace, shift, beamGain;
  float row, rows, lum;
  float in[3];
  float out[3];
};

// Strengths in percent. Hand derivations:
//  limit 100 at beam gain 1, lum 1: f = 1 / (1 + (0.28 + 0.18) × 1 × 1) = 1 / 1.46 = 0.6849315.
//  limit 50 at beam gain 2, lum 0.5: f = 1 / (1 + 0.64 × 0.5 × 0.5) = 1 / 1.16 = 0.8620690.
//  sag 50 at row 100 of 201 (y = 0.5), lum 0.8: f = 1 − (0.04 + 0.09) × 0.5 × 0.8 = 0.948.
//  retrace 100: band = 0.004 + 0.03 = 0.034; the top row gets q = 1: +0.12, +0.08, +0.18;
//    row 17 of 1001 (y = 0.017, half the band) q = 0.5; row 35 (y = 0.035) lies below the band.
//  colour shift 100 at lum 1: q = 0.05: r × 1.05, g × 1.001, b × 0.975.
const Case kCases[] = {
    {"all strengths 0: only the clamp", 0, 0, 0, 0, 1, 10, 100, 1, {1.5f, -0.2f, 0.5f}, {1.0f, 0.0f, 0.5f}},
    {"limit 100 %", 100, 0, 0, 0, 1, 50, 101, 1, {0.5f, 0.5f, 0.5f}, {0.34246576f, 0.34246576f, 0.34246576f}},
    {"limit above 100 acts as 100", 250, 0, 0, 0, 1, 50, 101, 1, {0.5f, 0.5f, 0.5f},
     {0.34246576f, 0.34246576f, 0.34246576f}},
    {"negative limit acts as 0", -30, 0, 0, 0, 1, 50, 101, 1, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}},
    {"limit 50 % at beam gain 2", 50, 0, 0, 0, 2, 50, 101, 0.5f, {0.5f, 0.25f, 1.0f},
     {0.43103448f, 0.21551724f, 0.86206897f}},
    {"sag 50 % halfway down", 0, 50, 0, 0, 1, 100, 201, 0.8f, {0.5f, 0.5f, 0.5f}, {0.474f, 0.474f, 0.474f}},
    {"negative sag acts as 0", 0, -50, 0, 0, 1, 100, 201, 0.8f, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}},
    {"retrace line, top row", 0, 0, 100, 0, 1, 0, 101, 0.1f, {0.1f, 0.1f, 0.1f}, {0.22f, 0.18f, 0.28f}},
    {"retrace line above 100 acts as 100", 0, 0, 400, 0, 1, 0, 101, 0.1f, {0.1f, 0.1f, 0.1f},
     {0.22f, 0.18f, 0.28f}},
    {"retrace line, half the band", 0, 0, 100, 0, 1, 17, 1001, 0.1f, {0.1f, 0.1f, 0.1f}, {0.16f, 0.14f, 0.19f}},
    {"retrace line, below the 3.4 % band", 0, 0, 100, 0, 1, 35, 1001, 0.1f, {0.1f, 0.1f, 0.1f},
     {0.1f, 0.1f, 0.1f}},
    {"retrace line limits each channel to 1", 0, 0, 100, 0, 1, 0, 101, 1, {0.95f, 0.95f, 0.95f},
     {1.0f, 1.0f, 1.0f}},
    {"one-row picture: every row at the top", 0, 0, 100, 0, 1, 500, 1, 0.1f, {0.1f, 0.1f, 0.1f},
     {0.22f, 0.18f, 0.28f}},
    {"rows below 1: every row at the top", 0, 0, 100, 0, 1, 500, 0.5f, 0.1f, {0.1f, 0.1f, 0.1f},
     {0.22f, 0.18f, 0.28f}},
    {"one-row picture: smallest sag", 0, 100, 0, 0, 1, 500, 1, 1, {0.5f, 0.5f, 0.5f}, {0.48f, 0.48f, 0.48f}},
    {"colour shift 100 % at lum 1", 0, 0, 0, 100, 1, 50, 101, 1, {0.5f, 0.5f, 0.5f}, {0.525f, 0.5005f, 0.4875f}},
    {"lum 0 untouched by limit, sag and shift", 100, 100, 0, 100, 1, 50, 101, 0, {0.3f, 0.3f, 0.3f},
     {0.3f, 0.3f, 0.3f}},
    {"lum above 1 counts as 1", 100, 0, 0, 0, 1, 50, 101, 3, {0.5f, 0.5f, 0.5f},
     {0.34246576f, 0.34246576f, 0.34246576f}},
};

TEST(TubePowerEffects, Table) {
  for (const Case& c : kCases) {
    kova::KOVARenderContext ctx{};
    ctx.beamCurrentLimit = c.limit;
    ctx.psuSag = c.sag;
    ctx.hRetraceLine = c.retrace;
    ctx.colorTempShift = c.shift;
    ctx.beamGain = c.beamGain;
    float r = c.in[0], g = c.in[1], b = c.in[2];
    kova::ApplyTubePowerEffects(ctx, c.row, c.rows, c.lum, &r, &g, &b);
    EXPECT_NEAR(r, c.out[0], 1e-6) << c.what;
    EXPECT_NEAR(g, c.out[1], 1e-6) << c.what;
    EXPECT_NEAR(b, c.out[2], 1e-6) << c.what;
  }
}

// The four in sequence, each on the channels the previous one left: limit 100
// (×1/1.46), sag 100 at the top row (×(1 − 0.04)), retrace 100 at the top row
// (+0.12/+0.08/+0.18), shift 100 (q = 0.05) at lum 1, from grey 0.73:
// 0.73/1.46 = 0.5; × 0.96 = 0.48; + retrace = 0.6, 0.56, 0.66; × 1.05, 1.001, 0.975.
TEST(TubePowerEffects, StepsActInOrderOnTheChannelsLeftBefore) {
  kova::KOVARenderContext ctx{};
  ctx.beamCurrentLimit = ctx.psuSag = ctx.hRetraceLine = ctx.colorTempShift = 100;
  ctx.beamGain = 1;
  float r = 0.73f, g = 0.73f, b = 0.73f;
  kova::ApplyTubePowerEffects(ctx, 0, 101, 1, &r, &g, &b);
  EXPECT_NEAR(r, 0.63f, 1e-6);
  EXPECT_NEAR(g, 0.56056f, 1e-6);
  EXPECT_NEAR(b, 0.6435f, 1e-6);
}

}  // namespace

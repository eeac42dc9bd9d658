/*
 * Runs the colour and light steps of one pixel at one-float width. The functions copy values out
 * of the pixel state or the samples, pass them to scalar_form templates on GlowLane, and the steps
 * that change the colour write it back to R, G and B. Nothing here reads the signal or draws a
 * hash: a caller asks for tap positions, samples them itself and hands the reads back in the same
 * order. Since each step starts from the colour the last one left, the order of calls is part of
 * the result.
 */
#include "engine/stages/NoiseGlow.h"

#include "engine/stages/Glow16.h"

#include "engine/stages/NoiseGlowForm-inl.h"
#include "engine/stages/PhosphorMaskScalarLane.h"

namespace kova {

namespace {

constexpr int32_t kApertureGrille = 2;

using GlowLane = PhosphorMaskScalarLane;
using GlowColour = scalar_form::GlowColourOf<GlowLane>;

GlowColour ColourOfState(const PixelState& s) { return GlowColour{s.R, s.G, s.B}; }
GlowColour ColourOfSample(const WorkPixel& p) { return GlowColour{p.r, p.g, p.b}; }
void SetStateColour(PixelState& s, const GlowColour& c) {
  s.R = c.r;
  s.G = c.g;
  s.B = c.b;
}

}  // namespace

float ChromaCombPhase(const KOVARenderContext& ctx, const PixelState& s) {
  return scalar_form::ChromaCombPhaseOf<GlowLane>(float(s.px), s.tubeY, s.fieldRate, float(ctx.width));
}

// Reads nL, nR, nU and nD from the state, so SetNeighbourSamples must have filled them first. The
// centre is a separate argument because the chroma delay may take it from another column than the
// pixel's own colour.
void ApplyChromaCombFrom(const KOVARenderContext& ctx, PixelState& s, const WorkPixel& centre, float sn) {
  GlowColour c = ColourOfState(s);
  scalar_form::ChromaCombOf<GlowLane>(scalar_form::ChromaCombFrameOf(ctx), c, ColourOfSample(s.nL),
                                      ColourOfSample(s.nR), ColourOfSample(s.nU), ColourOfSample(s.nD),
                                      ColourOfSample(centre), sn);
  SetStateColour(s, c);
}

// The state's noiseFlicker and rfPattern must be set before this call. AddSignalNoise passes chewI
// and chewQ as 0 when chew is false.
void AddSignalNoiseFrom(PixelState& s, float k, float h1, float h2, float h3, bool chew, float chewI, float chewQ) {
  GlowColour c = ColourOfState(s);
  scalar_form::SignalNoiseOf<GlowLane>(c, k, h1, h2, h3, chew, chewI, chewQ, s.noiseFlicker, s.rfPattern);
  SetStateColour(s, c);
}

void GlowSpreadTapPositionsFrom(const PixelState& s, float h, float d, float* xs, float* ys) {
  scalar_form::GlowSpreadPlacesOf<GlowLane>(s.fx, s.fy, h, d, xs, ys);
}

// Reads five entries of taps, and d must be the amount the tap positions were computed with.
void GlowSpreadFrom(PixelState& s, float d, const WorkPixel* taps) {
  GlowColour c = ColourOfState(s);
  const GlowColour t[kGlowSpreadTaps] = {ColourOfSample(taps[0]), ColourOfSample(taps[1]), ColourOfSample(taps[2]),
                                         ColourOfSample(taps[3]), ColourOfSample(taps[4])};
  scalar_form::GlowSpreadLightOf<GlowLane>(c, d, t);
  SetStateColour(s, c);
}

// The tube term is tubeR to the power 2.5, so 0.25 gives 0.03125 and 1 gives 1. The radius also
// depends on the current colour, so a step that changes R, G or B must not move across this call.
float GlowRadius(const KOVARenderContext& ctx, const PixelState& s, float scale) {
  return scalar_form::GlowRadiusOf<GlowLane>(GlowTubePower(s), ColourOfState(s), float(ctx.beamGain), scale);
}

void GlowTapPositions(const PixelState& s, float r, float* xs, float* ys) {
  scalar_form::GlowPlacesOf<GlowLane>(s.fx, s.fy, r, xs, ys);
}

void GlowSkirtPlaces(const PixelState& s, float r, float& left, float& right) {
  scalar_form::GlowSkirtPlacesOf<GlowLane>(s.fx, r, left, right);
}

void AddGlowSkirt(PixelState& s, const WorkPixel& a, const WorkPixel& b, float sk, float v) {
  GlowColour c = ColourOfState(s);
  scalar_form::AddGlowSkirtOf<GlowLane>(c, ColourOfSample(a), ColourOfSample(b), sk, v);
  SetStateColour(s, c);
}

// The result's first field is a plain 0; only r, g and b carry the glow.
WorkPixel GlowColourFrom(const WorkPixel* taps) {
  GlowColour t[kGlowTaps];
  for (int32_t i = 0; i < kGlowTaps; ++i) t[i] = ColourOfSample(taps[i]);
  const GlowColour gc = scalar_form::GlowColourFromReadsOf<GlowLane>(t);
  return WorkPixel{0.0f, gc.r, gc.g, gc.b};
}

float GlowLightAmount(const KOVARenderContext& ctx, float gcR, float gcG, float gcB, float g) {
  return scalar_form::GlowLightAmountOf<GlowLane>(GlowColour{gcR, gcG, gcB}, float(ctx.beamGain), g);
}

void AddGlowColour(PixelState& s, float v, float gcR, float gcG, float gcB) {
  GlowColour c = ColourOfState(s);
  scalar_form::AddGlowColourOf<GlowLane>(c, v, GlowColour{gcR, gcG, gcB});
  SetStateColour(s, c);
}

// Unlike GlowRadius, this passes no tube radius, so the place on the tube does not enter, and it
// fetches the frame's scale itself.
float Glow16Radius(const KOVARenderContext& ctx, const PixelState& s) {
  return scalar_form::Glow16RadiusOf<GlowLane>(ColourOfState(s), float(ctx.beamGain), Glow16RadiusScale(ctx));
}

void Glow16TapPositions(const PixelState& s, float r, float* xs, float* ys) {
  scalar_form::Glow16PlacesOf<GlowLane>(s.fx, s.fy, r, xs, ys);
}

WorkPixel Glow16ColourFrom(const WorkPixel* taps) {
  GlowColour t[kGlow16Taps];
  for (int32_t i = 0; i < kGlow16Taps; ++i) t[i] = ColourOfSample(taps[i]);
  const GlowColour gc = scalar_form::Glow16ColourFromReadsOf<GlowLane>(t);
  return WorkPixel{0.0f, gc.r, gc.g, gc.b};
}

// Does not test TieWiresOn; a caller that uses the factor directly has to do so. Within a frame it
// depends on fy alone, so pixels with equal fy can share it.
float TieWireFactor(const KOVARenderContext& ctx, float fy) {
  return scalar_form::TieWireFactorOf<GlowLane>(scalar_form::TieWireFrameOf(ctx), fy);
}

bool TieWiresOn(const KOVARenderContext& ctx) {
  return ctx.maskType == kApertureGrille && ctx.tieWireCount > 0 && float(ctx.tieWireDark) / 100.0f > 0.0001f;
}

void ApplyTieWires(const KOVARenderContext& ctx, PixelState& s) {
  if (!TieWiresOn(ctx)) return;
  const float m = TieWireFactor(ctx, s.fy);
  s.R *= m;
  s.G *= m;
  s.B *= m;
}

void ApplyCurvatureShadingWith(PixelState& s, float k, float power) {
  GlowColour c = ColourOfState(s);
  scalar_form::CurvatureShadingOf<GlowLane>(c, k, power);
  SetStateColour(s, c);
}

// The sign of curvature is dropped: -10 and 10 both give k = 0.008, while 0.01 gives 0.000008 and
// leaves the pixel untouched, without the cost of the pow.
void ApplyCurvatureShading(const KOVARenderContext& ctx, PixelState& s) {
  const float k = CurvatureShadingStrength(ctx);
  if (!CurvatureShadingOn(k)) return;
  ApplyCurvatureShadingWith(s, k, vmath::Pow(CurvatureShadingBase(s), kCurvatureShadingPower));
}

float WarmupHueDriftPhase(const PixelState& s) {
  return scalar_form::WarmupHueDriftPhaseOf<GlowLane>(s.tubeX, s.tubeY, s.t);
}

void WarmupHueDriftFrom(PixelState& s, float sinA, float cosA) {
  GlowColour c = ColourOfState(s);
  scalar_form::WarmupRotateOf<GlowLane>(c, sinA, cosA);
  SetStateColour(s, c);
}

// The size e is capped at 0.06, so the angle stays within about 0.06 radians either way. With
// noise 50 and a fade of 0.5, e = 0.5 × (0.01 + 0.04) = 0.025.
void ApplyWarmupHueDrift(const KOVARenderContext& ctx, PixelState& s) {
  const float e = WarmupHueDriftSize(ctx, s);
  if (!WarmupHueDriftOn(e)) return;
  const float a = vmath::Sin(WarmupHueDriftPhase(s)) * e;
  float sinA, cosA;
  vmath::SinCos(a, sinA, cosA);
  WarmupHueDriftFrom(s, sinA, cosA);
}

bool VoltageRippleColourOn(const KOVARenderContext& ctx) {
  return scalar_form::VoltageRippleOn(scalar_form::VoltageRippleFrameOf(ctx));
}

// Builds the frame values once and uses them for the test, the phase and the colour, so callers
// need not ask VoltageRippleColourOn first.
void ApplyVoltageRippleColour(const KOVARenderContext& ctx, PixelState& s) {
  const scalar_form::VoltageRippleFrame f = scalar_form::VoltageRippleFrameOf(ctx);
  if (!scalar_form::VoltageRippleOn(f)) return;
  GlowColour c = ColourOfState(s);
  scalar_form::VoltageRippleOf<GlowLane>(f, c, vmath::Sin(scalar_form::VoltageRipplePhaseOf<GlowLane>(f, s.tBase, s.tubeY)));
  SetStateColour(s, c);
}

}  // namespace kova

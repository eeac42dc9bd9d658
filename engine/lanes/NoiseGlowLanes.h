// The noise and glow group's per-pixel arithmetic over the pixels of a span, a
// lane per pixel: the formulas of NoiseGlowForm-inl.h on the widest vector
// unit the processor has (chosen at run time). Each leaves every pixel as the
// one-pixel form (ApplyChromaCombFrom, AddSignalNoiseFrom, GlowSpreadFrom, the glow in
// engine/stages/NoiseGlow.cpp) leaves it. Built with Highway only.
#pragma once
#include <cstdint>

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/PixelSpans.h"
#include "engine/kernels/PixelState.h"
#include "engine/stages/NoiseGlow.h"

namespace kova {

// ApplyChromaCombFrom on s[0 .. n − 1] with the budgeted sine of each
// pixel's ChromaCombPhase; the centre colour cr, cg, cb[i] where given, else
// (null) the pixel's own.
void ChromaCombLanes(const KOVARenderContext& ctx, PixelState* s, int32_t n, const float* cr, const float* cg,
                     const float* cb);

// AddSignalNoiseFrom on s[0 .. n − 1] with hashes h1[i], h2[i], h3[i] and,
// where chew[i] is above 0, the chew's terms chewI[i], chewQ[i].
void SignalNoiseLanes(PixelState* s, int32_t n, float k, const float* h1, const float* h2, const float* h3,
                      const float* chew, const float* chewI, const float* chewQ);

// The reads below come in tap blocks: 64-byte aligned arrays, read t of
// pixel i at [t × kPixelSpanWidth + i], each block filled to the span's width
// (the places past the span repeating its last pixel's), so that the lanes
// load them directly.

// A span's colour between two lane passes (whole vectors, the lanes past the
// span as the passes leave them).
struct GlowSpanColour {
  alignas(64) float r[kPixelSpanWidth];
  alignas(64) float g[kPixelSpanWidth];
  alignas(64) float b[kPixelSpanWidth];
};

// The glow's radii and read places as GlowPlacesLanes takes them.
// With nineTaps, the 16-bit kernel's glow instead (Glow16Radius without
// tube powers, scale its Glow16RadiusScale; Glow16TapPositions' nine places).
struct GlowPlaces {
  const float* tubePower;
  float bg, scale;
  float *radius, *xs, *ys, *skirtX, *skirtY;
  bool nineTaps;
};

// What follows the signal noise in the lanes' first pass over the colour:
// GlowSpreadFrom of amount d from its reads in tap blocks r, g, b (where r is
// given), ApplyTieWires of context tieWires (where given; the caller has
// checked TieWiresOn), the refresh flicker's ScaleByRefreshFlickerGain by
// gain[i] (where given).
struct SpreadWiresGain {
  float d = 0.0f;
  const float *r = nullptr, *g = nullptr, *b = nullptr;
  const KOVARenderContext* tieWires = nullptr;
  const float* gain = nullptr;
};

// GlowSpreadFrom on s[0 .. n − 1], its reads in tap blocks r, g, b (where r is
// given); then, in the same pass, ApplyTieWires of context tieWires (where
// given; the caller has checked TieWiresOn) and the refresh flicker's
// ScaleByRefreshFlickerGain by gain[i] (where given).
void GlowSpreadLanes(PixelState* s, int32_t n, float d, const float* r, const float* g, const float* b,
                     const KOVARenderContext* tieWires = nullptr, const float* gain = nullptr);

// The glow's light (AddGlowLight of GlowLightAmount and GlowColourFrom) on
// s[0 .. n − 1], its reads in tap blocks r, g, b; bg the beam gain, g = glow /
// 100; with the skirt's side reads (share sk) where skirtR is given, also tap
// blocks: the left read block 0, the right block 1.
void GlowLanes(PixelState* s, int32_t n, float bg, float g, const float* r, const float* gr, const float* b,
               float sk = 0.0f, const float* skirtR = nullptr, const float* skirtG = nullptr,
               const float* skirtB = nullptr);

// The glow's light as GlowLanes takes it: bg the beam gain, g = glow / 100,
// its reads in tap blocks r, gr, b; the skirt's share sk and side reads
// skirtR, skirtG, skirtB (where skirtR is given).
// With nineTaps, the 16-bit kernel's glow colour (Glow16ColourFrom) from nine
// reads.
struct GlowLight {
  float bg, g;
  const float *r, *gr, *b;
  float sk;
  const float *skirtR, *skirtG, *skirtB;
  bool nineTaps;
};

// In one pass over the colour of s[0 .. n − 1]: the glow's light (where glow
// is given), ApplyCurvatureShadingWith of strength k (where
// CurvatureShadingOn(k); the budgeted power), the warm-up hue drift (e[i]
// pixel i's WarmupHueDriftSize, where e is given) and ApplyVoltageRippleColour
// of context ripple (where given; the caller has checked
// VoltageRippleColourOn).
// The colour is taken from from where given (as CombNoiseSpreadLanes kept
// it), else from the states, and written back to the states.
void GlowShadeLanes(PixelState* s, int32_t n, const GlowLight* glow, float k, const float* e,
                    const KOVARenderContext* ripple, const GlowSpanColour* from = nullptr);

// The warm-up hue drift on s[0 .. n − 1], e[i] pixel i's WarmupHueDriftSize
// (the drift applied where it is on).
void WarmupHueDriftLanes(PixelState* s, int32_t n, const float* e);

// ApplyCurvatureShadingWith on s[0 .. n − 1] with strength k (on) and the
// budgeted power of each pixel's CurvatureShadingBase.
void CurvatureShadingLanes(PixelState* s, int32_t n, float k);

// ApplyCurvatureShadingWith (strength k, where CurvatureShadingOn(k); the
// budgeted power) then the warm-up hue drift (e[i] pixel i's
// WarmupHueDriftSize, where e is given) on s[0 .. n − 1], in one pass.
void ShadingDriftLanes(PixelState* s, int32_t n, float k, const float* e);

// ApplyTieWires on s[0 .. n − 1] (the caller has checked TieWiresOn).
void TieWiresLanes(const KOVARenderContext& ctx, PixelState* s, int32_t n);

// AddSignalNoise on s[0 .. n − 1] where the sync chew is off, the hashes
// seeded with seed (the 8-bit kernel's wire seed) drawn in lanes; the luma's
// hash of pixel i (at its own column, row and time) left in lumaHash[i].
void SignalNoiseHashedLanes(PixelState* s, int32_t n, int32_t seed, float k, const SignalNoiseHashes& h,
                            float* lumaHash);

// ChromaCombLanes then SignalNoiseHashedLanes on s[0 .. n − 1], in one pass.
void ChromaCombNoiseLanes(const KOVARenderContext& ctx, PixelState* s, int32_t n, const float* cr, const float* cg,
                          const float* cb, int32_t seed, float k, const SignalNoiseHashes& h, float* lumaHash);

// The sync chew's terms of a span's pixels for the noise in lanes: where
// on[i] is above 0, pixel i's chewI[i] and chewQ[i] (as SignalNoiseChewOf
// draws them; the arrays a span wide).
struct SignalNoiseChewTerms {
  const float *on, *chewI, *chewQ;
};

// ChromaCombLanes, SignalNoiseHashedLanes (the luma's hash of pixel i given
// in lumaHash[i], 64-byte aligned and whole vectors long, where lumaHash is
// given; the sync chew's terms of chew added where given), then the glow
// spread, tie wires and gain of after, on s[0 .. n − 1] in one pass; then,
// where places is given, GlowPlacesLanes of the colour so made. The colour is
// written back to the states, or left in keep where given (the states' colour
// then unchanged).
void CombNoiseSpreadLanes(const KOVARenderContext& ctx, PixelState* s, int32_t n, const float* cr, const float* cg,
                          const float* cb, int32_t seed, float k, const SignalNoiseHashes& h, const float* lumaHash,
                          const SpreadWiresGain& after, const GlowPlaces* places = nullptr,
                          GlowSpanColour* keep = nullptr, const SignalNoiseChewTerms* chew = nullptr);

// GlowSpreadTapPositionsFrom of pixel i of s[0 .. n − 1] with hash hash[i],
// in lanes, into tap blocks xs, ys (64-byte aligned; tap t of pixel i at
// [t × kPixelSpanWidth + i], the places past the span up to a whole vector
// written too).
void GlowSpreadPlacesLanes(const PixelState* s, int32_t n, float d, const float* hash, float* xs, float* ys);

// GlowSpreadPlacesLanes with pixel i's hash HashNoiseWithSeed(seed, px, py,
// pf) drawn in the lanes too and left in hash (64-byte aligned, whole vectors
// long) where hash is given.
void GlowSpreadPlacesHashedLanes(const PixelState* s, int32_t n, float d, int32_t seed, float* hash, float* xs,
                                 float* ys);

// GlowRadius (tubePower[i] pixel i's GlowTubePower, bg the beam gain, scale
// the frame's GlowRadiusScale; with nineTaps Glow16Radius) into radius[i] and
// GlowTapPositions (Glow16TapPositions) into tap blocks xs, ys (tap k of
// pixel i at [k × kPixelSpanWidth + i]) for pixel i of s[0 .. n − 1], in
// lanes, by terms t; where skirtX is given, the skirt's side read columns
// (GlowSkirtPlaces) into its tap blocks: left in skirtX[i], right in
// skirtX[kPixelSpanWidth + i], and their rows (the pixel's) likewise in
// skirtY. radius, xs, ys, skirtX and skirtY are 64-byte aligned
// and take whole vectors (up to the span's width).
void GlowPlacesLanes(const PixelState* s, int32_t n, const GlowPlaces& t);

// Whether SameRefreshFlickerGainTimes(s[i], s[0]) for every i < n (n at
// least 1): their t, tBase and fieldRate have the same bits.
bool SameRefreshTimesLanes(const PixelState* s, int32_t n);

// ApplyVoltageRippleColour on s[0 .. n − 1] (the caller has checked
// VoltageRippleColourOn), the sines the budgeted maths' lane form.
void VoltageRippleLanes(const KOVARenderContext& ctx, PixelState* s, int32_t n);

}  // namespace kova

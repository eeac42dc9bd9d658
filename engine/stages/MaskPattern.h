// The tube's phosphor mask drawn procedurally (shadow-mask dot triads, an
// aperture grille, a slot mask) and the moire that appears when that mask is
// seen through a viewer's display with its own sub-pixel grid. Pure arithmetic,
// no tables; every CPU pixel kernel calls these same functions.
#pragma once
#include <cstdint>

#include "engine/frame/KOVARenderContext.h"

namespace kova {

// How strongly the red, green and blue phosphors are lit at (x, y), measured in
// pixels of a mask with the given pitch (pass pitch 1 for positions already in
// mask cells). type 2 aperture grille, 3 slot mask, anything else dot triad.
// The weights (0..1) are written, not accumulated; any two outputs may point to
// the same scratch float.
void MaskPatternWeights(int32_t type, float x, float y, float pitch, float sharpness, float* wr, float* wg,
                        float* wb);

// The weight of one phosphor (channel 0 red, 1 green, 2 blue) of MaskPatternWeights
// at (x, y), without working out the other two.
float MaskPatternWeight(int32_t type, float x, float y, float pitch, float sharpness, int32_t channel);

// The mask as one viewer grid of three sub-pixels sees it: layout 0 stripes,
// layout 1 staggered. Each output is the weight of its own colour sampled at that
// sub-pixel's position (offsets in viewer pitches, shifted by the phase and
// rotated by angle).
void SampleMaskMoireGrid(int32_t layout, int32_t type, float x, float y, float pitch, float sharpness,
                         float viewerPitch, float angle, float phaseX, float phaseY, float* outR, float* outG,
                         float* outB);

// The same grid with the rotation given as its cosine and sine.
void SampleMaskMoireGridTurned(int32_t layout, int32_t type, float x, float y, float pitch, float sharpness,
                               float viewerPitch, float ca, float sa, float phaseX, float phaseY, float* outR,
                               float* outG, float* outB);

// The viewer grids' drift at the context's time (the one home of its formula),
// and the once-per-frame copy the context builder keeps in the context.
MoireDrift MoireDriftOf(const KOVARenderContext& ctx);
void PrepareMoireDrift(KOVARenderContext& ctx);
// The drift at the context's time: its prepared copy while that matches the time
// fields, else worked out now.
MoireDrift PreparedMoireDriftOf(const KOVARenderContext& ctx);

// Adds the aliasing of the mask against two slowly drifting viewer grids to the
// pixel's channels r, g, b (read and written): at most 0.22 either way, and the
// channels end in 0..1. outW, outH: the picture's size as the viewer's display
// shows it; x, y: the pixel's mask-pattern position; scale: the render's
// downsampling (nothing is added from 2.5 up); pitch: the effective mask pitch;
// baseR, baseG, baseB: the weights already applied at this pixel; detail: local
// luma detail; lum: the pixel's luminance. Time is timeValue / timeScale (0 when
// timeScale is 0); the drift comes from the context's prepared copy when it
// matches the time fields.
void ApplyMaskMoire(const KOVARenderContext& ctx, int32_t outW, int32_t outH, float x, float y, float scale,
                    float pitch, float baseR, float baseG, float baseB, float detail, float lum, float* r, float* g,
                    float* b);

}  // namespace kova

// The values of one pixel that the stages of a CPU pixel kernel hand on to later
// stages. One instance per kernel call, on the calling thread's stack; nothing
// survives the call. The state is not zero-filled: BeginPixel (engine/kernels/PixelEntry.h)
// fills the entry values and the neutral starting values of the fields a later
// stage may read before one writes them; every other field is written by its
// stage before anything reads it. New fields get no default initialiser.
//
// Source samples are held as working values (channels on the 0..1 scale: 8-bit
// bytes / 255, 16-bit values × 2^-15, floats as stored), so the stage formulas
// are written once over floats and only fetching and packing know the depth.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/base/SamplerView.h"

namespace kova {

// One source sample in working values, channels in the hosts' A, R, G, B order.
struct WorkPixel {
  float a = 0.0f, r = 0.0f, g = 0.0f, b = 0.0f;
};

struct PixelState {
  // The pixel's start: every field BeginPixel (engine/kernels/PixelEntry.h) and
  // the kernel's settled source view fill leads the state, up to and including
  // crossTaken (kPixelStartBytes), so that a span's pixels start as a copy of
  // those bytes of its row's first pixel (engine/kernels/PixelSpans.h). A field
  // the start fills belongs here; every later field is written by its stage
  // before anything reads it.

  // Position.
  int32_t px, py;        // full-resolution pixel: x·d + output origin x, y·d + output origin y
  int32_t d;             // max(1, downsampleFactor); always 1 in the float kernel
  float nx, ny;          // screen coordinates, −1..1 across the picture
  float spotGain;        // beam gain of the spot: (clamp(beamGain, 0, 3) − 1)·0.8 + 1

  // The context's prepared source view at the kernel's depth, settled once for
  // the pixel by the kernel (SettleSourceView); null (set at entry) reads the
  // source the ordinary way.
  const SamplerView* sourceView;

  // Time.
  float t;           // seconds: timeValue / (timeScale + 1)
  float tBase;       // t posterised
  int32_t pf;        // the host time posterised (PF)
  float fieldRate;   // 50 for refresh modes 2 and 3, else 60
  float fieldIndex;  // floor(fieldRate·t)

  int32_t maskAlpha;  // the screen-mask alpha in the output depth's full scale (set at entry to full)

  // Beam: the plain source sample at (fx, fy), whose alpha decides the output
  // alpha, and the float kernel's alpha of the bilinear source sample at (fx, fy).
  WorkPixel centerSample;
  float centerAlpha;

  // Colour, nominally 0..1.
  float R, G, B;

  // The blue screen of a lost signal replaces the signal: where it covers the
  // pixel (blueWeight above 0, 0 at entry), every later read of the source for
  // this pixel is the blue field (with its snow) blended in by blueWeight.
  WorkPixel blueField;
  float blueWeight;
  float lineGain;

  float edgeGrad;  // the gradient of the neighbour samples (nL, nR, nU, nD below)
  float noiseFlicker, rfPattern;
  float screenMaskCover;

  int32_t outAlpha;  // the alpha decided at the end, in the output depth's full scale
  float floatAlpha;  // the float kernel's output alpha: 0, 1 or the screen-mask coverage

  // False until the source cross (crossL .. below) is first taken.
  bool crossTaken;

  // The mask position (set by the kernel after the start).
  float maskX, maskY;    // screen-space position for the phosphor mask and moire (not the float kernel's)
  int32_t maskW, maskH;  // screen-space picture size for the moire (not the float kernel's)

  // Tube geometry.
  float tubeX, tubeY;
  float baseFx, baseFy;  // source position from the geometry alone
  float fx, fy;          // current source sample position, pixels
  float insideTube;      // 0 or 1
  float vignetteGain;
  float borderFade;
  float tubeR2, tubeR;

  // Wiring and sync-glitch state.
  float wSeed, badWire, wDrop, wNoise, wSpd, evtOn;
  float wireSeverity;
  int32_t glitchEvent;
  float linePos;

  // Wiring and sync-glitch companions, written by the wiring state on every pixel.
  float gL;              // glitch intensity: glitchIntensity / 100
  float halfLineOffset;  // 0.5 on odd fields, else 0
  float wireTear;        // the wiring tear after its edge fade; 0 when the wiring displacement did not run

  // Beam.
  float focusRadius;

  // Handed from the colour encoding and scanline profile to the scan modulation
  // (both written by the encoding group on every pixel).
  float phaseNoiseAngle;  // the line's chroma phase-noise angle, applied again by the second phase noise
  float scanEdgeGrad;     // the source gradient of the scanline edge relief, read by the warp modulation

  // The source cross (samples one pixel left, right, above and below) as first
  // taken at (crossX, crossY), kept for later stages at the same position.
  WorkPixel crossL, crossR, crossU, crossD;
  float crossX, crossY;

  // Neighbour samples at (fx ± 1, fy) and (fx, fy ± 1).
  WorkPixel nL, nR, nU, nD;

  // The tube position's turn, cos and sin of atan2(tubeTurnY, tubeTurnX), as
  // the curvature fringe keeps it (engine/stages/TubeTurn.h): written only
  // where the fringe reaches the pixel.
  float tubeTurnCos, tubeTurnSin;
  float tubeTurnX, tubeTurnY;
  // What stays true of a span from its first stage to its last, worked out
  // once by the span renderer before the first stage (SetSpanAheads in
  // engine/kernels/SpanAheads.h) for the span forms: how many of the span's
  // pixels from this one on (this one included) read through this one's
  // sourceView (no stage changes a pixel's view), and how many no stage can
  // put under the blue screen (none is under it and the blue screen is off).
  // States driven without the span renderer must hold 0 here (a zeroed
  // state does): the span forms then look at every pixel.
  int32_t sameViewAhead, clearAhead;
};

// The bytes of a pixel's start: the leading fields, up to and including crossTaken.
inline constexpr size_t kPixelStartBytes = offsetof(PixelState, crossTaken) + sizeof(bool);

}  // namespace kova

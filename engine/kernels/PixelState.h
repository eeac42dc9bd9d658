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
#include <cstdint>

#include "engine/base/SamplerView.h"

namespace kova {

// One source sample in working values, channels in the hosts' A, R, G, B order.
struct WorkPixel {
  float a = 0.0f, r = 0.0f, g = 0.0f, b = 0.0f;
};

struct PixelState {
  // Position (entry).
  int32_t px, py;        // full-resolution pixel: x·d + output origin x, y·d + output origin y
  int32_t d;             // max(1, downsampleFactor); always 1 in the float kernel
  float maskX, maskY;    // screen-space position for the phosphor mask and moire (not the float kernel's)
  int32_t maskW, maskH;  // screen-space picture size for the moire (not the float kernel's)
  float nx, ny;          // screen coordinates, −1..1 across the picture
  float spotGain;        // beam gain of the spot: (clamp(beamGain, 0, 3) − 1)·0.8 + 1

  // The context's prepared source view at the kernel's depth, settled once for
  // the pixel by the kernel (SettleSourceView); null (set at entry) reads the
  // source the ordinary way.
  const SamplerView* sourceView;

  // Time (entry).
  float t;           // seconds: timeValue / (timeScale + 1)
  float tBase;       // t posterised
  int32_t pf;        // the host time posterised (PF)
  float fieldRate;   // 50 for refresh modes 2 and 3, else 60
  float fieldIndex;  // floor(fieldRate·t)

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
  WorkPixel centerSample;  // the plain source sample at (fx, fy); its alpha decides the output alpha
  float centerAlpha;       // the float kernel's: the alpha of the bilinear source sample at (fx, fy)

  // Colour, nominally 0..1.
  float R, G, B;

  // The blue screen of a lost signal replaces the signal: where it covers the
  // pixel (blueWeight above 0, 0 at entry), every later read of the source for
  // this pixel is the blue field (with its snow) blended in by blueWeight.
  WorkPixel blueField;
  float blueWeight;
  float lineGain;

  // Handed from the colour encoding and scanline profile to the scan modulation
  // (both written by the encoding group on every pixel).
  float phaseNoiseAngle;  // the line's chroma phase-noise angle, applied again by the second phase noise
  float scanEdgeGrad;     // the source gradient of the scanline edge relief, read by the warp modulation

  // The source cross (samples one pixel left, right, above and below) as first
  // taken at (crossX, crossY), kept for later stages at the same position;
  // crossTaken is false until one is taken (set at entry).
  WorkPixel crossL, crossR, crossU, crossD;
  float crossX, crossY;
  bool crossTaken;

  // Neighbour samples at (fx ± 1, fy) and (fx, fy ± 1) and their gradient.
  WorkPixel nL, nR, nU, nD;
  float edgeGrad;

  float noiseFlicker, rfPattern;
  float screenMaskCover;
  int32_t maskAlpha;  // the screen-mask alpha in the output depth's full scale (set at entry to full)

  int32_t outAlpha;  // the alpha decided at the end, in the output depth's full scale
  float floatAlpha;  // the float kernel's output alpha: 0, 1 or the screen-mask coverage
};

}  // namespace kova

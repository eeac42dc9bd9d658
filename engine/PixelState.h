// The values of one pixel that the stages of a CPU pixel kernel hand on to later
// stages. One instance per kernel call, on the calling thread's stack; nothing
// survives the call.
//
// Source samples are held as working values (channels on the 0..1 scale: 8-bit
// bytes / 255, 16-bit values × 2^-15, floats as stored), so the stage formulas
// are written once over floats and only fetching and packing know the depth.
#pragma once
#include <cstdint>

namespace kova {

// One source sample in working values, channels in the hosts' A, R, G, B order.
struct WorkPixel {
  float a = 0.0f, r = 0.0f, g = 0.0f, b = 0.0f;
};

struct PixelState {
  // Position (entry).
  int32_t px = 0, py = 0;  // full-resolution pixel: x·d + output origin x, y·d + output origin y
  int32_t d = 1;           // max(1, downsampleFactor)
  float maskX = 0.0f, maskY = 0.0f;  // screen-space position for the phosphor mask and moire
  int32_t maskW = 1, maskH = 1;      // screen-space picture size for the moire
  float nx = 0.0f, ny = 0.0f;        // screen coordinates, −1..1 across the picture
  float spotGain = 1.0f;             // beam gain of the spot: (clamp(beamGain, 0, 3) − 1)·0.8 + 1

  // Time (entry).
  float t = 0.0f;          // seconds: timeValue / (timeScale + 1)
  float tBase = 0.0f;      // t posterised
  int32_t pf = 0;          // the host time posterised (PF)
  float fieldRate = 60.0f; // 50 for refresh modes 2 and 3, else 60
  float fieldIndex = 0.0f; // floor(fieldRate·t)

  // Tube geometry.
  float tubeX = 0.0f, tubeY = 0.0f;
  float baseFx = 0.0f, baseFy = 0.0f;  // source position from the geometry alone
  float fx = 0.0f, fy = 0.0f;          // current source sample position, pixels
  float insideTube = 0.0f;             // 0 or 1
  float vignetteGain = 0.0f;
  float borderFade = 0.0f;
  float tubeR2 = 0.0f, tubeR = 0.0f;

  // Wiring and sync-glitch state.
  float wSeed = 0.0f, badWire = 0.0f, wDrop = 0.0f, wNoise = 0.0f, wSpd = 0.0f, evtOn = 0.0f;
  float wireSeverity = 0.0f;
  int32_t glitchEvent = 0;
  float linePos = 0.0f;

  // Beam.
  float focusRadius = 0.0f;
  WorkPixel centerSample;  // the plain source sample at (fx, fy); its alpha decides the output alpha

  // Colour, nominally 0..1.
  float R = 0.0f, G = 0.0f, B = 0.0f;
  float lineGain = 1.0f;

  // Handed from the colour encoding and scanline profile to the scan modulation
  // (both written by the encoding group on every pixel).
  float phaseNoiseAngle;  // the line's chroma phase-noise angle, applied again by the second phase noise
  float scanEdgeGrad;     // the source gradient of the scanline edge relief, read by the warp modulation

  // Neighbour samples at (fx ± 1, fy) and (fx, fy ± 1) and their gradient.
  WorkPixel nL, nR, nU, nD;
  float edgeGrad = 0.0f;

  float noiseFlicker = 0.0f, rfPattern = 0.0f;
  float screenMaskCover = 1.0f;
  int32_t maskAlpha = 0;  // the screen-mask alpha in the output depth's full scale (set at entry to full)

  int32_t outAlpha = 0;  // the alpha decided at the end, in the output depth's full scale
};

}  // namespace kova

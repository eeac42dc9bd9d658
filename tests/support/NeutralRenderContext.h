// A neutral render context for whole-pipeline checks of the 8-bit kernel: every
// optional stage switched off by its own strength, as far as the pipeline lets
// it be switched off. RGB connection, High quality, beam gain 1, no curvature,
// no noise, glitch, wiring, signal loss, bloom, glow, diffusion, glass, mask
// (pitch 0), screen mask or camera shutter, equal gammas (2.2 and 2.2), neutral
// colour temperature and tint, dot-triad mask type (so no damper or tie wires),
// and the time at exactly 100 s (time value 3,000,000 over a scale of 29,999:
// 3,000,000 / (29,999 + 1)), where the slow always-on sines of whole-second
// multiples sit near phase zero.
//
// The values the frame driver derives for such settings are written here the
// way the driver derives them, so that the same frame rendered through the
// host with NeutralDriverSettings (tests/host) gives the same bytes:
//  - tapCount 6: base 9 (High) x width factor 0.7 (a narrow source) x (pitch
//    factor 0.7 x 0.3 + 0.8) = 6.363, truncated;
//  - spotSigma: the floor 0.001 (the sum of the spread terms is not above it)
//    times (0.2 x beam gain before the picture-level feedback + 0.8);
//  - refreshFlicker = 0.98 + 0.02 sin(100 x 6.28318) at 60 Hz;
//  - the picture level `apl` as measured on the source;
//  - the eight derived tube values 0 (halation threshold 62 and radius 70 do
//    not act: halation is 0).
//
// Stages that still act in this context (no strength gate, or a gate the
// neutral settings still pass), named as they are used in the tests:
//  - quality jitter (a sub-pixel horizontal move of the sample position);
//  - beam spot powers: the focused spot raises each channel to the power 1.15;
//  - chroma smear over 0.3 pixels (k = 0.084) and ringing of strength 0.025;
//  - left-edge tint in the leftmost 3 % of the columns (red + up to 0.02);
//  - inline camera exposure (gain 1, neutral balance, sensor noise 0: only a
//    clamp) and the short smear towards the source 0.6 pixels to the left;
//  - the interference burst, whose chance per frame slot never falls below
//    0.1 × beam gain × 0.15 = 0.015 (it does not fire at 100 s; it does at
//    103.7667 s); the wiring contact event, by contrast, cannot fire while the
//    wire strength, dropouts, signal loss and glitch intensity are all 0;
//  - chroma phase noise twice (a rotation of the chroma by at most ±0.01 rad);
//  - tube power effects (all strengths 0: only the clamp);
//  - scanline edge relief (line gain x (0.92 + 0.08(1 − g)) x (0.95 + 0.05(1 − L)));
//  - vertical bleed (none on a flat source), ripple ghost (mix 0.003 with the
//    source), picture-level sag, the ripple factor and the line-gain apply with
//    its highlight darkening (1 − L^1.5 x 0.02), the highlight knee (above
//    0.72 only);
//  - left-edge flag (leftmost 6 % of the source columns);
//  - beam skirt over tapCount / 2 = 3 pixels each side (with beam skirt gain 0
//    the narrow core still averages);
//  - radial defocus (0 at the tube centre), power-up colour split (exp(−4)
//    after 2 s: red and blue mixed 0.0011 with the source);
//  - YIQ round trips of colour bleed, pitch shimmer, the re-clamp and the edge
//    hue twist; purity tint and corner softening (0 at the centre);
//  - colour temperature sines (amplitude 0.02, near phase zero) and the edge
//    desaturation (k = 0.04 at the centre, more towards the edge);
//  - local-contrast vignette (strength 0: factor 1), highlight rolloff (above
//    0.85 only), grain (±0.0018 scaled by brightness), gammas with exponent 1;
//  - chroma delay and comb (pulls the chroma towards the neighbours'), signal
//    noise with strength 0, refresh flicker and gain (x 0.98);
//  - edge shading of the rightmost 2 % of the columns (x 0.95).
#pragma once
#include <cmath>
#include <cstdint>

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/PixelEntry.h"
#include "platform/ae/EffectAPI.h"

namespace kova::test {

// The exact time of the neutral frame: 3,000,000 / (29,999 + 1) = 100 s.
constexpr int32_t kNeutralTimeValue = 3000000;
constexpr int32_t kNeutralTimeScale = 29999;

// `beamGainSetting` is the "Beam Spread Gain" before the picture-level feedback;
// beam gain after it is 1 (the caller chooses the setting that gives 1).
inline KOVARenderContext NeutralRenderContext(PF_EffectWorld* src, double apl, double beamGainSetting = 1.0) {
  KOVARenderContext ctx{};
  ctx.srcWorld = src;
  ctx.width = src->width;
  ctx.height = src->height;
  ctx.edgeMode = 2;  // black outside
  // Picture, beam and camera.
  ctx.colorTempMode = 2;
  ctx.maskType = 1;
  ctx.maskModel = 2;
  ctx.scanThickness = 1.1;
  ctx.quality = 3;
  ctx.connType = 4;
  ctx.drsScalePercent = 100;
  ctx.crtGamma = 2.2;
  ctx.outputGamma = 2.2;
  ctx.posterizeFPS = 60;
  ctx.shutterType = 2;
  ctx.isoGain = 1;
  ctx.wbKelvin = 6500;
  ctx.voltageRippleFreq = 60;
  ctx.apl = apl;
  ctx.tubeShape = 1;
  ctx.refreshRate = 1;
  ctx.combQuality = 50;
  ctx.breathingScale = 1;
  ctx.bendMode = 1;
  ctx.bendDecay = 10;
  ctx.bendScale = 1;
  ctx.bendSpeed = 1;
  ctx.phosphorType = 1;
  // Time and frame values.
  ctx.internalResolution = 1;
  ctx.downsampleFactor = 1;
  ctx.lowResWidth = ctx.width;
  ctx.lowResHeight = ctx.height;
  ctx.timeValue = kNeutralTimeValue;
  ctx.timeScale = kNeutralTimeScale;
  ctx.frameMs = 1000.0 * 1000.0 / double(kNeutralTimeScale);
  const float t = float(kNeutralTimeValue) / float(kNeutralTimeScale + 1);
  ctx.refreshFlicker = double(0.98f + 0.02f * std::sin(t * 6.28318f * 60.0f / 60.0f));
  ctx.drsScale = 1;
  // Picture controls.
  ctx.gainMul = 1;
  ctx.maskSharpness = 0.3;  // the estimate on a flat source; read only by the mask
  ctx.tintR = ctx.tintG = ctx.tintB = 1;
  ctx.jitterFreq = 1;
  ctx.dropoutDarken = 25;
  ctx.beamGain = 1;
  ctx.screenMaskShape = 1;
  ctx.screenMaskScale = 100;
  ctx.screenMaskMode = 2;
  ctx.fitScale = 1;
  // Phosphor decays keep their millisecond values with persistence off.
  ctx.phosphorDecayR = ctx.phosphorDecayG = ctx.phosphorDecayB = 5;
  // Signal faults: all strengths 0; the wire speed keeps its setting of 50.
  ctx.wireSpeed = 50;
  ctx.syncChewWidth = 12;
  ctx.humFreq = 1;
  ctx.rfFreq = 12;
  ctx.rfAngle = 20;
  ctx.dotCrawlFreq = 3;
  ctx.headSwitchHeight = 10;
  ctx.warpFreqY = 3;
  ctx.warpStripesX = 12;
  ctx.ifBarFreq = 2.5;
  // Derived beam and colour values.
  ctx.tapCount = 6;
  ctx.spotSigma = double(0.001f) * double(0.2f * float(beamGainSetting) + 0.8f);
  ctx.invScanThickness = 1.0 / 1.1;
  ctx.scanOpacityN = 0;
  ctx.ctR = ctx.ctG = ctx.ctB = 1;
  // Derived tube values with halation, glow, bloom and the beam gain excess 0.
  ctx.halationThreshold = 62;
  ctx.halationRadius = 70;
  kova::PrepareFrameTimes(ctx);
  return ctx;
}

}  // namespace kova::test

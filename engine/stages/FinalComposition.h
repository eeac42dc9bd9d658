// The last colour stages of the pixel kernels, after the alpha decision: a
// slight shading of the outermost columns, the picture-wide glitch events of
// the master glitch intensity, the earlier frames' phosphor trail added, glass
// speckle and scratch glints, the phosphor's own colour, the power cycle and
// the screen-mask multiply.
//
// Written once over the render context and the pixel's state; the steps that
// hash or sample are templates on the kernel traits K. The 16-bit kernel calls
// the trail add, the speckle and glints (with vignetteGain as their gain) and
// the screen-mask multiply.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/base/FloatToInt.h"
#include "engine/stages/GlitchColourEvents.h"
#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/base/PixelShared.h"
#include "engine/kernels/PixelState.h"
#include "engine/stages/FinalCompositionForm-inl.h"
#include "engine/stages/ScalarLane.h"

namespace kova {

// Edge shading (always runs): the leftmost 2 % of the columns × max(0.85, 1 -
// overscan × 0.001), the rightmost 2 % × a slowly breathing 0.95; clamped.
void ApplyEdgeShading(const KOVARenderContext& ctx, PixelState& s);

// The edge shading's values that depend on the settings and t alone: the width,
// the left columns' gain and the right columns' breathing gain at t.
struct EdgeShadingTerms {
  float width, left, right;
};
inline EdgeShadingTerms EdgeShadingTermsAt(const KOVARenderContext& ctx, float t) {
  return EdgeShadingTerms{float(ctx.width), std::max(0.85f, 1.0f - float(ctx.overscan) * 0.001f),
                          1.0f - (std::sin(t * 0.4f * kTwoPi) * 0.02f + 1.0f) * 0.05f};
}

// The edge shading with its values worked out.
inline void ApplyEdgeShadingWith(const EdgeShadingTerms& e, PixelState& s) {
  scalar_form::EdgeShadingOf<ScalarLane>(e.width, e.left, e.right, float(s.px), s.R, s.G, s.B);
}

// Picture-wide glitch events, when g = glitchIntensity / 100 > 0.0001: one
// chance per 1/60 s slot, raised by signalLoss, of a flagging, jumped or bounced
// frame (the raw source resampled), a colour kill, or digital noise; in a slot
// where an event ran, some pixels also flash brighter.
// Whether the glitch events' 1/60 s slot at t runs an event (g above 0.0001 and
// the slot's draw under its chance): the same for every pixel of a frame.
template <typename K>
inline bool GlitchEventSlotRuns(const KOVARenderContext& ctx, float t) {
  const float g = float(ctx.glitchIntensity) / 100.0f;
  if (!(g > 0.0001f)) return false;
  const int32_t k = TruncToInt32(std::floor(t * 60.0f));
  return K::H(ctx, k, 0, 999) < (float(ctx.signalLoss) / 100.0f * 0.2f + 0.1f) * g;
}

// The glitch events on a pixel whose slot runs an event (GlitchEventSlotRuns).
template <typename K>
inline void ApplyGlitchEventsInSlot(const KOVARenderContext& ctx, PixelState& s) {
  const float g = float(ctx.glitchIntensity) / 100.0f;
  const float t = s.t;
  const float f = std::floor(t * 60.0f);
  const int32_t k = TruncToInt32(f);
  const float v = K::H(ctx, k, 1, 888);
  const float W = float(ctx.width), Hgt = float(ctx.height);
  const float y = float(s.py);
  const float yn = y / Hgt;
  const float px = float(s.px);
  auto take = [&](const WorkPixel& c) {
    s.R = c.r;
    s.G = c.g;
    s.B = c.b;
  };
  if (v < 0.3f) {  // flagging: the top of the picture bends sideways most
    const float e = std::exp((8.0f - 4.0f * g) * (-yn));
    const float r = std::sin((K::H(ctx, k, 10, 333) * 10.0f + 30.0f) * yn);
    const float x =
        (r * 0.25f * e + e) * ((std::sin(t * 12.0f) * 0.5f + 0.5f) * (g + 1.0f) * W * 0.15f) + px;
    take(SampleSignal<K>(ctx, s, x, y));
  } else if (v < 0.5f) {  // jump: the whole frame shifted sideways, wrapping
    float x = std::fmod(std::sin((K::H(ctx, k, 9, 222) * 10.0f + 5.0f) * yn + t * 10.0f) * W * 0.05f * (g + 1.0f) +
                            (K::H(ctx, k, 2, 777) - 0.5f) * W * (g * 0.5f + 0.8f) + px,
                        W);
    if (x < 0.0f) x += W;
    take(SampleSignal<K>(ctx, s, x, y));
  } else if (v < 0.7f) {  // bounce: the frame shifted vertically, wrapping
    float y2 = (K::H(ctx, k, 3, 666) - 0.5f) * Hgt * (g * 0.2f + 0.1f) + y;
    if (y2 < 0.0f) y2 += Hgt;
    else if (y2 > Hgt) y2 -= Hgt;
    take(SampleSignal<K>(ctx, s, px, y2));
  } else if (v < 0.85f) {
    GlitchColourKill<K>(ctx, s, k);
  } else {
    GlitchDigitalNoise<K>(ctx, s, k, TruncToInt32(f * 1.1f));
  }
  if (K::H(ctx, s.px, s.py, TruncToInt32(t * 99.0f)) > 0.85f) {
    const float add = (g + 1.0f) * 0.2f;
    s.R += add;
    s.G += add;
    s.B += add;
  }
}

template <typename K>
inline void ApplyGlitchEvents(const KOVARenderContext& ctx, PixelState& s) {
  if (GlitchEventSlotRuns<K>(ctx, s.t)) ApplyGlitchEventsInSlot<K>(ctx, s);
}

// Trail add, when phosphorEnable and trailValid: the earlier frames at the
// pixel's own integer position, × phosphorWeightR, G, B, added (no clamp).
void AddTrail(const KOVARenderContext& ctx, PixelState& s);

// Glass speckle, when glassDirt > 0.001: on about half the pixels the colour is
// dimmed and a little of its own light scattered back. gain scales the amount
// (1 in the 8-bit kernel; the 16-bit kernel passes vignetteGain).
template <typename K>
inline void ApplyGlassSpeckle(const KOVARenderContext& ctx, PixelState& s, float gain) {
  if (!(float(ctx.glassDirt) > 0.001f)) return;
  scalar_form::GlassSpeckleOf<ScalarHashLane<K>>(ctx, float(ctx.glassDirt) / 100.0f, gain, s.px, s.py, s.R, s.G,
                                                  s.B);
}

// Scratch glints, when glassScratches > 0.001: rare pixels along short runs
// light up by glassScratches / 100 × gain (no clamp). In parts: the run's key
// (ScratchGlintRun: 300 pixels of a row share it), whether the run is lit
// (ScratchGlintRunLit) and the light added.
struct ScratchGlintRun {
  int32_t a, band;
};
inline ScratchGlintRun ScratchGlintRunOf(const PixelState& s) {
  return ScratchGlintRun{int32_t(uint32_t(s.px / 300) + uint32_t(s.py / 2)), s.py / 100};
}
// The first column right of x whose px / 300 (toward zero) differs from x's:
// the columns x .. end − 1 of a row share x's run.
inline int64_t ScratchGlintRunEnd(int32_t x) {
  const int64_t q = x / 300;
  if (x >= 0) return (q + 1) * 300;
  return q < 0 ? q * 300 + 1 : 300;
}
template <typename K>
inline bool ScratchGlintRunLit(const KOVARenderContext& ctx, const ScratchGlintRun& run) {
  return K::H(ctx, run.a, run.band, 5678) > 0.995f;
}
inline void AddScratchGlintLight(const KOVARenderContext& ctx, PixelState& s, float gain) {
  scalar_form::ScratchGlintLightOf<ScalarLane>(true, float(ctx.glassScratches) / 100.0f * gain, s.R, s.G, s.B);
}
template <typename K>
inline void AddScratchGlints(const KOVARenderContext& ctx, PixelState& s, float gain) {
  if (!(float(ctx.glassScratches) > 0.001f)) return;
  if (ScratchGlintRunLit<K>(ctx, ScratchGlintRunOf(s))) AddScratchGlintLight(ctx, s, gain);
}

// The phosphor's own colour, by phosphorType, from the Rec. 601 luma: 2 P31
// green, 3 P4 grey, 4 amber, 5 white P4; 1 and 6 (and others) unchanged.
void ApplyPhosphorColour(const KOVARenderContext& ctx, PixelState& s);
// Whether the phosphor type changes the colour at all (2 to 5).
inline bool PhosphorColourChanges(const KOVARenderContext& ctx) { return ctx.phosphorType >= 2 && ctx.phosphorType <= 5; }

// When screenMaskEnabled, the colour × screenMaskCover.
inline void ApplyScreenMaskMultiply(const KOVARenderContext& ctx, PixelState& s) {
  if (!ctx.screenMaskEnabled) return;
  scalar_form::ScreenMaskMultiplyOf<ScalarLane>(s.screenMaskCover, s.R, s.G, s.B);
}

}  // namespace kova

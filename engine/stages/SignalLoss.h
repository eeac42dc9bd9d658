// Signal-loss degradation: while the wiring model reports a bad connection or a
// sync-glitch event is on, the colour loses chroma and gains phase errors, the
// luminance flickers, line pairs drop out, snow is added and, with the blue
// screen enabled, a set that loses the signal shows a blue field. Written as
// small steps over one working record so that a kernel can swap single steps
// (the 16-bit kernel keeps the loss, the chroma, the flicker, the luma floor
// and the blue screen, and has its own cross-colour, dropout and snow).
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/base/FloatToInt.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/base/PixelShared.h"
#include "engine/base/Smoothstep.h"
#include "engine/lanes/VectorMath.h"
#include "engine/stages/ScalarLane.h"
#include "engine/stages/SignalLossForm-inl.h"

namespace kova {

// What the steps hand on to each other.
struct SignalLossWork {
  float slot = 0.0f;     // the time slot, floored
  int32_t slotI = 0;     // int(slot)
  int32_t seedKey = 0;   // int(wSeed × 100000)
  float burst = 0.0f;    // 1 in a burst slot, else 0
  float loss = 0.0f;     // 0..1
  float keep = 0.0f;     // 1 − loss
  float a = 0.0f;        // max(0, keep)^1.6
  float chromaLoss = 0.0f;
  YIQ c{0.0f, 0.0f, 0.0f};  // the working Y′, I′, Q′
};

// The stage runs only while the wiring model or a glitch event is active.
inline bool SignalLossActive(const PixelState& s) { return s.wireSeverity > 0.001f || s.glitchEvent != 0; }

// The time slot, the burst and the loss; glitch event 4 deepens the
// loss, event 5 raises wDrop and wNoise for the rest of the pixel.
template <typename K>
inline void SignalLossSlotAndLoss(const KOVARenderContext& ctx, PixelState& s, SignalLossWork& w) {
  w.slot = std::floor((s.wSpd * 2.2f + 0.8f + s.wDrop * 4.0f) * s.tBase);
  w.slotI = TruncToInt32(w.slot);
  w.seedKey = TruncToInt32(s.wSeed * 100000.0f);
  const float r = K::H(ctx, w.slotI, 21, w.seedKey);
  w.burst = r < std::min(0.95f, s.wDrop * 0.28f + 0.03f + s.wireSeverity * 0.18f) ? 1.0f : 0.0f;
  w.loss = std::min(1.0f, (r * 0.7f + 0.2f) * w.burst + s.wireSeverity);
  if (s.glitchEvent == 4) {
    w.loss = std::min(1.0f, K::H(ctx, TruncToInt32(s.fieldIndex), 4, 111) * 0.35f + w.loss + 0.25f);
  } else if (s.glitchEvent == 5) {
    s.wDrop = std::min(1.0f, s.wDrop + 0.25f);
    s.wNoise = std::min(1.0f, s.wNoise + 0.2f);
  }
}

// What of the signal is kept: keep, a and chromaLoss.
inline void SignalLossKeep(SignalLossWork& w) {
  w.keep = 1.0f - w.loss;
  w.a = std::pow(std::max(0.0f, w.keep), 1.6f);
  w.chromaLoss = 1.0f - w.a;
}

// The chroma phase error φ (phaseError in degrees): a slow wave over the tube
// (SignalLossPhaseWave, its sine the budgeted maths: φ only turns the chroma)
// and a draw of the row and the time slot. In parts for a span form that takes
// the sines in lanes: the wave's phase, then φ with its sine given.
inline float SignalLossPhaseWave(const PixelState& s) {
  return (s.tubeY * 0.11f + s.tBase * 0.18f + s.wSeed * 2.0f) * kTwoPi;
}
// The row's part of φ: the draw of the row and the time slot and the set's phase error.
template <typename K>
inline float SignalLossPhaseDrift(const KOVARenderContext& ctx, const PixelState& s, const SignalLossWork& w) {
  return (K::H(ctx, w.slotI, s.py, 331) - 0.5f) * 2.0f * (w.chromaLoss * 0.9f + 0.05f) +
         float(ctx.phaseError) * 0.01745328f;
}
inline float SignalLossPhaseWith(const SignalLossWork& w, float waveSine, float drift) {
  return waveSine * (w.chromaLoss * 0.45f + 0.15f) + drift;
}
template <typename K>
inline float SignalLossPhase(const KOVARenderContext& ctx, const PixelState& s, const SignalLossWork& w) {
  return SignalLossPhaseWith(w, vmath::Sin(SignalLossPhaseWave(s)), SignalLossPhaseDrift<K>(ctx, s, w));
}

// The colour's chroma turned by φ and scaled by g = Smoothstep(0.06,
// 0.18, a) × a × gScale (gScale 1 here; the 16-bit kernel's event 4 passes 0.1);
// φ's cosine cp and sine sp given, or φ (the budgeted SinCos: colour only).
inline void SignalLossChromaBy(const PixelState& s, SignalLossWork& w, float cp, float sp, float gScale) {
  scalar_form::SignalLossChromaOf<ScalarLane>(s.R, s.G, s.B, w.a, cp, sp, gScale, w.c.i, w.c.q);
}
inline void SignalLossChroma(const PixelState& s, SignalLossWork& w, float phi, float gScale) {
  float sp, cp;
  vmath::SinCos(phi, sp, cp);
  SignalLossChromaBy(s, w, cp, sp, gScale);
}

// The luminance flicker's wave sin((tBase × 0.07 + wSeed × 1.7) × 2π): the same
// along a row.
inline float SignalLossFlickerWave(const PixelState& s) { return std::sin((s.tBase * 0.07f + s.wSeed * 1.7f) * kTwoPi); }

// The luminance flicker's factor with its wave given (the same along a row),
// and Y′ from the colour's L601 times it.
template <typename K>
inline float SignalLossFlickerFactor(const KOVARenderContext& ctx, const SignalLossWork& w, float wave) {
  return wave * (w.loss * 0.1f + 0.03f) + ((float(ctx.beamGain) * 0.2f + 0.8f) * (w.loss * 0.25f + 0.05f) *
                                               ((K::H(ctx, w.slotI, 901, w.seedKey) - 0.5f) * 2.0f) +
                                           1.0f);
}
inline void SignalLossFlickerBy(const PixelState& s, SignalLossWork& w, float factor) {
  w.c.y = scalar_form::SignalLossFlickerOf<ScalarLane>(s.R, s.G, s.B, factor);
}
template <typename K>
inline void SignalLossFlicker(const KOVARenderContext& ctx, const PixelState& s, SignalLossWork& w) {
  SignalLossFlickerBy(s, w, SignalLossFlickerFactor<K>(ctx, w, SignalLossFlickerWave(s)));
}

// The edge cross-colour's wave along the line: its phase, and the wave (the
// budgeted sine: colour only).
inline float SignalLossEdgePhase(const PixelState& s) {
  return ((s.wSpd * 10.0f + 12.0f) * s.tBase + float(s.px) * 0.25f + float(s.py) * 0.03f) * kTwoPi;
}
inline float SignalLossEdgeWave(const PixelState& s) { return vmath::Sin(SignalLossEdgePhase(s)); }

// Edge cross-colour with its wave and the signal r at (fx + 1, fy) and l at
// (fx − 1, fy) given.
inline void SignalLossEdgeCrossColourWith(SignalLossWork& w, float wave, const WorkPixel& r, const WorkPixel& l) {
  scalar_form::SignalLossEdgeCrossColourOf<ScalarLane>(w.c.y, L601(r.r, r.g, r.b), L601(l.r, l.g, l.b), w.loss,
                                                       w.chromaLoss, wave, w.c.i, w.c.q);
}

// Edge cross-colour (not on RGB).
template <typename K>
inline void SignalLossEdgeCrossColour(const KOVARenderContext& ctx, const PixelState& s, SignalLossWork& w) {
  if (ctx.connType == 4) return;
  const float wave = SignalLossEdgeWave(s);
  const WorkPixel r = SampleSignal<K>(ctx, s, s.fx + 1.0f, s.fy);
  const WorkPixel l = SampleSignal<K>(ctx, s, s.fx - 1.0f, s.fy);
  SignalLossEdgeCrossColourWith(w, wave, r, l);
}

// Line-pair dropout, chosen per pair of rows (py >> 1) and time slot: whether
// the pixel's row pair dropped out and, if so, the chroma's and the luma's
// gains (SignalLossDropoutOf: the row and the slot decide it), then applied.
struct SignalLossDropout {
  bool dropped;
  float cg, yg;
};
template <typename K>
inline SignalLossDropout SignalLossDropoutOf(const KOVARenderContext& ctx, const PixelState& s,
                                             const SignalLossWork& w) {
  if (!(s.wDrop > 0.001f) && !(w.burst > 0.001f)) return SignalLossDropout{false, 1.0f, 1.0f};
  const float chance = std::min(0.95f, (s.wDrop * 0.18f + 0.01f + w.loss * 0.06f) * (w.burst * 0.65f + 0.35f));
  if (!(K::H(ctx, s.py >> 1, w.slotI, 913) < chance)) return SignalLossDropout{false, 1.0f, 1.0f};
  const float o = (K::H(ctx, s.py, w.slotI, 914) * 0.75f + 0.25f) * (s.wDrop * 0.65f + 0.35f);
  return SignalLossDropout{true, 1.0f - std::min(1.0f, o * 1.1f), 1.0f - std::min(0.95f, o)};
}
inline bool SignalLossDropoutBy(const SignalLossDropout& d, SignalLossWork& w) {
  if (!d.dropped) return false;
  scalar_form::SignalLossDropoutGainsOf<ScalarLane>(d.cg, d.yg, w.c.y, w.c.i, w.c.q);
  return true;
}
// Returns whether the pixel's row pair dropped out.
template <typename K>
inline bool SignalLossLinePairDropout(const KOVARenderContext& ctx, const PixelState& s, SignalLossWork& w) {
  return SignalLossDropoutBy(SignalLossDropoutOf<K>(ctx, s, w), w);
}

// Snow, when wNoise > 0.001 or loss > 0.1; the fine grain of the snow
// is added inside that gate. In parts: the gate, the scale m and whether the
// band of four rows has flakes in the slot (SignalLossSnowDrawOf: the row and
// the slot decide it), then the pixel's flake and grain.
struct SignalLossSnowDraw {
  bool on, flakes;
  float m;
};
// The third inputs of the flake's and the grain's draws.
inline int32_t SignalLossFlakeSeed(const SignalLossWork& w) { return TruncToInt32(w.slot * 11.0f); }
inline int32_t SignalLossGrainSeed(const SignalLossWork& w) { return TruncToInt32(w.slot * 3.0f + 99.0f); }
template <typename K>
inline SignalLossSnowDraw SignalLossSnowDrawOf(const KOVARenderContext& ctx, const PixelState& s,
                                               const SignalLossWork& w) {
  if (!(s.wNoise > 0.001f) && !(w.loss > 0.1f)) return SignalLossSnowDraw{false, false, 0.0f};
  const float m = w.loss * 0.75f + 0.25f;
  return SignalLossSnowDraw{true, K::H(ctx, w.slotI, s.py >> 2, 771) < (s.wNoise * 0.1f + 0.02f) * m, m};
}
template <typename K>
inline void SignalLossSnowBy(const KOVARenderContext& ctx, const PixelState& s, const SignalLossSnowDraw& d,
                             SignalLossWork& w) {
  if (!d.on) return;
  scalar_form::SignalLossSnowOf<ScalarHashLane<K>>(ctx, true, d.flakes, d.m, s.wNoise, s.px, s.py,
                                                   SignalLossFlakeSeed(w), SignalLossGrainSeed(w), w.c.y);
}
template <typename K>
inline void SignalLossSnow(const KOVARenderContext& ctx, const PixelState& s, SignalLossWork& w) {
  SignalLossSnowBy<K>(ctx, s, SignalLossSnowDrawOf<K>(ctx, s, w), w);
}

// Above a level of 0.6 (the loss, or the float kernel's wire severity) the
// luminance y does not fall below 0.1.
inline void RaiseLumaFloor(float level, float& y) {
  if (level > 0.6f && y < 0.1f) y = 0.1f;
}

// The luma floor: at a loss above 0.6 the luminance does not fall below 0.1.
inline void SignalLossLumaFloor(SignalLossWork& w) { RaiseLumaFloor(w.loss, w.c.y); }

// The wave of the 16-bit and float kernels' hue wobble along the line:
// sin(px × 0.6 + wireTear × 0.1 + py × 0.6 + t × 20), t unposterised.
inline float SignalLossHueWave(const PixelState& s) {
  return std::sin(float(s.px) * 0.6f + s.wireTear * 0.1f + float(s.py) * 0.6f + s.t * 20.0f);
}

// The blue screen of a set that has lost the signal, with snow. It replaces the
// signal: the later stages read the blue field for the source. In parts:
// whether the set shows the blue field (SignalLossBlueScreenShows: the slot,
// tBase, wDrop, wSpd and the keep decide it, so a row's pixels share it), then
// the pixel's field or snow.
template <typename K>
inline bool SignalLossBlueScreenShows(const KOVARenderContext& ctx, const PixelState& s, const SignalLossWork& w) {
  const float q = (K::H(ctx, w.slotI, 0, 0) - 0.5f) * 0.12f + std::sin(2.0f * s.tBase) * 0.08f + w.keep;
  const float lim = s.wDrop * 0.05f + 0.06f + w.burst * 0.06f;
  const float c = std::min(0.9f, (s.wDrop * 2.0f + 2.4f) * (lim + 0.1f - q));
  bool blue = q < lim;
  if (!blue && q < lim + 0.1f)
    blue = K::H(ctx, FloorToInt32((s.wSpd * 0.45f + 0.25f) * s.tBase), 55, w.seedKey) < std::max(0.0f, c);
  return blue;
}
template <typename K>
inline void SignalLossBlueScreenBy(const KOVARenderContext& ctx, PixelState& s, const SignalLossWork& w) {
  if (K::H(ctx, s.px, s.py, TruncToInt32(w.slot * 41.0f)) > 0.82f - s.wNoise * 0.3f) {
    const float snow = K::H(ctx, s.px, s.py, TruncToInt32(w.slot * 43.0f));
    CoverWithBlueScreen(s, snow, snow, snow, 1.0f);
    return;
  }
  const float level = std::sin((s.tBase * 0.9f + s.tubeY * 0.05f) * kTwoPi) * 0.2f + 0.75f;
  CoverWithBlueScreen(s, level * 0.02f, level * 0.05f, level * 0.78f, 1.0f);
}
template <typename K>
inline void SignalLossBlueScreen(const KOVARenderContext& ctx, PixelState& s, const SignalLossWork& w) {
  if (ctx.blueScreenEnable && SignalLossBlueScreenShows<K>(ctx, s, w)) SignalLossBlueScreenBy<K>(ctx, s, w);
}

}  // namespace kova

// The disturbances of the sync and deflection that move the sample position
// after the wiring model: vertical roll, field shift, sync tear, line jitter
// with the sync kick, warp sway, sync noise, sync chew, the head-switch band,
// RF spikes, the degauss wobble, the resolution quantise, the field offset and
// the quality jitter. Written once for the CPU kernels; where the kernels run a
// step on a different time (t or the posterised tBase) the time is an argument,
// and the field offset's gate is the caller's. Templated on the kernel traits
// where a step draws a hash.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/base/FloatToInt.h"
#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/kernels/LineSpanMemo.h"
#include "engine/base/PixelShared.h"
#include "engine/kernels/PixelState.h"
#include "engine/base/Smoothstep.h"
#include "engine/stages/SpanScalarLane.h"

namespace kova {

// Vertical roll, when rollEnabled: the picture runs at rollSpeed heights per
// second with a slow wander, plus half a line on odd fields; fy wrapped into
// 0..Hgt. `time` is t in the 8-bit kernel. In parts: the lift and the half
// line, which the time, the field rate and the wiring state decide
// (VerticalRollLiftAt), then the row moved and wrapped (VerticalRollWith).
struct VerticalRollLift {
  float lift, half;
};
template <typename K>
inline VerticalRollLift VerticalRollLiftAt(const KOVARenderContext& ctx, const PixelState& s, float time) {
  const float Hgt = float(ctx.height);
  const float v = float(ctx.rollSpeed);
  const int32_t pf = FloorToInt32(s.fieldRate * time);
  const float x = (std::fabs(v) * 0.15f + 0.2f) * time;
  const float kf = std::floor(x);
  const float f = x - kf;
  const int32_t k = TruncToInt32(kf);
  const float z0 = K::H(ctx, k, 77, 611);
  const float z1 = K::H(ctx, int32_t(uint32_t(k) + 1u), 77, 611);
  const float wander = (z1 - z0) * (3.0f - 2.0f * f) * (f * f) + z0 - 0.5f;
  return VerticalRollLift{
      (wander * 0.015f * (std::min(1.0f, s.gL + s.wireSeverity) * 0.5f + 1.0f) + v * time) * Hgt,
      (pf & 1) != 0 ? 0.5f : 0.0f};
}
// std::fmod(x, h), with the rows just outside 0..h worked out directly: x itself
// when |x| < h, x − h or x + h (exact, x lying within a factor two of h) when
// h < |x| < 2h; libm's fmod elsewhere (x = ±h included, whose remainder keeps
// the sign of x).
inline float RollRowRemainder(float x, float h) {
  if (x >= 0.0f && x < h) return x;
  if (x > h && x < h + h) return x - h;
  if (x < 0.0f && x > -h) return x;
  if (x < -h && x > -(h + h)) return x + h;
  return std::fmod(x, h);
}
inline void VerticalRollWith(const KOVARenderContext& ctx, PixelState& s, const VerticalRollLift& l) {
  const float Hgt = float(ctx.height);
  float y = RollRowRemainder(l.lift + s.fy + l.half, Hgt);
  if (y < 0.0f) y = y + Hgt;
  s.fy = y;
}
template <typename K>
inline void VerticalRoll(const KOVARenderContext& ctx, PixelState& s, float time) {
  if (!ctx.rollEnabled) return;
  VerticalRollWith(ctx, s, VerticalRollLiftAt<K>(ctx, s, time));
}
// VerticalRoll at each pixel's s[p].*time on s[0 .. n - 1], the lift taken once
// while the time, the field rate and the wiring state keep their bits.
template <typename K>
inline void VerticalRollOverSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n, float PixelState::*time) {
  if (!ctx.rollEnabled) return;
  LineSpanMemo<4, VerticalRollLift> lift;
  for (int32_t p = 0; p < n; ++p) {
    const PixelState& q = s[p];
    VerticalRollWith(ctx, s[p],
                     lift.Get({InputBits(q.*time), InputBits(q.fieldRate), InputBits(q.gL), InputBits(q.wireSeverity)},
                              [&] { return VerticalRollLiftAt<K>(ctx, q, q.*time); }));
  }
}

// Field shift, when fieldShiftEnabled and fieldShift above 0.0001: even rows
// move left and odd rows right by a slowly varying amount. `time` is tBase in
// the 8-bit kernel.
inline void FieldShift(const KOVARenderContext& ctx, PixelState& s, float time) {
  const float shift = float(ctx.fieldShift);
  if (!ctx.fieldShiftEnabled || !(shift > 0.0001f)) return;
  const float w = std::sin((time * 0.1f + s.tubeY * 0.15f) * kTwoPi);
  const float a = (w * 0.4f + 0.6f) * shift;
  s.fx = (s.py & 1) != 0 ? s.fx + a : s.fx - a;
}

// Sync tear, when tearEnabled with tearStrength and tearDensity above 0.0001:
// bands of at least 8 rows, each torn sideways in some time slots (tBase).
// A tear band's draw at tBase tb: whether the band (index idx) is torn in this
// time slot, and its sideways value v. Reads only the band and the time.
struct SyncTearDraw {
  bool torn;
  float v;
};

template <typename K>
inline SyncTearDraw SyncTearDrawAt(const KOVARenderContext& ctx, int32_t idx, float tb) {
  const float spd = ClampF(float(ctx.tearSpeed) / 10.0f, 0.0f, 1.0f);
  const float chance = ClampF(float(ctx.noise) / 100.0f * 0.4f + 0.6f, 0.0f, 1.0f);
  if (!(K::H(ctx, idx, FloorToInt32((spd * 6.0f + 1.0f) * tb), 311) < chance)) return SyncTearDraw{false, 0.0f};
  const float a = (spd * 3.0f + 0.6f) * tb;
  const float kf = std::floor(a);
  const float f = a - kf;
  const int32_t k = TruncToInt32(kf);
  const float h0 = K::H(ctx, idx, k, 37);
  return SyncTearDraw{true,
                      (K::H(ctx, idx, int32_t(uint32_t(k) + 1u), 37) - h0) * (3.0f - 2.0f * f) * (f * f) + h0 - 0.5f};
}

// Whether the sync tear is on: tearEnabled with tearStrength and tearDensity above 0.0001.
inline bool SyncTearOn(const KOVARenderContext& ctx) {
  return ctx.tearEnabled && float(ctx.tearStrength) > 0.0001f && float(ctx.tearDensity) > 0.0001f;
}

// The sync tear's values that read only the context: its strength, the band's
// height and the width of a tear across it.
struct SyncTearTerms {
  float strength, band, width;
};
inline SyncTearTerms SyncTearTermsOf(const KOVARenderContext& ctx) {
  const float density = float(ctx.tearDensity), Hgt = float(ctx.height);
  const float band = std::max(8.0f, Hgt / (density * 8.0f + 1.0f));
  return SyncTearTerms{float(ctx.tearStrength), band, band * 0.45f};
}

// The sync tear (on) with the band's draw taken by draw(idx, tb) (SyncTearDrawAt).
template <typename Draw>
inline void SyncTearWith(const SyncTearTerms& k, PixelState& s, Draw draw) {
  const float tb = s.tBase, band = k.band;
  const int32_t idx = TruncFloatToInt32(s.fy / band);
  const SyncTearDraw d = draw(idx, tb);
  if (!d.torn) return;
  const float wob = std::sin((tb * 0.12f + s.tubeY * 0.05f) * kTwoPi);
  const float v = d.v;
  const float m = s.fy - (float(idx) * band + band * 0.5f + wob * band * 0.4f);
  const float g = std::exp(-(m * m) / (k.width * k.width)) * (std::fabs(2.0f * v) * 0.35f + 0.65f);
  s.fx = s.fx + 2.0f * v * k.strength * g;
}
template <typename Draw>
inline void SyncTearWith(const KOVARenderContext& ctx, PixelState& s, Draw draw) {
  SyncTearWith(SyncTearTermsOf(ctx), s, draw);
}

template <typename K>
inline void SyncTear(const KOVARenderContext& ctx, PixelState& s) {
  if (!SyncTearOn(ctx)) return;
  SyncTearWith(ctx, s, [&](int32_t idx, float tb) { return SyncTearDrawAt<K>(ctx, idx, tb); });
}

// The sync kick of the line jitter: in some fields (tBase) the picture below a
// hashed row is kicked sideways, dying away downwards.
// A field's sync kick draws (field k2 = floor(fieldRate × tBase)): the chance
// draw, the kick's size, where it starts and its length draw.
struct SyncKickDraws {
  float gate, at, pos, len;
};

template <typename K>
inline SyncKickDraws SyncKickDrawsAt(const KOVARenderContext& ctx, int32_t k2) {
  return SyncKickDraws{K::H(ctx, k2, 91, 901), K::H(ctx, k2, 94, 904), K::H(ctx, k2, 92, 902), K::H(ctx, k2, 93, 903)};
}

// The sync kick's values that read only the context: its size and the chance
// the sync tear adds.
struct SyncKickTerms {
  float amp, extra, Hgt;
};
inline SyncKickTerms SyncKickTermsOf(const KOVARenderContext& ctx) {
  const float jitter = float(ctx.jitter);
  SyncKickTerms k{jitter * 0.35f, 0.0f, float(ctx.height)};
  if (ctx.tearEnabled) {
    k.amp = float(ctx.tearStrength) * 0.55f + jitter * 0.35f;
    k.extra = 0.25f;
  }
  return k;
}

// Whether the kick strikes the pixel's field, which reads only its glitch
// intensity, wire severity, field rate and tBase, with the field's draws taken
// by draws(k2) (SyncKickDrawsAt).
struct SyncKickStrike {
  bool strikes;
  SyncKickDraws d;
};
// The pixel's field k2; the kick's chance of a field at the pixel's chance c
// (0.0001 < c <= 1); its highest, at c = 1 (the float arithmetic only grows
// with c); and whether a field with draws d can be struck at all (its chance
// draw below that highest chance).
inline int32_t SyncKickFieldOf(const PixelState& s) { return FloorToInt32(s.fieldRate * s.tBase); }
inline constexpr float SyncKickFieldChance(float c) { return std::min(0.18f, c * 0.06f + 0.006f); }
inline constexpr float kSyncKickMostChance = SyncKickFieldChance(1.0f);
inline bool SyncKickFieldMayStrike(const SyncKickDraws& d) { return kSyncKickMostChance > d.gate; }
template <typename Draws>
inline SyncKickStrike SyncKickStrikeOf(const SyncKickTerms& k, const PixelState& s, Draws draws) {
  const float amp = k.amp, extra = k.extra;
  const float u = s.gL * 0.7f + s.wireSeverity;
  const float chance = u + extra > 1.0f ? 1.0f : u + extra;
  if (!(amp > 0.0001f) || !(chance > 0.0001f)) return SyncKickStrike{false, {}};
  const SyncKickDraws d = draws(SyncKickFieldOf(s));
  return SyncKickStrike{SyncKickFieldChance(chance) > d.gate, d};
}

// The kick of a pixel whose field it strikes, with the field's draws d.
inline void SyncKickMove(const SyncKickTerms& k, PixelState& s, const SyncKickDraws& d) {
  const float amp = k.amp, Hgt = k.Hgt;
  const float at = d.at;
  const float pos = d.pos;
  const float len = (d.len * 0.25f + 0.1f) * Hgt;
  const float e = std::exp(-std::max(0.0f, s.fy - pos * Hgt) / std::max(1.0f, len));
  s.fx = s.fx + e * (at - 0.5f) * 2.0f * amp * (Smoothstep(0.0f, 0.12f, 1.0f - std::fabs(s.nx)) * 0.4f + 0.6f);
}

// The sync kick with the field's draws taken by draws(k2) (SyncKickDrawsAt).
template <typename Draws>
inline void SyncKickWith(const SyncKickTerms& k, PixelState& s, Draws draws) {
  const SyncKickStrike strike = SyncKickStrikeOf(k, s, draws);
  if (strike.strikes) SyncKickMove(k, s, strike.d);
}
template <typename Draws>
inline void SyncKickWith(const KOVARenderContext& ctx, PixelState& s, Draws draws) {
  SyncKickWith(SyncKickTermsOf(ctx), s, draws);
}

template <typename K>
inline void SyncKick(const KOVARenderContext& ctx, PixelState& s) {
  SyncKickWith(ctx, s, [&](int32_t k2) { return SyncKickDrawsAt<K>(ctx, k2); });
}

// Line jitter, when jitter and jitterFreq are above 0.0001: value noise over
// bands of rows and time (tBase), stronger at the top with glitches, then the
// sync kick.
// The value noise's draws at band j and time slot k: the four corners and the
// glitch draw.
struct LineJitterDraws {
  float h00, h10, h01, h11, glitch;
};

template <typename K>
inline LineJitterDraws LineJitterDrawsAt(const KOVARenderContext& ctx, int32_t j, int32_t k) {
  const int32_t j1 = int32_t(uint32_t(j) + 1u), k1 = int32_t(uint32_t(k) + 1u);
  return LineJitterDraws{SaltedHashNoise<K>(ctx, j, k), SaltedHashNoise<K>(ctx, j1, k), SaltedHashNoise<K>(ctx, j, k1),
                         SaltedHashNoise<K>(ctx, j1, k1), K::H(ctx, j, k, 777)};
}

// Whether the line jitter is on: jitter and jitterFreq above 0.0001.
inline bool LineJitterOn(const KOVARenderContext& ctx) {
  return float(ctx.jitter) > 0.0001f && float(ctx.jitterFreq) > 0.0001f;
}

// The line jitter's values that read only the context: its amount, the
// picture height, the rows of a band (at least 2), the time slots a second and
// the noise's share of the glitch.
struct LineJitterTerms {
  float jitter, Hgt, rows, rate, noise;
};
inline LineJitterTerms LineJitterTermsOf(const KOVARenderContext& ctx) {
  const float freq = float(ctx.jitterFreq), Hgt = float(ctx.height);
  const float rows = Hgt / (freq * 18.0f + 8.0f);
  return LineJitterTerms{float(ctx.jitter), Hgt, std::max(2.0f, rows), std::min(6.0f, freq) * 2.0f + 8.0f,
                         float(ctx.noise) / 100.0f * 0.15f};
}

#include "engine/stages/LineJitterForm-inl.h"

// The line jitter (on) without the sync kick, with the draws taken by
// draws(j, k) (LineJitterDrawsAt).
template <typename Draws>
inline void LineJitterWith(const LineJitterTerms& terms, PixelState& s, Draws draws) {
  using L = SpanScalarLane;
  float jf, kf, sb, st;
  LineJitterSlotsOf<L>(terms, s.fy, s.tBase, jf, kf, sb, st);
  const LineJitterDraws d = draws(TruncToInt32(jf), TruncToInt32(kf));
  s.fx = LineJitterMoveOf<L>(terms, d.h00, d.h10, d.h01, d.h11, d.glitch, sb, st, s.fy, s.gL, s.wireSeverity, s.fx);
}
template <typename Draws>
inline void LineJitterWith(const KOVARenderContext& ctx, PixelState& s, Draws draws) {
  LineJitterWith(LineJitterTermsOf(ctx), s, draws);
}

template <typename K>
inline void LineJitter(const KOVARenderContext& ctx, PixelState& s) {
  if (!LineJitterOn(ctx)) return;
  LineJitterWith(ctx, s, [&](int32_t j, int32_t k) { return LineJitterDrawsAt<K>(ctx, j, k); });
  SyncKick<K>(ctx, s);
}

// Warp sway, when warpStrength is above 0.0001: a slow sideways sway (t).
// Whether the warp sways the picture at all.
inline bool WarpSwayOn(const KOVARenderContext& ctx) { return float(ctx.warpStrength) > 0.0001f; }
// The warp's sway at time t, the move every pixel of that time takes.
inline float WarpSwayMove(const KOVARenderContext& ctx, float t) {
  return (std::sin(t * 3.7f + 2.0f) * 0.5f + std::sin(t * 1.5f)) * float(ctx.warpStrength) * float(ctx.width) * 0.0005f;
}
inline void WarpSway(const KOVARenderContext& ctx, PixelState& s) {
  if (!WarpSwayOn(ctx)) return;
  s.fx = s.fx + WarpSwayMove(ctx, s.t);
}

// Sync noise, always: each row moves by a hash of the row and the posterised frame.
// The sync noise's move of row py in posterised frame pf.
template <typename K>
inline float SyncNoiseShift(const KOVARenderContext& ctx, int32_t py, int32_t pf) {
  return (K::H(ctx, py, 0, pf) - 0.5f) * (float(ctx.noise) * 0.0008f) * float(ctx.width) * 0.05f;
}

template <typename K>
inline void SyncNoise(const KOVARenderContext& ctx, PixelState& s) {
  s.fx = s.fx + SyncNoiseShift<K>(ctx, s.py, s.pf);
}

// Sync chew, when syncChewStrength is above 0.0001: the leftmost syncChewWidth
// percent of the columns jitter by row, fading to 0 at that width. `time` is
// tBase in the 8-bit kernel.
inline bool SyncChewOn(const KOVARenderContext& ctx) { return float(ctx.syncChewStrength) > 0.0001f; }
// The chew's draw of row py at `time`.
template <typename K>
inline float SyncChewDraw(const KOVARenderContext& ctx, int32_t py, float time) {
  return K::H(ctx, py, TruncToInt32(time * 83.0f), 777);
}
// The chew (on) with the draw of the pixel's row taken by draw() (SyncChewDraw), where it reaches.
template <typename Draw>
inline void SyncChewWith(const KOVARenderContext& ctx, PixelState& s, Draw draw) {
  const float strength = float(ctx.syncChewStrength);
  const float W = float(ctx.width);
  const float cw = float(ctx.syncChewWidth) / 100.0f;
  const float u = float(s.px) / W;
  if (!(cw > u)) return;
  s.fx = s.fx + (draw() - 0.5f) * strength / 100.0f * (1.0f - u / std::max(0.0001f, cw)) * W * 0.02f;
}
template <typename K>
inline void SyncChew(const KOVARenderContext& ctx, PixelState& s, float time) {
  if (!SyncChewOn(ctx)) return;
  SyncChewWith(ctx, s, [&] { return SyncChewDraw<K>(ctx, s.py, time); });
}

// Head-switch band, when headSwitchStrength is above 0.0001: a wavy band at the
// bottom whose height is headSwitchHeight percent of the picture. `time` is
// tBase in the 8-bit kernel.
inline bool HeadSwitchBandOn(const KOVARenderContext& ctx) { return float(ctx.headSwitchStrength) > 0.0001f; }
// The band's draw of row py at `time`.
template <typename K>
inline float HeadSwitchBandDraw(const KOVARenderContext& ctx, int32_t py, float time) {
  return K::H(ctx, py, TruncToInt32(time * 51.0f), 9);
}
// The band (on) at `time` with the draw n of the pixel's row (HeadSwitchBandDraw).
inline void HeadSwitchBandWith(const KOVARenderContext& ctx, PixelState& s, float time, float n) {
  const float strength = float(ctx.headSwitchStrength);
  const float Hgt = float(ctx.height);
  const float w = std::sin((s.tubeX * 0.3f + time * 0.9f) * kTwoPi);
  const float bh = std::max(2.0f, float(ctx.headSwitchHeight) / 100.0f * Hgt);
  const float z = s.fy - (Hgt - bh * 0.5f);
  s.fx = s.fx + ((n - 0.5f) * 0.4f + w * 0.6f) * std::exp(-(z * z) / (bh * bh)) * strength / 100.0f * 2.0f;
}
template <typename K>
inline void HeadSwitchBand(const KOVARenderContext& ctx, PixelState& s, float time) {
  if (!HeadSwitchBandOn(ctx)) return;
  HeadSwitchBandWith(ctx, s, time, HeadSwitchBandDraw<K>(ctx, s.py, time));
}

// How a kernel pushes a spike's row sideways: (tearStrength + jitter) × push ×
// the spike's shape, and with edgeWeighted also × (v × 0.5 + 0.5), v = min(1, Σ
// over R, G, B of |sample(fx + 1) − sample(fx − 1)|). The 8-bit kernel pushes by
// 0.5 without the edge weight, the 16-bit one by 0.35 with it.
struct RfSpikePush {
  float push = 0.5f;
  bool edgeWeighted = false;
};

// RF spikes: single rows torn around a hashed column, some also moved
// vertically. `time` is tBase in the 8-bit kernel, t in the 16-bit one.
// The chance p that a row spikes, from the context:
inline float RfSpikeChance(const KOVARenderContext& ctx) {
  const float c = ctx.rfEnabled ? ClampF(float(ctx.rfStrength) / 100.0f, 0.0f, 1.0f) : 0.0f;
  return std::min(1.0f, float(ctx.noise) / 100.0f * 0.35f + c * 0.2f);
}

// A row's spike draws at a time, which read only the row and the time: whether
// it spikes (chance p), the spike's column (a share of the width), its sign and
// the draw that decides the vertical move.
struct RfSpikeDraws {
  bool spikes;
  float pos, sign, lift;
};
template <typename K>
inline RfSpikeDraws RfSpikeDrawsAt(const KOVARenderContext& ctx, int32_t py, float time, float p) {
  if (!(K::H(ctx, py, TruncToInt32(time * 67.0f), 903) < p)) return RfSpikeDraws{false, 0.0f, 0.0f, 0.0f};
  return RfSpikeDraws{true, K::H(ctx, py, TruncToInt32(time * 59.0f), 37),
                      K::H(ctx, py, TruncToInt32(time * 23.0f), 17) < 0.5f ? -1.0f : 1.0f,
                      K::H(ctx, py, TruncToInt32(time * 71.0f), 29)};
}

// The spike of the pixel's row given its draws d (RfSpikeDrawsAt with chance p).
template <typename K>
inline void RfSpikesWith(const KOVARenderContext& ctx, PixelState& s, float p, const RfSpikeDraws& d,
                         RfSpikePush o = {}) {
  if (!d.spikes) return;
  const float W = float(ctx.width);
  const float wd = std::max(10.0f, (p * 0.1f + 0.03f) * W);
  const float dx = float(s.px) - d.pos * W;
  const float g = std::exp(-(dx * dx) / (wd * wd)) * d.sign;
  float push = (float(ctx.tearStrength) * o.push + float(ctx.jitter) * o.push) * g;
  if (o.edgeWeighted) {
    const WorkPixel l = SampleSignal<K>(ctx, s, s.fx - 1.0f, s.fy), r = SampleSignal<K>(ctx, s, s.fx + 1.0f, s.fy);
    const float v = std::min(1.0f, std::fabs(r.r - l.r) + std::fabs(r.g - l.g) + std::fabs(r.b - l.b));
    push = push * (v * 0.5f + 0.5f);
  }
  s.fx = s.fx + push;
  if (d.lift < 0.3f) s.fy = s.fy + (K::H(ctx, s.px, s.py, 11) * 1.5f + 0.5f) * g;
}

template <typename K>
inline void RfSpikes(const KOVARenderContext& ctx, PixelState& s, float time, RfSpikePush o = {}) {
  const float p = RfSpikeChance(ctx);
  RfSpikesWith<K>(ctx, s, p, RfSpikeDrawsAt<K>(ctx, s.py, time, p), o);
}

// Degauss wobble, when deGaussState is above 0.001 (t).
inline bool DegaussWobbleOn(const KOVARenderContext& ctx) { return float(ctx.deGaussState) > 0.001f; }
// The wobble's wave that reads only t.
inline float DegaussWobbleTimeWave(float t) { return std::sin(t * 50.0f); }
// The wobble (on) with the wave of the pixel's t (DegaussWobbleTimeWave).
inline void DegaussWobbleWith(const KOVARenderContext& ctx, PixelState& s, float timeWave) {
  const float a = float(ctx.deGaussState) / 100.0f;
  s.fx = s.fx + (std::sin(s.fy * 0.1f + s.t * 20.0f) * a * 10.0f + timeWave * a * 20.0f);
}
inline void DegaussWobble(const KOVARenderContext& ctx, PixelState& s) {
  if (!DegaussWobbleOn(ctx)) return;
  DegaussWobbleWith(ctx, s, DegaussWobbleTimeWave(s.t));
}

// Resolution quantise, when drsEnabled: fx and fy snapped down to multiples of
// drsScale (a scale below 1 counts as 1).
inline void ResolutionQuantise(const KOVARenderContext& ctx, PixelState& s) {
  if (!ctx.drsEnabled) return;
  const float q = std::max(1.0f, float(ctx.drsScale));
  s.fx = std::floor(s.fx / q) * q;
  s.fy = std::floor(s.fy / q) * q;
}

// Field offset: every row half a line down on odd fields and up on even ones
// (floor(t·fieldRate)). The 8-bit kernel applies it with the field shift on; the
// others always.
inline void FieldOffset(PixelState& s, bool on) {
  if (!on) return;
  s.fy = s.fy + ((FloorToInt32(s.t * s.fieldRate) & 1) != 0 ? 0.5f : -0.5f);
}

// Quality jitter, always: a small sideways jitter, 0.003 of the width at High
// quality, 0.006 at Medium, 0.012 otherwise (t).
// The quality jitter's line draw, which reads only the row and t.
template <typename K>
inline float QualityJitterDraw(const KOVARenderContext& ctx, int32_t py, float t) {
  return K::H(ctx, py, TruncToInt32(t * 120.0f), 5);
}

// The quality jitter with the line's draw given (QualityJitterDraw of the row and t).
inline void QualityJitterWith(const KOVARenderContext& ctx, PixelState& s, float draw) {
  const float q = ctx.quality == 3 ? 0.003f : (ctx.quality == 2 ? 0.006f : 0.012f);
  s.fx = s.fx + ((draw - 0.5f) * 0.3f + std::sin((s.tubeY * 0.35f + s.t * 0.9f) * kTwoPi) * 0.7f) * q * float(ctx.width);
}

template <typename K>
inline void QualityJitter(const KOVARenderContext& ctx, PixelState& s) {
  QualityJitterWith(ctx, s, QualityJitterDraw<K>(ctx, s.py, s.t));
}

}  // namespace kova

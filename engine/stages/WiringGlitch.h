// The wiring and sync-glitch model: a loose contact that tears the picture
// sideways in slots of time, and the field-long sync-glitch events. Written
// once for the CPU kernels and split so that a kernel can swap single parts:
//   WiringState            — the per-frame state (always computed);
//   WiringTearWave         — the contact's tear wave of the row (its row terms
//                            WiringTearTermsOf, the wave WiringTearWaveWith);
//   GlitchFlagging, GlitchLineJump, GlitchVerticalBounce — the per-event
//                            displacements of the 8-bit kernel (events 1, 2, 3;
//                            the flagging's row terms GlitchFlaggingTermsOf);
//   GlitchFlaggingPlain, GlitchLineShiftPlain — events 1 and 2 of the 16-bit
//                            and float kernels;
//   ApplyWiringTear        — the tear faded out at the left and right edges;
//   WiringDisplacement     — the tear wave, the event and the faded tear;
//   WiringAndGlitch        — the whole stage in that order, the event set chosen;
//   WiringAndGlitchOverSpan — the same over a span, the state taken once while
//                            its inputs keep their bits.
// Templated on the kernel traits for the hash.
#pragma once
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/base/FloatToInt.h"
#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/kernels/LineSpanMemo.h"
#include "engine/kernels/PixelState.h"
#include "engine/base/Smoothstep.h"

namespace kova {

// wNoise, wDrop, wSpd, wSeed, badWire, gL, the field index and its half-line
// offset (refresh modes 1 to 3), the contact event
// (evtOn) and its severity, and the field's glitch event; wireTear starts at 0.
// A contact event is possible only while badWire, wDrop or gL is above 0.
template <typename K>
inline void WiringState(const KOVARenderContext& ctx, PixelState& s) {
  s.wNoise = float(ctx.wireNoise) / 100.0f;
  s.wDrop = float(ctx.wireDropouts) / 100.0f;
  s.wSpd = float(ctx.wireSpeed) / 50.0f;
  s.wSeed = float(ctx.wireSeed) / 1000.0f;
  s.badWire = std::min(1.0f, float(ctx.wireStrength) / 100.0f + float(ctx.signalLoss) / 100.0f);
  s.gL = float(ctx.glitchIntensity) / 100.0f;
  s.wireTear = 0.0f;

  s.fieldIndex = std::floor(s.fieldRate * s.t);
  const int32_t fi = TruncToInt32(s.fieldIndex);
  const float r0 = K::H(ctx, fi, 0, 999);
  const bool resolvedMode = ctx.refreshRate >= 1 && ctx.refreshRate <= 3;
  s.halfLineOffset = (resolvedMode && (fi & 1) != 0) ? 0.5f : 0.0f;

  const int32_t slot = FloorToInt32(s.tBase * (s.wSpd * 1.4f + 0.6f + s.wDrop * 4.0f));
  const int32_t seedKey = TruncToInt32(s.wSeed * 100000.0f);
  s.evtOn = 0.0f;
  if (s.badWire > 0.0f || s.wDrop > 0.0f || s.gL > 0.0f) {
    const float chance = std::min(0.95f, s.wDrop * 0.35f + 0.04f + s.badWire * 0.2f + s.gL * 0.08f);
    s.evtOn = K::H(ctx, slot, 17, seedKey) < chance ? 1.0f : 0.0f;
  }
  s.wireSeverity =
      std::min(1.0f, (K::H(ctx, slot, 18, seedKey) * 0.75f + 0.25f) * s.evtOn * (s.badWire * 0.8f + 0.2f) + s.badWire);

  s.glitchEvent = 0;
  if (s.gL > 0.0001f && (s.wireSeverity * 0.2f + 0.1f) * s.gL > r0) {
    const float v = K::H(ctx, fi, 1, 888);
    s.glitchEvent = v < 0.3f ? 1 : v < 0.5f ? 2 : v < 0.7f ? 3 : v < 0.85f ? 4 : 5;
  }
}

// The inputs WiringState reads from the pixel (the context aside): its field
// rate, t and tBase. Two pixels whose inputs have the same bits get the same state.
inline bool SameWiringInputs(const PixelState& a, const PixelState& b) {
  return std::bit_cast<uint32_t>(a.fieldRate) == std::bit_cast<uint32_t>(b.fieldRate) &&
         std::bit_cast<uint32_t>(a.t) == std::bit_cast<uint32_t>(b.t) &&
         std::bit_cast<uint32_t>(a.tBase) == std::bit_cast<uint32_t>(b.tBase);
}

// The fields WiringState writes, copied from a pixel it ran on.
inline void CopyWiringState(const PixelState& from, PixelState& to) {
  to.wNoise = from.wNoise;
  to.wDrop = from.wDrop;
  to.wSpd = from.wSpd;
  to.wSeed = from.wSeed;
  to.badWire = from.badWire;
  to.gL = from.gL;
  to.wireTear = from.wireTear;
  to.fieldIndex = from.fieldIndex;
  to.halfLineOffset = from.halfLineOffset;
  to.evtOn = from.evtOn;
  to.wireSeverity = from.wireSeverity;
  to.glitchEvent = from.glitchEvent;
}

// Whether the wiring displacement runs for this pixel.
inline bool WiringDisplacementRuns(const PixelState& s) { return s.wireSeverity > 0.001f || s.glitchEvent != 0; }

// The contact's tear of the row: three sine waves down the picture (at the
// line position, per pixel), the breathing of the contact and a small per-row
// hash. WiringTearTermsOf works out what the time, the wiring state and the
// row decide (WiringTearInputs lists what it reads of the pixel);
// WiringTearWaveWith sets linePos (the half-line offset plus fy) and returns
// the tear.
struct WiringTearTerms {
  float k;              // the waves' phase
  float fa, fb, fc;     // the three waves' hashed frequency factors
  float size, rowHash;  // the tear's size and the row's hash factor
};
template <typename K>
inline WiringTearTerms WiringTearTermsOf(const KOVARenderContext& ctx, const PixelState& s) {
  const float t = s.t, W = float(ctx.width);
  WiringTearTerms w;
  w.k = ((std::sin(s.wSeed * 10.0f + t * 0.5f) * 0.5f + 1.0f) *
             ((s.gL * 2.0f + (s.wireSeverity * 5.0f + 1.0f)) * 15.0f * s.wSpd) +
         2.0f) *
            t +
        s.wSeed * 500.0f + (s.wSpd * 10.0f + 6.0f) * s.evtOn;
  const int32_t m = TruncToInt32(s.wSeed * 100.0f);
  w.fa = (K::H(ctx, m, 0, 2) - 0.5f) * 0.3f + 1.0f;
  w.fb = (K::H(ctx, m, 0, 1) - 0.5f) * 0.3f + 1.0f;
  w.fc = (K::H(ctx, m, 0, 3) - 0.5f) * 0.3f + 1.0f;
  const float c = (s.wSpd * 3.0f + 2.0f) * t;
  const float b = std::sin(s.wSeed * 50.0f + c * 1.618f) * 0.2f + (std::sin(s.wSeed * 100.0f + c) * 0.2f + 0.6f);
  const float curve = std::pow(std::max(0.0f, b), 3.0f - std::min(1.0f, s.wireSeverity) * 2.0f);
  w.size = curve * ((s.wireSeverity * s.wireSeverity + s.gL * 0.05f) * W * 0.05f) *
           ((s.wDrop * 1.2f + 0.8f) * s.evtOn + 1.0f);
  w.rowHash = K::H(ctx, TruncToInt32(s.wSeed * 1000.0f + s.fieldRate * t), s.py, 101) * 0.3f + 0.7f;
  return w;
}
inline std::array<uint32_t, 9> WiringTearInputs(const PixelState& s) {
  return {std::bit_cast<uint32_t>(s.t),           std::bit_cast<uint32_t>(s.wSeed),
          std::bit_cast<uint32_t>(s.gL),          std::bit_cast<uint32_t>(s.wireSeverity),
          std::bit_cast<uint32_t>(s.wSpd),        std::bit_cast<uint32_t>(s.evtOn),
          std::bit_cast<uint32_t>(s.wDrop),       std::bit_cast<uint32_t>(s.fieldRate),
          uint32_t(s.py)};
}
inline float WiringTearWaveWith(const WiringTearTerms& w, PixelState& s) {
  s.linePos = s.halfLineOffset + s.fy;
  const float L = s.linePos * 0.02f;
  const float wave = std::sin(w.fa * (L * 2.7f) - w.k * 1.5f) * 0.6f + std::sin(w.fb * L + w.k);
  const float w3 = std::sin(w.fc * (L * 5.2f) + w.k * 0.7f);
  return (wave + w3 * 0.3f) * 0.6f * w.size * w.rowHash;
}
template <typename K>
inline float WiringTearWave(const KOVARenderContext& ctx, PixelState& s) {
  return WiringTearWaveWith(WiringTearTermsOf<K>(ctx, s), s);
}

// Event 1 (flagging) of the 8-bit kernel: a ringing tear that dies away down
// the picture. What the row decides (GlitchFlaggingTermsOf: the time, the wire
// speed, gL, the field index and the row) and the tear at the pixel's line
// position with those terms (GlitchFlaggingWith).
struct GlitchFlaggingTerms {
  float pulse;     // (a × 0.5 + 0.5) × ((gL + 1) × W × 0.15), a the time's sine
  float ringRate;  // the ring's hashed rate down the picture
  float decay;     // the ring's decay rate, 8 − min(1, gL) × 5
  float extra;     // with gL above 0.5 the row's hashed extra, (h − 0.5) × 0.05
};
template <typename K>
inline GlitchFlaggingTerms GlitchFlaggingTermsOf(const KOVARenderContext& ctx, const PixelState& s) {
  const float W = float(ctx.width);
  const int32_t fi = TruncToInt32(s.fieldIndex);
  const float a = std::sin(s.t * 12.0f * s.wSpd);
  GlitchFlaggingTerms f;
  f.pulse = (a * 0.5f + 0.5f) * ((s.gL + 1.0f) * (W * 0.15f));
  f.ringRate = K::H(ctx, fi, 10, 333) * 20.0f + 10.0f;
  f.decay = 8.0f - std::min(1.0f, s.gL) * 5.0f;
  f.extra = s.gL > 0.5f ? (K::H(ctx, s.py, TruncToInt32(s.fieldIndex * 10.0f), 5) - 0.5f) * 0.05f : 0.0f;
  return f;
}
inline std::array<uint32_t, 5> GlitchFlaggingInputs(const PixelState& s) {
  return {std::bit_cast<uint32_t>(s.t), std::bit_cast<uint32_t>(s.wSpd), std::bit_cast<uint32_t>(s.gL),
          std::bit_cast<uint32_t>(s.fieldIndex), uint32_t(s.py)};
}
inline void GlitchFlaggingWith(const KOVARenderContext& ctx, const GlitchFlaggingTerms& f, const PixelState& s,
                               float& tear) {
  const float yn = s.linePos / float(ctx.height);
  const float ring = std::sin(yn * f.ringRate);
  const float rec = std::exp(f.decay * -yn);
  const float extra = s.gL > 0.5f ? f.extra * std::exp(-2.0f * yn) : 0.0f;
  tear = tear + f.pulse * (ring * rec * 0.8f + extra);
}
template <typename K>
inline void GlitchFlagging(const KOVARenderContext& ctx, const PixelState& s, float& tear) {
  GlitchFlaggingWith(ctx, GlitchFlaggingTermsOf<K>(ctx, s), s, tear);
}

// Event 2 (line jump) of the 8-bit kernel: with gL above 0.3 the rows near a
// hashed height jump vertically; every row shifts sideways, fx wrapped into 0..W.
template <typename K>
inline void GlitchLineJump(const KOVARenderContext& ctx, PixelState& s) {
  const float Hgt = float(ctx.height), W = float(ctx.width);
  const int32_t fi = TruncToInt32(s.fieldIndex);
  const float p = K::H(ctx, fi, 2, 777);
  const float q = K::H(ctx, fi, 9, 222);
  const float wv = std::sin((q * 10.0f + 5.0f) * (s.linePos / Hgt) + s.t * 10.0f * s.wSpd);
  if (s.gL > 0.3f && Hgt * 0.2f > std::fabs(s.fy - K::H(ctx, fi, 8, 444) * Hgt))
    s.fy = s.fy + (K::H(ctx, TruncToInt32(s.fy), fi, 99) - 0.5f) * Hgt * 0.05f * s.gL;
  float x = std::fmod(W * 0.05f * (s.gL + 1.0f) * wv + (p - 0.5f) * W * (s.gL * 0.5f + 0.8f) + s.fx, W);
  if (x < 0.0f) x = x + W;
  s.fx = x;
}

// Event 1 of the 16-bit and float kernels: e = exp(−(8 − 4 gL) × yn) (gL not limited);
// the tear grows by (ring × 0.25 × e + e) × (pulse × (gL + 1) × W × 0.15).
template <typename K>
inline void GlitchFlaggingPlain(const KOVARenderContext& ctx, const PixelState& s, float& tear) {
  const float W = float(ctx.width);
  const int32_t fi = TruncToInt32(s.fieldIndex);
  const float yn = s.linePos / float(ctx.height);
  const float e = std::exp(-(8.0f - 4.0f * s.gL) * yn);
  const float ring = std::sin(yn * (K::H(ctx, fi, 10, 333) * 10.0f + 30.0f));
  tear = tear + (ring * 0.25f * e + e) * ((std::sin(s.t * 12.0f) * 0.5f + 0.5f) * (s.gL + 1.0f) * W * 0.15f);
}

// Event 2 of the 16-bit and float kernels: every row shifts sideways, fx wrapped into 0..W;
// no vertical jump and no wire-speed factor.
template <typename K>
inline void GlitchLineShiftPlain(const KOVARenderContext& ctx, PixelState& s) {
  const float W = float(ctx.width);
  const int32_t fi = TruncToInt32(s.fieldIndex);
  const float yn = s.linePos / float(ctx.height);
  const float wv = std::sin((K::H(ctx, fi, 9, 222) * 10.0f + 5.0f) * yn + s.t * 10.0f);
  float x = std::fmod(wv * W * 0.05f * (s.gL + 1.0f) + (K::H(ctx, fi, 2, 777) - 0.5f) * W * (s.gL * 0.5f + 0.8f) + s.fx,
                      W);
  if (x < 0.0f) x = x + W;
  s.fx = x;
}

// Event 3 (vertical bounce): the whole field jumps vertically, fy wrapped into 0..Hgt.
template <typename K>
inline void GlitchVerticalBounce(const KOVARenderContext& ctx, PixelState& s) {
  const float Hgt = float(ctx.height);
  const int32_t fi = TruncToInt32(s.fieldIndex);
  float y = s.fy + (K::H(ctx, fi, 3, 666) - 0.5f) * Hgt * (s.gL * 0.2f + 0.1f);
  if (y < 0.0f)
    y = y + Hgt;
  else if (y > Hgt)
    y = y - Hgt;
  s.fy = y;
}

// The tear faded out within 10 % of the half-width from the left and right
// edges, added to fx and kept as wireTear.
inline void ApplyWiringTear(PixelState& s, float tear) {
  s.wireTear = Smoothstep(0.0f, 0.1f, 1.0f - std::fabs(s.nx)) * tear;
  s.fx = s.fx + s.wireTear;
}

// Which displacements glitch events 1 and 2 make: the 8-bit kernel's flagging
// and line jump, or the plain flagging and line shift of the 16-bit and float
// kernels. Event 3 is the same bounce in every kernel.
enum class GlitchEventSet { kFull, kPlain };

// After the state: the tear wave, the event's displacement and the faded tear
// (wireTear) when the contact is bad or a glitch event runs; the 8-bit
// flagging's row terms given in flagging, or worked out here when it is null.
template <typename K>
inline void WiringDisplacementWith(const KOVARenderContext& ctx, PixelState& s, GlitchEventSet events,
                                   const WiringTearTerms& terms, const GlitchFlaggingTerms* flagging = nullptr) {
  float tear = WiringTearWaveWith(terms, s);
  const bool plain = events == GlitchEventSet::kPlain;
  switch (s.glitchEvent) {
    case 1:
      if (plain)
        GlitchFlaggingPlain<K>(ctx, s, tear);
      else if (flagging)
        GlitchFlaggingWith(ctx, *flagging, s, tear);
      else
        GlitchFlagging<K>(ctx, s, tear);
      break;
    case 2:
      if (plain)
        GlitchLineShiftPlain<K>(ctx, s);
      else
        GlitchLineJump<K>(ctx, s);
      break;
    case 3: GlitchVerticalBounce<K>(ctx, s); break;
    default: break;
  }
  ApplyWiringTear(s, tear);
}
template <typename K>
inline void WiringDisplacement(const KOVARenderContext& ctx, PixelState& s, GlitchEventSet events) {
  if (!WiringDisplacementRuns(s)) return;
  WiringDisplacementWith<K>(ctx, s, events, WiringTearTermsOf<K>(ctx, s));
}

// The wiring and sync-glitch stage: the state on every pixel, then the
// displacement. Events 4 and 5 act later, on the colour.
template <typename K>
inline void WiringAndGlitch(const KOVARenderContext& ctx, PixelState& s, GlitchEventSet events) {
  WiringState<K>(ctx, s);
  WiringDisplacement<K>(ctx, s, events);
}

// The stage over the states of a span (neighbouring pixels, in order): the
// state worked out once for each run of pixels whose inputs keep their bits and
// copied to the rest of the run, then the displacement on each pixel, the tear's
// row terms and the flagging's taken once while their inputs keep their bits.
// Every state ends as WiringAndGlitch leaves it.
template <typename K>
inline void WiringAndGlitchOverSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n, GlitchEventSet events) {
  const PixelState* stateOf = nullptr;  // the last pixel whose state was worked out
  bool oneState = true;                 // whether every pixel took the first's state
  bool oneRow = true;                   // whether every pixel lies on the first's row
  for (int32_t i = 0; i < n; ++i) {
    PixelState& p = s[i];
    if (stateOf && SameWiringInputs(*stateOf, p)) {
      CopyWiringState(*stateOf, p);
    } else {
      WiringState<K>(ctx, p);
      stateOf = &p;
      oneState = oneState && i == 0;
    }
    oneRow = oneRow && p.py == s[0].py;
  }
  // One state on one row: the tear's inputs (the time, the field rate, the
  // state and the row) keep their bits over the span, and whether the
  // displacement runs (it reads the state alone) is the same for every pixel.
  // The 8-bit flagging's row terms (event 1) read the time, the state and the
  // row too (GlitchFlaggingInputs), none of which the displacement moves.
  const bool flags = events == GlitchEventSet::kFull;
  if (n > 0 && oneState && oneRow) {
    if (!WiringDisplacementRuns(s[0])) return;
    const WiringTearTerms terms = WiringTearTermsOf<K>(ctx, s[0]);
    GlitchFlaggingTerms flagging{};
    const bool flagged = flags && s[0].glitchEvent == 1;
    if (flagged) flagging = GlitchFlaggingTermsOf<K>(ctx, s[0]);
    for (int32_t i = 0; i < n; ++i) WiringDisplacementWith<K>(ctx, s[i], events, terms, flagged ? &flagging : nullptr);
    return;
  }
  LineSpanMemo<9, WiringTearTerms> tear;
  LineSpanMemo<5, GlitchFlaggingTerms> flagging;
  for (int32_t i = 0; i < n; ++i) {
    PixelState& p = s[i];
    if (!WiringDisplacementRuns(p)) continue;
    const GlitchFlaggingTerms* f =
        flags && p.glitchEvent == 1
            ? &flagging.Get(GlitchFlaggingInputs(p), [&] { return GlitchFlaggingTermsOf<K>(ctx, p); })
            : nullptr;
    const WiringTearTerms& terms = tear.Get(WiringTearInputs(p), [&] { return WiringTearTermsOf<K>(ctx, p); });
    WiringDisplacementWith<K>(ctx, p, events, terms, f);
  }
}

}  // namespace kova

// The broadcast colour path of one pixel: the colour is split into luma and a
// colour-difference pair of the refresh mode's standard (NTSC YIQ, PAL or SECAM),
// disturbed by dot crawl and RF chroma noise, and decoded again; then the line's
// chroma phase jitters. The steps are separate so that every kernel (and the
// 16-bit kernel's second encoding) puts them together in its own way.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/base/FloatToInt.h"
#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/base/PixelShared.h"
#include "engine/kernels/PixelState.h"
#include "engine/lanes/VectorMath.h"
#include "engine/stages/GlareEncodingScalarLane.h"

namespace kova {

// The connection with 0 read as 2 (Composite): 1 RF, 2 Composite, 3 S-Video, 4 RGB.
inline int32_t EncodingConnection(int32_t connType) { return connType == 0 ? 2 : connType; }

// A colour in transit: the luma of the source colour (y0), the luma that will be
// decoded (yc, moved by the RF noise) and the colour-difference pair (v, u).
struct EncodedColour {
  float y0, yc, v, u;
};

// The settings of the whole encoding, taken once for many pixels: the refresh
// mode, the connection (0 read as 2), whether the dot crawl runs and with its
// edge factor, its strength k, whether the RF chroma noise acts, and PAL's
// factor of V on odd rows.
struct EncodeDecodeTerms {
  int32_t refreshRate, conn;
  bool dotCrawl, edgeFactor, rf;
  float k, palScale;
};

// The encoding's formulas over a lane type, in namespace kova for the one-float lane.
#include "engine/stages/ColourEncodingLaneFormulas-inl.h"

// The colour-difference pair (V, U) of a colour. PAL (refresh mode 2) and SECAM
// (3) share one pair, the one that DecodeColour inverts; every other mode uses
// YIQ with V = Q and U = I.
inline void ColourDifferencePair(int32_t refreshRate, float r, float g, float b, float& v, float& u) {
  ColourDifferencePairOf<GlareEncodingScalarLane>(refreshRate, r, g, b, v, u);
}

// Luma and pair of a colour, before any disturbance (yc = y0).
inline EncodedColour EncodeColour(int32_t refreshRate, float r, float g, float b) {
  EncodedColour e;
  e.y0 = L601(r, g, b);
  e.yc = e.y0;
  ColourDifferencePair(refreshRate, r, g, b, e.v, e.u);
  return e;
}

// Dot crawl strength k: dotCrawlStrength / 100, at least 0.25 on the RF connection.
inline float DotCrawlStrength(const KOVARenderContext& ctx) {
  const float k = float(ctx.dotCrawlStrength) / 100.0f;
  return ctx.connType == 1 ? std::max(0.25f, k) : k;
}

// The phase of the crawling subcarrier pattern at a pixel and time; the
// pattern's frequency f and speed from the settings taken once for many pixels.
struct DotCrawlMotion {
  float f, speed;
};
inline DotCrawlMotion DotCrawlMotionOf(const KOVARenderContext& ctx) {
  return DotCrawlMotion{std::max(0.1f, float(ctx.dotCrawlFreq)), float(ctx.dotCrawlSpeed)};
}
inline float DotCrawlPhaseOf(DotCrawlMotion m, int32_t px, int32_t py, float t) {
  return (float(px) * 0.5f * m.f + float(py) * 0.5f * m.f + m.speed * t * 6.0f) * kPi;
}
inline float DotCrawlPhase(const KOVARenderContext& ctx, int32_t px, int32_t py, float t) {
  return DotCrawlPhaseOf(DotCrawlMotionOf(ctx), px, py, t);
}

// The crawling subcarrier pattern s at a pixel and time, −1..1: the sine of its
// phase in the budgeted maths (engine/lanes/VectorMath.h).
inline float DotCrawlWave(const KOVARenderContext& ctx, int32_t px, int32_t py, float t) {
  return vmath::Sin(DotCrawlPhase(ctx, px, py, t));
}

// The dot crawl's edge factor 0.2..1: larger where the luma y0 differs from the
// source to the right and to the left.
inline float DotCrawlEdgeFactor(float y0, const WorkPixel& right, const WorkPixel& left) {
  return DotCrawlEdgeFactorOf<GlareEncodingScalarLane>(y0, L601(right.r, right.g, right.b), L601(left.r, left.g, left.b));
}

// The RF connection, or RF interference switched on, adds chroma noise.
inline bool RfChromaNoiseOn(const KOVARenderContext& ctx) { return ctx.rfEnabled || ctx.connType == 1; }

// The RF chroma noise amount n at a pixel: a hash around 0 times rfStrength / 100,
// at least 0.15 on the RF connection.
// The strength a and the time slot the hash takes (TruncToInt32 of t × 1234).
inline float RfChromaNoiseStrength(const KOVARenderContext& ctx) {
  const float a = float(ctx.rfStrength) / 100.0f;
  return ctx.connType == 1 ? std::max(0.15f, a) : a;
}
inline constexpr float kRfChromaNoiseSlotRate = 1234.0f;
template <typename K>
inline float RfChromaNoise(const KOVARenderContext& ctx, int32_t px, int32_t py, float t) {
  return RfChromaNoiseOf<GlareEncodingScalarLane>(K::H(ctx, px, py, TruncToInt32(t * kRfChromaNoiseSlotRate)),
                                                  RfChromaNoiseStrength(ctx));
}

// V and U move by 0.8 n, the decoded luma by 0.4 n (from y0 when nothing else moved it).
inline void AddRfChromaNoise(EncodedColour& e, float n) { AddRfChromaNoiseOf<GlareEncodingScalarLane>(n, e.yc, e.v, e.u); }

// Decodes by refresh mode, each channel clamped to 0..1. conn is the connection
// with 0 read as 2. PAL: odd rows (py) lose part of V (10 % for S-Video, 40 %
// otherwise). SECAM: where the RF noise moved the luma by more than 0.1 on RF or
// Composite, a red/blue flare. NTSC (every other mode): YIQ with I = U, Q = V.
// PAL's factor of V on odd rows for the connection conn.
inline float PalOddRowScale(int32_t conn) { return 1.0f - 2.0f * (conn == 3 ? 0.05f : 0.2f); }

// The SECAM flare where the RF noise moved the luma (yc from y0) by more than
// 0.1 on RF or Composite: a hash of the pixel and time × 0.2, else 0.
template <typename K>
inline float SecamFlare(const KOVARenderContext& ctx, int32_t conn, int32_t px, int32_t py, float t, float yc,
                        float y0) {
  if (conn <= 2 && std::fabs(yc - y0) > 0.1f) return K::H(ctx, px, py, TruncToInt32(t * 100.0f)) * 0.2f;
  return 0.0f;
}

template <typename K>
inline void DecodeColour(const KOVARenderContext& ctx, int32_t conn, int32_t px, int32_t py, float t,
                         const EncodedColour& e, float& r, float& g, float& b) {
  DecodeColourOf<GlareEncodingScalarLane>(
      ctx.refreshRate, PalOddRowScale(conn), (py & 1) != 0,
      [&](float yc, float y0) { return SecamFlare<K>(ctx, conn, px, py, t, yc, y0); }, e.y0, e.yc, e.v, e.u, r, g, b);
}

// How a kernel runs the dot crawl of the colour encoding.
struct DotCrawlOptions {
  bool edgeFactor = true;       // the 16-bit and float kernels leave the edge factor out
  bool gateOnPercent = false;   // the 16-bit kernel: on when dotCrawlStrength > 0.0001 or on RF,
                                // instead of k > 0.0001
};

// Whether the encoding runs the dot crawl (settings only): on RF and Composite,
// with the strength gate of the options.
// DotCrawlRunsAt takes the connection conn (0 read as 2) and the strength k.
inline bool DotCrawlRunsAt(const KOVARenderContext& ctx, DotCrawlOptions o, int32_t conn, float k) {
  if (conn > 2) return false;
  return o.gateOnPercent ? (ctx.dotCrawlStrength > 0.0001 || ctx.connType == 1) : k > 0.0001f;
}
inline bool DotCrawlRuns(const KOVARenderContext& ctx, DotCrawlOptions o) {
  return DotCrawlRunsAt(ctx, o, EncodingConnection(ctx.connType), DotCrawlStrength(ctx));
}

// Whether the dot crawl runs with its edge factor, which reads the signal one
// pixel to the right and to the left of (fx, fy) (settings only).
inline bool DotCrawlReadsSides(const KOVARenderContext& ctx, DotCrawlOptions o) {
  return o.edgeFactor && EncodingConnection(ctx.connType) <= 2 && DotCrawlRuns(ctx, o);
}

// The whole encoding of the pixel's colour at time t (unposterised): skipped on
// the RGB connection; dot crawl on RF and Composite; RF chroma noise; decode.
// wave() gives the pixel's DotCrawlWave at t (asked only when the dot crawl runs),
// sides(right, left) the signal at (fx + 1, fy) and (fx − 1, fy) (asked only when
// DotCrawlReadsSides).
// The encoding's settings with the options (whether it acts at all: conn below 4).
inline EncodeDecodeTerms PrepareEncodeDecode(const KOVARenderContext& ctx, DotCrawlOptions o) {
  EncodeDecodeTerms e{};
  e.refreshRate = ctx.refreshRate;
  e.conn = EncodingConnection(ctx.connType);
  e.k = DotCrawlStrength(ctx);
  e.dotCrawl = DotCrawlRunsAt(ctx, o, e.conn, e.k);
  e.edgeFactor = o.edgeFactor;
  e.rf = RfChromaNoiseOn(ctx);
  e.palScale = PalOddRowScale(e.conn);
  return e;
}

// EncodeDecodeColourWith with sideLumas(rightY, leftY) giving the Rec. 601
// lumas of the signal at (fx + 1, fy) and (fx − 1, fy) instead of the signal.
template <typename K, typename Wave, typename SideLumas>
inline void EncodeDecodeColourWithLumas(const KOVARenderContext& ctx, PixelState& s, float t, DotCrawlOptions o,
                                        Wave wave, SideLumas sideLumas) {
  const EncodeDecodeTerms e = PrepareEncodeDecode(ctx, o);
  if (e.conn == 4) return;
  float w = 0.0f, rightY = 0.0f, leftY = 0.0f, rf = 0.0f;
  if (e.dotCrawl) {
    if (e.edgeFactor) sideLumas(rightY, leftY);
    w = wave();
  }
  if (e.rf) rf = RfChromaNoise<K>(ctx, s.px, s.py, t);
  EncodeDecodeOf<GlareEncodingScalarLane>(
      e, w, rightY, leftY, rf, (s.py & 1) != 0,
      [&](float yc, float y0) { return SecamFlare<K>(ctx, e.conn, s.px, s.py, t, yc, y0); }, s.R, s.G, s.B);
}

template <typename K, typename Wave, typename Sides>
inline void EncodeDecodeColourWith(const KOVARenderContext& ctx, PixelState& s, float t, DotCrawlOptions o,
                                   Wave wave, Sides sides) {
  EncodeDecodeColourWithLumas<K>(ctx, s, t, o, wave, [&](float& rightY, float& leftY) {
    WorkPixel right, left;
    sides(right, left);
    rightY = L601(right.r, right.g, right.b);
    leftY = L601(left.r, left.g, left.b);
  });
}

template <typename K>
inline void EncodeDecodeColour(const KOVARenderContext& ctx, PixelState& s, float t, DotCrawlOptions o = {}) {
  EncodeDecodeColourWith<K>(ctx, s, t, o, [&] { return DotCrawlWave(ctx, s.px, s.py, t); },
                            [&](WorkPixel& right, WorkPixel& left) {
                              right = SampleSignal<K>(ctx, s, s.fx + 1.0f, s.fy);
                              left = SampleSignal<K>(ctx, s, s.fx - 1.0f, s.fy);
                            });
}

// Rotates the pixel's chroma (YIQ) by angle a; channels clamped to 0..1.
// RotatePixelChromaBy takes cos a and sin a; ChromaTurn gives them, from the
// budgeted maths (engine/lanes/VectorMath.h).
inline void RotatePixelChromaBy(PixelState& s, float ca, float sa) {
  FromYIQClamped(RotateChromaBy(ToYIQ(s.R, s.G, s.B), ca, sa), s.R, s.G, s.B);
}
inline void ChromaTurn(float a, float& ca, float& sa) { vmath::SinCos(a, sa, ca); }
inline void RotatePixelChroma(PixelState& s, float a) {
  float ca, sa;
  ChromaTurn(a, ca, sa);
  RotatePixelChromaBy(s, ca, sa);
}

// The line's chroma phase-noise angle: a hash of the row and the posterised
// time, within ±0.01 rad, widening with RF interference to at most ±0.03.
template <typename K>
inline float ChromaPhaseNoiseAngle(const KOVARenderContext& ctx, int32_t py, float tBase) {
  const float c = ctx.rfEnabled ? float(ctx.rfStrength) / 100.0f : 0.0f;
  return (K::H(ctx, py, TruncToInt32(tBase * 101.0f), 557) - 0.5f) * std::min(0.06f, c * 0.04f + 0.02f);
}

}  // namespace kova

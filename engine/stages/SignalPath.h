// What the connection does to the colour after the beam spot: the ghost image,
// the chroma smear and ringing of the cable, the composite phase jitter, the
// tint at the left edge, the colour fringe of a curved tube and the edge
// brightness. Written once; the 16-bit and float kernels run the same steps
// (their ghost reads their own spot through the colour callback).
#pragma once
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "engine/stages/BeamSpot.h"
#include "engine/base/FloatToInt.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/base/PixelShared.h"
#include "engine/base/Smoothstep.h"
#include "engine/lanes/VectorMath.h"
#include "engine/stages/SpanScalarLane.h"
#include "engine/stages/TubeTurn.h"

namespace kova {

// The colour arithmetic, written once over a lane type.
#include "engine/stages/SignalPathForm-inl.h"

// The ghost's mix a = clamp(ghostStrength/100, 0, 1), or 0 when the ghost is off.
inline float GhostMix(const KOVARenderContext& ctx) {
  if (!ctx.ghostEnabled) return 0.0f;
  return ClampF(float(ctx.ghostStrength) / 100.0f, 0.0f, 1.0f);
}

// The ghost position: (fx, fy) plus the offset; a near miss (within 8 pixels of
// the picture on both axes) is clamped onto the picture, anything farther is
// left to the sampler's edge mode.
inline void GhostPosition(const KOVARenderContext& ctx, const PixelState& s, float& gx, float& gy) {
  const float W = float(ctx.width), Hgt = float(ctx.height);
  gx = s.fx + float(ctx.ghostOffX);
  gy = s.fy + float(ctx.ghostOffY);
  if (gx >= -8.0f && gx <= (W - 1.0f) + 8.0f && gy >= -8.0f && gy <= (Hgt - 1.0f) + 8.0f) {
    gx = ClampF(gx, 0.0f, W - 1.0f);
    gy = ClampF(gy, 0.0f, Hgt - 1.0f);
  }
}

// The subcarrier phase of the ghost's line: (floor(gy) − py) × π plus the pixel's line phase.
inline float GhostPhase(const PixelState& s, float gy) {
  return (std::floor(gy) - float(s.py)) * kPi + CompositeLinePhase(s);
}

// Whether the ghost acts: on with a mix above 0.0001.
inline bool GhostActs(float mix) { return mix > 0.0001f; }

// Ghost, when on with a mix above 0.0001: colourAt(gx, gy, phase) gives the
// ghost colour from the kernel's main path; each channel = ghost × a + (1 − a) × main.
template <typename ColourAt>
inline void ApplyGhost(const KOVARenderContext& ctx, PixelState& s, ColourAt&& colourAt) {
  const float a = GhostMix(ctx);
  if (!GhostActs(a)) return;
  float gx, gy;
  GhostPosition(ctx, s, gx, gy);
  const BeamColour g = colourAt(gx, gy, GhostPhase(s, gy));
  s.R = g.r * a + (1.0f - a) * s.R;
  s.G = g.g * a + (1.0f - a) * s.G;
  s.B = g.b * a + (1.0f - a) * s.B;
}

// Horizontal chroma smear offset of the connection in pixels.
inline float ChromaSmearOffset(int32_t connType) {
  switch (connType) {
    case 1: return 2.5f;
    case 2: return 1.6f;
    case 3: return 0.8f;
    default: return 0.3f;
  }
}

// The smear's mix: min(0.85, off × 0.28).
inline float ChromaSmearMix(int32_t connType) { return std::min(0.85f, ChromaSmearOffset(connType) * 0.28f); }

// Chroma smear: the colour is mixed with the mean of two taps off ± off pixels,
// then its luma pulled back towards the original; clamped (the first clamp of
// every channel). l and r are the signal at (fx − off, fy) and (fx + off, fy).
inline void ChromaSmearFrom(const KOVARenderContext& ctx, PixelState& s, const WorkPixel& l, const WorkPixel& r) {
  ChromaSmearOf<SpanScalarLane>(ChromaSmearMix(ctx.connType), l.r, l.g, l.b, r.r, r.g, r.b, s.R, s.G, s.B);
}

template <typename K>
inline void ApplyChromaSmear(const KOVARenderContext& ctx, PixelState& s) {
  const float off = ChromaSmearOffset(ctx.connType);
  const WorkPixel l = SampleSignal<K>(ctx, s, s.fx - off, s.fy);
  const WorkPixel r = SampleSignal<K>(ctx, s, s.fx + off, s.fy);
  ChromaSmearFrom(ctx, s, l, r);
}

// Ringing strength of the connection.
inline float RingingStrength(int32_t connType) {
  switch (connType) {
    case 1: return 0.18f;
    case 2: return 0.12f;
    case 3: return 0.06f;
    default: return 0.025f;
  }
}

// The ringing taps' offsets from fx, in the order RingingFrom takes them.
inline constexpr float kRingingTapOffsets[4] = {-2.0f, -1.0f, 1.0f, 2.0f};

// Ringing: an overshoot from the luma of the taps one and two pixels to either
// side; tap[i] is the signal at (fx + kRingingTapOffsets[i], fy).
inline void RingingFrom(const KOVARenderContext& ctx, PixelState& s, const WorkPixel tap[4]) {
  auto luma = [&](int32_t i) { return L709(tap[i].r, tap[i].g, tap[i].b); };
  RingingOf<SpanScalarLane>(RingingStrength(ctx.connType), luma(0), luma(1), luma(2), luma(3), s.R, s.G, s.B);
}

template <typename K>
inline void ApplyRinging(const KOVARenderContext& ctx, PixelState& s) {
  WorkPixel tap[4];
  for (int32_t i = 0; i < 4; ++i) tap[i] = SampleSignal<K>(ctx, s, s.fx + kRingingTapOffsets[i], s.fy);
  RingingFrom(ctx, s, tap);
}

// Composite phase jitter (connType ≤ 2): the chroma turns by a per-line angle
// that changes 60 times a second (t unposterised). The angle of the pixel's line:
template <typename K>
inline float CompositePhaseJitterAngle(const KOVARenderContext& ctx, const PixelState& s) {
  const float amount = ctx.connType == 1 ? 0.025f : 0.012f;
  return (K::H(ctx, s.py, FloorToInt32(s.t * 60.0f), 347) - 0.5f) * amount;
}

// The turn by the angle of cosine ca and sine sa.
inline void TurnByPhaseJitter(PixelState& s, float ca, float sa) {
  TurnChromaOf<SpanScalarLane>(ca, sa, s.R, s.G, s.B);
}

// The cosine ca and sine sa of the pixel's line's angle (budgeted maths: the
// angle turns only the colour).
template <typename K>
inline void CompositePhaseJitterTurn(const KOVARenderContext& ctx, const PixelState& s, float& ca, float& sa) {
  vmath::SinCos(CompositePhaseJitterAngle<K>(ctx, s), sa, ca);
}

// The turn of one pixel. The pixels of a line share its angle, so the turn of
// the last angle (by its bits) is kept per thread.
template <typename K>
inline void ApplyCompositePhaseJitter(const KOVARenderContext& ctx, PixelState& s) {
  if (ctx.connType > 2) return;
  struct KeptTurn {
    bool kept = false;
    uint32_t angleBits = 0;
    float ca = 0.0f, sa = 0.0f;
  };
  thread_local KeptTurn last;
  const float a = CompositePhaseJitterAngle<K>(ctx, s);
  if (!last.kept || std::bit_cast<uint32_t>(a) != last.angleBits) {
    vmath::SinCos(a, last.sa, last.ca);
    last.angleBits = std::bit_cast<uint32_t>(a);
    last.kept = true;
  }
  TurnByPhaseJitter(s, last.ca, last.sa);
}

// Left-edge tint in the leftmost 3 % of the columns: red lifted by up to 0.02,
// blue lowered by up to 0.01, all channels slightly darkened towards the edge.
inline float LeftEdgeTintPlace(const KOVARenderContext& ctx, const PixelState& s) {
  return float(s.px) / float(ctx.width);
}
inline bool LeftEdgeTintReaches(const KOVARenderContext& ctx, const PixelState& s) {
  return LeftEdgeTintPlace(ctx, s) < 0.03f;
}
// The tint's gain k and lift e at place u (below 0.03).
inline void LeftEdgeTintTerms(float u, float& k, float& e) {
  const float sm = SmoothS(u / 0.03f);
  k = sm * 0.12f + 0.88f;
  e = (1.0f - sm) * 0.02f;
}
inline void ApplyLeftEdgeTint(const KOVARenderContext& ctx, PixelState& s) {
  const float u = LeftEdgeTintPlace(ctx, s);
  if (!(u < 0.03f)) return;
  float k, e;
  LeftEdgeTintTerms(u, k, e);
  LeftEdgeTintOf<SpanScalarLane>(true, k, e, s.R, s.G, s.B);
}

// Curvature fringe: towards the rim of a curved tube red and blue are read from
// slightly displaced positions along the radius. Its strength from the context,
// and whether it reaches the pixel:
inline float CurvatureFringeStrength(const KOVARenderContext& ctx) {
  return std::fabs(float(ctx.curvature)) * 0.00015f;
}
inline bool CurvatureFringeReaches(float f, const PixelState& s) { return f > 0.0001f && s.tubeR2 > 0.2f; }

// Where the fringe reads red (rx, ry) and blue (bx, by), and its weight a,
// along the tube position's turn.
struct CurvatureFringePlace {
  float a, rx, ry, bx, by;
};
inline CurvatureFringePlace CurvatureFringePlaceAlong(const KOVARenderContext& ctx, const PixelState& s, float f,
                                                      const TubeTurn& turn) {
  const float W = float(ctx.width), Hgt = float(ctx.height);
  const float a = Smoothstep(0.2f, 0.9f, s.tubeR2);
  const float dx = a * f * turn.c * W;
  const float dy = a * f * turn.s * Hgt;
  return {a, s.fx + dx * 0.5f, s.fy + dy * 0.3f, s.fx - dx * 0.3f, s.fy - dy * 0.5f};
}

// The same, the turn worked out and kept in the pixel's state (KeepTubeTurn)
// for the power-up colour split (the 8-bit kernel's).
inline CurvatureFringePlace CurvatureFringePlaceOf(const KOVARenderContext& ctx, PixelState& s, float f) {
  const TubeTurn turn = TubeTurnAt(s.tubeX, s.tubeY);
  const CurvatureFringePlace place = CurvatureFringePlaceAlong(ctx, s, f, turn);
  KeepTubeTurn(s, turn);
  return place;
}

// Whether kernel K's fringe keeps the turn: the 8-bit kernel's, whose power-up
// colour split takes it.
template <typename K>
inline constexpr bool kFringeKeepsTubeTurn = std::is_same_v<K, Kernel8>;

// The fringe's place in kernel K, the turn kept where the kernel keeps it.
template <typename K>
inline CurvatureFringePlace CurvatureFringePlaceFor(const KOVARenderContext& ctx, PixelState& s, float f) {
  if constexpr (kFringeKeepsTubeTurn<K>) return CurvatureFringePlaceOf(ctx, s, f);
  else return CurvatureFringePlaceAlong(ctx, s, f, TubeTurnAt(s.tubeX, s.tubeY));
}

// The pixel's tube turn for a later stage of kernel K: the one the fringe (of
// strength f) kept where the kernel keeps it and the fringe reached the pixel
// (its reach hangs on the frame and tubeR2 alone, which no stage after the
// beam deflection moves), else worked out.
template <typename K>
inline TubeTurn CurvatureFringeTurnOf(float f, const PixelState& s) {
  return KeptTubeTurnOr(s, kFringeKeepsTubeTurn<K> && CurvatureFringeReaches(f, s));
}
template <typename K>
inline TubeTurn CurvatureFringeTurnOf(const KOVARenderContext& ctx, const PixelState& s) {
  return CurvatureFringeTurnOf<K>(CurvatureFringeStrength(ctx), s);
}

// The fringe from the signal pr at the red place and pb at the blue place.
inline void CurvatureFringeFrom(PixelState& s, float a, const WorkPixel& pr, const WorkPixel& pb) {
  CurvatureFringeOf<SpanScalarLane>(true, a, pr.r, pb.b, s.R, s.B);
}

template <typename K>
inline void ApplyCurvatureFringe(const KOVARenderContext& ctx, PixelState& s) {
  const float f = CurvatureFringeStrength(ctx);
  if (!CurvatureFringeReaches(f, s)) return;
  const CurvatureFringePlace p = CurvatureFringePlaceFor<K>(ctx, s, f);
  const WorkPixel pr = SampleSignal<K>(ctx, s, p.rx, p.ry);
  const WorkPixel pb = SampleSignal<K>(ctx, s, p.bx, p.by);
  CurvatureFringeFrom(s, p.a, pr, pb);
}

// Edge brightness from the source (the 8-bit kernel's form): the centre
// sample's luma against taps 1.5 pixels left and 2 pixels right, when on.
inline bool SourceEdgeBrightnessOn(const KOVARenderContext& ctx) { return ctx.edgeBrightness > 0.0001; }
inline float SourceEdgeBrightnessStrength(const KOVARenderContext& ctx) { return float(ctx.edgeBrightness) / 100.0f; }

// The places of its taps off fx.
inline constexpr float kSourceEdgeLeftOffset = -1.5f, kSourceEdgeRightOffset = 2.0f;

// The brightness from l and r, the signal at (fx − 1.5, fy) and (fx + 2, fy).
inline void SourceEdgeBrightnessFrom(const KOVARenderContext& ctx, PixelState& s, const WorkPixel& l,
                                     const WorkPixel& r) {
  SourceEdgeBrightnessOf<SpanScalarLane>(SourceEdgeBrightnessStrength(ctx),
                                               L709(s.centerSample.r, s.centerSample.g, s.centerSample.b),
                                               L709(l.r, l.g, l.b), L709(r.r, r.g, r.b), s.R, s.G, s.B);
}

template <typename K>
inline void ApplySourceEdgeBrightness(const KOVARenderContext& ctx, PixelState& s) {
  if (!SourceEdgeBrightnessOn(ctx)) return;
  const WorkPixel l = SampleSignal<K>(ctx, s, s.fx + kSourceEdgeLeftOffset, s.fy);
  const WorkPixel r = SampleSignal<K>(ctx, s, s.fx + kSourceEdgeRightOffset, s.fy);
  SourceEdgeBrightnessFrom(ctx, s, l, r);
}

}  // namespace kova

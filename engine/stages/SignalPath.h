// What the connection does to the colour after the beam spot: the ghost image,
// the chroma smear and ringing of the cable, the composite phase jitter, the
// tint at the left edge, the colour fringe of a curved tube and the edge
// brightness. Written once; the 16-bit and float kernels run the same steps
// (their ghost reads their own spot through the colour callback).
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/stages/BeamSpot.h"
#include "engine/base/FloatToInt.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/base/PixelShared.h"
#include "engine/base/Smoothstep.h"

namespace kova {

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

// Ghost, when on with a mix above 0.0001: colourAt(gx, gy, phase) gives the
// ghost colour from the kernel's main path; each channel = ghost × a + (1 − a) × main.
template <typename ColourAt>
inline void ApplyGhost(const KOVARenderContext& ctx, PixelState& s, ColourAt&& colourAt) {
  const float a = GhostMix(ctx);
  if (!(a > 0.0001f)) return;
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

// Chroma smear: the colour is mixed with the mean of two taps off ± off pixels,
// then its luma pulled back towards the original; clamped (the first clamp of
// every channel).
template <typename K>
inline void ApplyChromaSmear(const KOVARenderContext& ctx, PixelState& s) {
  const float off = ChromaSmearOffset(ctx.connType);
  const WorkPixel l = SampleSignal<K>(ctx, s, s.fx - off, s.fy);
  const WorkPixel r = SampleSignal<K>(ctx, s, s.fx + off, s.fy);
  const float k = std::min(0.85f, off * 0.28f);
  const float y = L601(s.R, s.G, s.B);
  const float cr = (l.r + r.r) * 0.5f * k + (1.0f - k) * s.R;
  const float cg = (l.g + r.g) * 0.5f * k + (1.0f - k) * s.G;
  const float cb = (l.b + r.b) * 0.5f * k + (1.0f - k) * s.B;
  const float yp = L601(cr, cg, cb);
  float gain = 1.0f;
  if (yp > 0.001f) gain = (((L601(r.r, r.g, r.b) + L601(l.r, l.g, l.b)) * 0.2f + y * 0.6f) * 0.15f + y * 0.85f) / yp;
  s.R = Clamp01(gain * cr);
  s.G = Clamp01(gain * cg);
  s.B = Clamp01(gain * cb);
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

// Ringing: an overshoot from the luma of the taps one and two pixels to either side.
template <typename K>
inline void ApplyRinging(const KOVARenderContext& ctx, PixelState& s) {
  const float k = RingingStrength(ctx.connType);
  auto lumaAt = [&](float dx) {
    const WorkPixel p = SampleSignal<K>(ctx, s, s.fx + dx, s.fy);
    return L709(p.r, p.g, p.b);
  };
  const float lc = L709(s.R, s.G, s.B);
  const float lm2 = lumaAt(-2.0f), lm1 = lumaAt(-1.0f), lp1 = lumaAt(1.0f), lp2 = lumaAt(2.0f);
  const float v = -((lp1 + lm1) * 0.5f - lc) * k + ((lp2 + lm2) * 0.5f - lc) * k * 0.35f;
  s.R = Clamp01(s.R + v);
  s.G = Clamp01(s.G + v);
  s.B = Clamp01(s.B + v);
}

// Composite phase jitter (connType ≤ 2): the chroma turns by a per-line angle
// that changes 60 times a second (t unposterised).
template <typename K>
inline void ApplyCompositePhaseJitter(const KOVARenderContext& ctx, PixelState& s) {
  if (ctx.connType > 2) return;
  const float amount = ctx.connType == 1 ? 0.025f : 0.012f;
  const float a = (K::H(ctx, s.py, FloorToInt32(s.t * 60.0f), 347) - 0.5f) * amount;
  FromYIQClamped(RotateChroma(ToYIQ(s.R, s.G, s.B), a), s.R, s.G, s.B);
}

// Left-edge tint in the leftmost 3 % of the columns: red lifted by up to 0.02,
// blue lowered by up to 0.01, all channels slightly darkened towards the edge.
inline void ApplyLeftEdgeTint(const KOVARenderContext& ctx, PixelState& s) {
  const float u = float(s.px) / float(ctx.width);
  if (!(u < 0.03f)) return;
  const float sm = SmoothS(u / 0.03f);
  const float k = sm * 0.12f + 0.88f;
  const float e = (1.0f - sm) * 0.02f;
  s.G = k * s.G;
  s.R = std::min(1.0f, k * s.R + e);
  s.B = std::max(0.0f, k * s.B - e * 0.5f);
}

// Curvature fringe: towards the rim of a curved tube red and blue are read from
// slightly displaced positions along the radius.
template <typename K>
inline void ApplyCurvatureFringe(const KOVARenderContext& ctx, PixelState& s) {
  const float f = std::fabs(float(ctx.curvature)) * 0.00015f;
  if (!(f > 0.0001f) || !(s.tubeR2 > 0.2f)) return;
  const float W = float(ctx.width), Hgt = float(ctx.height);
  const float a = Smoothstep(0.2f, 0.9f, s.tubeR2);
  const float th = std::atan2(s.tubeY, s.tubeX);
  const float dx = a * f * std::cos(th) * W;
  const float dy = a * f * std::sin(th) * Hgt;
  const float e = 1.0f - a * 0.4f;
  const WorkPixel pr = SampleSignal<K>(ctx, s, s.fx + dx * 0.5f, s.fy + dy * 0.3f);
  const WorkPixel pb = SampleSignal<K>(ctx, s, s.fx - dx * 0.3f, s.fy - dy * 0.5f);
  s.R = pr.r * a * 0.4f + e * s.R;
  s.B = pb.b * a * 0.4f + e * s.B;
}

// Edge brightness from the source (the 8-bit kernel's form): the centre
// sample's luma against taps 1.5 pixels left and 2 pixels right.
template <typename K>
inline void ApplySourceEdgeBrightness(const KOVARenderContext& ctx, PixelState& s) {
  if (!(ctx.edgeBrightness > 0.0001)) return;
  const float k = float(ctx.edgeBrightness) / 100.0f;
  const float c = L709(s.centerSample.r, s.centerSample.g, s.centerSample.b);
  const WorkPixel l = SampleSignal<K>(ctx, s, s.fx - 1.5f, s.fy);
  const WorkPixel r = SampleSignal<K>(ctx, s, s.fx + 2.0f, s.fy);
  const float v = (c - L709(l.r, l.g, l.b)) * k * 5.0f + (c - L709(r.r, r.g, r.b)) * k * 1.5f;
  s.R = Clamp01(s.R + v);
  s.G = Clamp01(s.G + v);
  s.B = Clamp01(s.B + v);
}

}  // namespace kova

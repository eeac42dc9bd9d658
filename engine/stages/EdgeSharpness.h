// The tube's edge brightness ramp and the sharpness filter as the 16-bit and
// float kernels run them (the 8-bit kernel's edge brightness is a source edge
// filter of its own, in SignalPath.h). Each reads and writes the pixel's
// working colour and ends with every channel clamped to 0..1.
#pragma once
#include <algorithm>
#include <cmath>

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/base/PixelShared.h"
#include "engine/kernels/PixelState.h"
#include "engine/base/Smoothstep.h"

namespace kova {

// Edge brightness (edgeBrightness > 0.0001): the last 8 % of the tube towards
// its edge brightens evenly by Smoothstep(0.92, 1, max(|tubeX|, |tubeY|)) × k ×
// 2, k = edgeBrightness/100 (× 1.2 on RF).
inline void ApplyTubeEdgeBrightness(const KOVARenderContext& ctx, PixelState& s) {
  if (!(ctx.edgeBrightness > 0.0001)) return;
  float k = float(ctx.edgeBrightness) / 100.0f;
  if (ctx.connType == 1) k = k * 1.2f;
  const float v = Smoothstep(0.92f, 1.0f, std::max(std::fabs(s.tubeX), std::fabs(s.tubeY))) * k * 2.0f;
  s.R = Clamp01(s.R + v);
  s.G = Clamp01(s.G + v);
  s.B = Clamp01(s.B + v);
}

// Sharpness (sharpness > 0.0001): against fresh taps one pixel left and right,
// c + (2c − l − r)·k + (|c − l| + |c − r|)·k·0.5 (an unsharp term plus an edge
// lift that is never negative); k = sharpness/100 × 1.2 (RF), 0.8 (S-Video),
// 0.5 (RGB), 1 otherwise.
template <typename K>
inline void ApplySharpness(const KOVARenderContext& ctx, PixelState& s) {
  if (!(ctx.sharpness > 0.0001)) return;
  const float byConn = ctx.connType == 1 ? 1.2f : ctx.connType == 3 ? 0.8f : ctx.connType == 4 ? 0.5f : 1.0f;
  const float k = float(ctx.sharpness) / 100.0f * byConn;
  const WorkPixel l = SampleSignal<K>(ctx, s, s.fx - 1.0f, s.fy), r = SampleSignal<K>(ctx, s, s.fx + 1.0f, s.fy);
  auto sharpen = [k](float c, float cl, float cr) {
    return Clamp01(c + (2.0f * c - cl - cr) * k + (std::fabs(c - cl) + std::fabs(c - cr)) * k * 0.5f);
  };
  s.R = sharpen(s.R, l.r, r.r);
  s.G = sharpen(s.G, l.g, r.g);
  s.B = sharpen(s.B, l.b, r.b);
}

}  // namespace kova

/*
 * Repaints one pixel at a time for the glitch window, working in picture fractions so that the
 * window's bounds do not depend on the resolution. A pixel outside is dimmed or left alone; one
 * inside has its window position remapped to a source position, disturbed by mode, sampled and
 * mixed over the current colour.
 */
#include "engine/stages/GlitchWindow.h"

#include <algorithm>
#include <cmath>

#include "engine/base/HashNoise.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/base/PosterizeTime.h"

namespace kova {

bool GlitchWindowOn(const KOVARenderContext& ctx) {
  return float(ctx.glitchIntensity) / 100.0f > 0.0001f && ctx.glitchHold > 0 && ctx.glitchMode != 0;
}

void ApplyGlitchWindow(const KOVARenderContext& ctx, PixelState& s) {
  if (!GlitchWindowOn(ctx)) return;
  const float g = float(ctx.glitchIntensity) / 100.0f;
  const float tb = PosterizeTime(&ctx, s.t);

  const float xn = float(s.px) / float(ctx.width);
  const float yn = float(s.py) / float(ctx.height);
  const bool inside = ctx.glitchWinX0 <= xn && xn <= ctx.glitchWinX1 && ctx.glitchWinY0 <= yn && yn <= ctx.glitchWinY1;
  if (!inside) {
    if (ctx.glitchMode == 2 || ctx.glitchMode == 4) {
      // The factor falls as the glitch grows: g = 0.5 keeps 0.075 of the colour, g = 1 leaves
      // black.
      const float k = 1.0f - (0.15f * g + 0.85f);
      s.R *= k;
      s.G *= k;
      s.B *= k;
    }
    return;
  }

  // The floor keeps a window of zero width or height from dividing by zero.
  const float u = (xn - ctx.glitchWinX0) / std::max(0.000001f, ctx.glitchWinX1 - ctx.glitchWinX0);
  const float v = (yn - ctx.glitchWinY0) / std::max(0.000001f, ctx.glitchWinY1 - ctx.glitchWinY0);
  // Scaling is about the window's centre: with scale 0.5 and no offset, u = 0..1 reads source
  // 0.25..0.75.
  float su = (u - 0.5f) * ctx.glitchSrcScaleX + 0.5f + ctx.glitchSrcOffX;
  float sv = (v - 0.5f) * ctx.glitchSrcScaleY + 0.5f + ctx.glitchSrcOffY;
  switch (ctx.glitchMode) {
    // The hash takes the column and frame index but no row, so a whole column shifts together, by
    // at most 0.025 g either way.
    case 2: su += (HashNoise(s.px, ctx.glitchFrameIdx, 953) - 0.5f) * 0.05f * g; break;
    case 3: sv += std::sin((8.0f * v + 1.3f * tb) * 6.28318f) * 0.05f * g; break;
    case 4: su += std::sin((6.0f * u + 1.7f * tb) * 6.28318f) * 0.03f * g; break;
    default: break;
  }
  su = std::min(1.2f, std::max(-0.2f, su));
  sv = std::min(1.2f, std::max(-0.2f, sv));

  WorkPixel src = SampleSignal<Kernel16>(ctx, s, float(ctx.width) * su, float(ctx.height) * sv);
  if (ctx.glitchMode == 4) {
    const float k = 0.4f * g + 1.4f;
    src.r = std::min(1.0f, src.r * k);
    src.g = std::min(1.0f, src.g * k);
    src.b = std::min(1.0f, src.b * k);
  }
  const float m = 0.3f * g + 0.7f;
  s.R = m * src.r + (1.0f - m) * s.R;
  s.G = m * src.g + (1.0f - m) * s.G;
  s.B = m * src.b + (1.0f - m) * s.B;
}

}  // namespace kova

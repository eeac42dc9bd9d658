/*
 * Turns a pixel's screen position into a mask coverage and, in one mode, an integer alpha. The
 * settings become a shape, the position becomes a radius whose fade starts at 1, and the radius
 * becomes the coverage. With the HQ option this runs at five positions and the results are
 * averaged. ApplyScreenMask only stores the results in the pixel state and leaves the colour as it
 * is.
 */
#include "engine/stages/ScreenMask.h"

#include <cmath>

#include "engine/base/FloatToInt.h"
#include "engine/base/PixelShared.h"

namespace kova {

ScreenMaskShape ScreenMaskShapeOf(const KOVARenderContext& ctx) {
  ScreenMaskShape m;
  m.scale = ClampF(float(ctx.screenMaskScale) / 100.0f, 0.1f, 1.5f);
  // Softness 50 gives 0.5 × 0.24 + 0.06 = 0.18. The 0.06 floor keeps the division by edge finite
  // at softness 0.
  m.edge = ClampF(float(ctx.screenMaskSoftness) / 100.0f, 0.0f, 1.0f) * 0.24f + 0.06f;
  m.circle = ctx.screenMaskShape == 2;
  return m;
}

float ScreenMaskCoverOfRadius(const ScreenMaskShape& m, float rho) { return 1.0f - SmoothS((rho - 1.0f) / m.edge); }

float ScreenMaskCoverAt(const ScreenMaskShape& m, float a, float b) {
  return ScreenMaskCoverOfRadius(m, m.circle ? std::sqrt(a * a + b * b) / m.scale : SuperEllipseRadius(m.scale, a, b));
}

void ScreenMaskTapOffsets(const KOVARenderContext& ctx, float ox[kScreenMaskTaps], float oy[kScreenMaskTaps]) {
  // One pixel is 2 / size in screen coordinates: at width 1000, dx is 0.002.
  const float dx = 2.0f / float(ctx.width), dy = 2.0f / float(ctx.height);
  const float xs[kScreenMaskTaps] = {0.0f, dx, -dx, 0.0f, 0.0f};
  const float ys[kScreenMaskTaps] = {0.0f, 0.0f, 0.0f, dy, -dy};
  for (int32_t i = 0; i < kScreenMaskTaps; ++i) {
    ox[i] = xs[i];
    oy[i] = ys[i];
  }
}

void ScreenMaskTapPlaces(const KOVARenderContext& ctx, float nx, float ny, float a[kScreenMaskTaps],
                         float b[kScreenMaskTaps]) {
  float ox[kScreenMaskTaps], oy[kScreenMaskTaps];
  ScreenMaskTapOffsets(ctx, ox, oy);
  for (int32_t i = 0; i < kScreenMaskTaps; ++i) {
    a[i] = nx + ox[i];
    b[i] = ny + oy[i];
  }
}

float ScreenMaskCover(const KOVARenderContext& ctx, const ScreenMaskShape& m, float nx, float ny) {
  if (!ctx.screenMaskHQ) return ScreenMaskCoverAt(m, nx, ny);
  float a[kScreenMaskTaps], b[kScreenMaskTaps], c[kScreenMaskTaps];
  ScreenMaskTapPlaces(ctx, nx, ny, a, b);
  for (int32_t i = 0; i < kScreenMaskTaps; ++i) c[i] = ScreenMaskCoverAt(m, a[i], b[i]);
  return ScreenMaskMeanCover(c);
}

int32_t ScreenMaskAlpha(float cover, int32_t fullAlpha) {
  // Adding 0.5 before truncating rounds to nearest: cover 0.25 at full 255 is 64.25, so 64.
  const int32_t a = TruncToInt32(cover * float(fullAlpha) + 0.5f);
  return a > fullAlpha ? fullAlpha : a;
}

void ApplyScreenMask(const KOVARenderContext& ctx, PixelState& s, int32_t fullAlpha) {
  // Set before the early return, so a disabled mask still leaves full coverage and alpha rather
  // than earlier values.
  s.screenMaskCover = 1.0f;
  s.maskAlpha = fullAlpha;
  if (!ctx.screenMaskEnabled) return;
  s.screenMaskCover = ScreenMaskCover(ctx, ScreenMaskShapeOf(ctx), s.nx, s.ny);
  if (ctx.screenMaskMode == 1) s.maskAlpha = ScreenMaskAlpha(s.screenMaskCover, fullAlpha);
}

}  // namespace kova

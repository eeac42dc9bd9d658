#include "engine/stages/ScreenMask.h"

#include <cmath>

#include "engine/base/FloatToInt.h"
#include "engine/base/PixelShared.h"

namespace kova {

ScreenMaskShape ScreenMaskShapeOf(const KOVARenderContext& ctx) {
  ScreenMaskShape m;
  m.scale = ClampF(float(ctx.screenMaskScale) / 100.0f, 0.1f, 1.5f);
  m.edge = ClampF(float(ctx.screenMaskSoftness) / 100.0f, 0.0f, 1.0f) * 0.24f + 0.06f;
  m.circle = ctx.screenMaskShape == 2;
  return m;
}

float ScreenMaskCoverAt(const ScreenMaskShape& m, float a, float b) {
  const float rho = m.circle ? std::sqrt(a * a + b * b) / m.scale : SuperEllipseRadius(m.scale, a, b);
  return 1.0f - SmoothS((rho - 1.0f) / m.edge);
}

float ScreenMaskCover(const KOVARenderContext& ctx, const ScreenMaskShape& m, float nx, float ny) {
  if (!ctx.screenMaskHQ) return ScreenMaskCoverAt(m, nx, ny);
  const float dx = 2.0f / float(ctx.width), dy = 2.0f / float(ctx.height);
  return 0.2f * (ScreenMaskCoverAt(m, nx, ny) + ScreenMaskCoverAt(m, nx + dx, ny) + ScreenMaskCoverAt(m, nx - dx, ny) +
                 ScreenMaskCoverAt(m, nx, ny + dy) + ScreenMaskCoverAt(m, nx, ny - dy));
}

int32_t ScreenMaskAlpha(float cover, int32_t fullAlpha) {
  const int32_t a = TruncToInt32(cover * float(fullAlpha) + 0.5f);
  return a > fullAlpha ? fullAlpha : a;
}

void ApplyScreenMask(const KOVARenderContext& ctx, PixelState& s, int32_t fullAlpha) {
  s.screenMaskCover = 1.0f;
  s.maskAlpha = fullAlpha;
  if (!ctx.screenMaskEnabled) return;
  s.screenMaskCover = ScreenMaskCover(ctx, ScreenMaskShapeOf(ctx), s.nx, s.ny);
  if (ctx.screenMaskMode == 1) s.maskAlpha = ScreenMaskAlpha(s.screenMaskCover, fullAlpha);
}

}  // namespace kova

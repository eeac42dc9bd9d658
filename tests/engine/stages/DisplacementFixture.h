// A hand-made context for the stages that place the sample: a picture of the
// given size whose tube geometry is the identity (no curvature, fit or
// overscan), so the geometry position of pixel (x, y) is (x, y); refresh mode
// 1 (60 fields a second); every disturbance off. Times are set in seconds as
// timeValue / (timeScale + 1) with timeScale 99, so t = timeValue / 100.
#pragma once
#include <cstdint>

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/PixelEntry.h"
#include "engine/kernels/PixelStages8.h"
#include "engine/kernels/PixelState.h"

namespace kova_test {

inline kova::KOVARenderContext PlainContext(int32_t width = 100, int32_t height = 50) {
  kova::KOVARenderContext ctx{};
  ctx.width = width;
  ctx.height = height;
  ctx.refreshRate = 1;
  ctx.timeScale = 99;
  ctx.edgeMode = 2;
  return ctx;
}

// t = hundredths / 100 seconds.
inline void SetSeconds(kova::KOVARenderContext& ctx, int32_t hundredths) { ctx.timeValue = hundredths; }

// BeginPixel and the first `groups` stage groups of the 8-bit kernel, in order.
inline kova::PixelState RunGroups(const kova::KOVARenderContext& ctx, int32_t x, int32_t y, int groups = 5) {
  kova::PixelState s;
  kova::BeginPixel(ctx, x, y, 255, s);
  if (groups >= 1) kova::StageTubeGeometry(ctx, s);
  if (groups >= 2) kova::StageLineDisplacement(ctx, s);
  if (groups >= 3) kova::StageWiringGlitch(ctx, s);
  if (groups >= 4) kova::StageSyncDisturbance(ctx, s);
  if (groups >= 5) kova::StageBeamDeflection(ctx, s);
  return s;
}

}  // namespace kova_test

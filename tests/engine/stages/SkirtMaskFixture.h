// A small hand-made 8-bit source and render context for driving the stage
// groups after the line gain (skirt and trail, mask) directly: every strength
// off, the beam gain 1, and a pixel state begun at a chosen position with its
// sample position and colour set by hand.
#pragma once
#include <cstdint>

#include "tests/support/DefaultPixelState.h"
#include "TestImage.h"
#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/PixelEntry.h"
#include "engine/kernels/PixelState.h"
#include "engine/base/SamplerState.h"

namespace kova_test {

// An 8-bit A, R, G, B picture, opaque, filled with one colour (bytes).
struct Source8 {
  TestImage image;
  Source8(int32_t w, int32_t h, uint8_t r = 0, uint8_t g = 0, uint8_t b = 0) : image(w, h, w * 4) {
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) Set(x, y, r, g, b);
  }
  void Set(int32_t x, int32_t y, uint8_t r, uint8_t g, uint8_t b) { image.SetPixel<uint8_t>(x, y, 255, r, g, b); }
  void SetColumn(int32_t x, uint8_t r, uint8_t g, uint8_t b) {
    for (int32_t y = 0; y < image.world.height; ++y) Set(x, y, r, g, b);
  }
};

// The context over a source: its size, tapCount 3, spotSigma 0.5, beamGain 1,
// refresh mode 1, opaque-black edges; everything else off.
inline kova::KOVARenderContext SkirtMaskContext(Source8& src) {
  kova::KOVARenderContext ctx{};
  ctx.srcWorld = &src.image.world;
  ctx.width = src.image.world.width;
  ctx.height = src.image.world.height;
  ctx.edgeMode = kova::kEdgeOpaqueBlack;
  ctx.downsampleFactor = 1;
  ctx.tapCount = 3;
  ctx.spotSigma = 0.5;
  ctx.beamGain = 1.0;
  ctx.refreshRate = 1;
  ctx.timeScale = 999;
  ctx.timeValue = 10000;  // 10 s: the power-up colour split has faded to its floor
  return ctx;
}

// A pixel begun at (x, y) with the sample position (x, y), the tube centre as
// its tube position, the mask position (x, y) and the colour (r, g, b).
inline kova::PixelState BegunStateAt(const kova::KOVARenderContext& ctx, int32_t x, int32_t y, float r, float g,
                                float b) {
  kova::SetSamplerEdgeMode(ctx.edgeMode);
  kova::SetSamplerSubtractOrigin(false);
  kova::PixelState s = kova::test::DefaultPixelState();
  kova::BeginPixel(ctx, x, y, 255, s);
  kova::SetScreenSpaceMaskPosition(ctx, x, y, s);
  s.fx = float(x);
  s.fy = float(y);
  s.insideTube = 1.0f;
  s.tubeX = s.tubeY = 0.0f;
  s.tubeR = s.tubeR2 = 0.0f;
  s.R = r;
  s.G = g;
  s.B = b;
  return s;
}

}  // namespace kova_test

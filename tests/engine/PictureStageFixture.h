// A hand-made frame for driving single picture stages: a small 8-bit source
// filled with one colour, a context whose neutral values are set (iso 1,
// 6500 K, opaque-black edges, 60 Hz), and a pixel state started by BeginPixel
// and placed by hand where the geometry stages would have put it.
#pragma once
#include <cstdint>

#include "tests/support/DefaultPixelState.h"
#include "TestImage.h"
#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/PixelEntry.h"
#include "engine/kernels/PixelState.h"
#include "engine/base/SamplerState.h"

namespace kova_test {

struct PictureFrame {
  TestImage image;
  kova::KOVARenderContext ctx{};

  PictureFrame(int32_t w, int32_t h, uint8_t r, uint8_t g, uint8_t b) : image(w, h, w * 4) {
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) image.SetPixel<uint8_t>(x, y, 255, r, g, b);
    ctx.srcWorld = &image.world;
    ctx.width = w;
    ctx.height = h;
    ctx.edgeMode = kova::kEdgeOpaqueBlack;
    ctx.refreshRate = 1;
    ctx.timeScale = 29999;
    ctx.beamGain = 1.0;
    ctx.isoGain = 1.0;
    ctx.wbKelvin = 6500.0;
    ctx.spotSigma = 0.3;
    ctx.connType = 4;
  }

  void Set(int32_t x, int32_t y, uint8_t r, uint8_t g, uint8_t b) { image.SetPixel<uint8_t>(x, y, 255, r, g, b); }

  // A pixel at output (x, y) that samples the source at (fx, fy), on the tube face.
  kova::PixelState Pixel(int32_t x, int32_t y, float fx, float fy) const {
    kova::SetSamplerEdgeMode(ctx.edgeMode);
    kova::SetSamplerSubtractOrigin(false);
    kova::PixelState s = kova::test::DefaultPixelState();
    kova::BeginPixel(ctx, x, y, 255, s);
    s.fx = s.baseFx = fx;
    s.fy = s.baseFy = fy;
    s.insideTube = 1.0f;
    s.vignetteGain = 1.0f;
    s.borderFade = 1.0f;
    return s;
  }
};

// A byte as the samplers give it on the working scale.
inline float Unit(uint8_t v) { return float(v) / 255.0f; }

}  // namespace kova_test

// Small hand-made 16-bit pictures for driving the 16-bit kernel's steps
// directly: an opaque source, the context over it, a pixel state at a chosen
// position with its colour set by hand, and a flat trail frame of any depth.
#pragma once
#include <cmath>
#include <cstdint>

#include "tests/support/DefaultPixelState.h"
#include "TestImage.h"
#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/kernels/PixelState.h"
#include "engine/base/SamplerState.h"
#include "platform/ae/FourCC.h"

namespace kova_test {

// A 16-bit source of w × h pixels, opaque (channels of 32768 = 1).
struct Source16 {
  TestImage image;
  Source16(int32_t w, int32_t h) : image(w, h, w * 8, 0, PF_WorldFlag_DEEP) {}
  void Set(int32_t x, int32_t y, uint16_t r, uint16_t g, uint16_t b) {
    image.SetPixel<uint16_t>(x, y, 32768, r, g, b);
  }
  void Fill(uint16_t r, uint16_t g, uint16_t b) {
    for (int32_t y = 0; y < image.world.height; ++y)
      for (int32_t x = 0; x < image.world.width; ++x) Set(x, y, r, g, b);
  }
};

// The context over a source: its size, edge mode 2, beam gain 1, the rest 0.
inline kova::KOVARenderContext ContextOver(Source16& src) {
  kova::KOVARenderContext ctx{};
  ctx.srcWorld = &src.image.world;
  ctx.width = src.image.world.width;
  ctx.height = src.image.world.height;
  ctx.edgeMode = 2;
  ctx.beamGain = 1.0;
  return ctx;
}

// A neutral pixel state at (px, py) sampling there, with colour (r, g, b); the
// thread's sampler set as the kernel sets it.
inline kova::PixelState StateAt(const kova::KOVARenderContext& ctx, int32_t px, int32_t py, float r, float g,
                                float b) {
  kova::CurrentSamplerState() = kova::KernelSamplerState(ctx);
  kova::PixelState s = kova::test::DefaultPixelState();
  s.px = px;
  s.py = py;
  s.fx = float(px);
  s.fy = float(py);
  s.R = r;
  s.G = g;
  s.B = b;
  return s;
}

// A trail frame of w × h pixels, grey at value (0..1 scale), in 8-bit, 16-bit or
// float channels, with the format tag the host gives that depth.
struct FlatTrail {
  enum Depth { k8, k16, kFloat };
  Depth depth;
  TestImage image;
  FlatTrail(Depth d, int32_t w, int32_t h, float value)
      : depth(d), image(w, h, w * (d == k8 ? 4 : d == k16 ? 8 : 16), 0, d == k16 ? PF_WorldFlag_DEEP : 0) {
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        if (d == k8) {
          const auto v = uint8_t(std::lround(value * 255.0f));
          image.SetPixel<uint8_t>(x, y, 255, v, v, v);
        } else if (d == k16) {
          const auto v = uint16_t(std::lround(value * 32768.0f));
          image.SetPixel<uint16_t>(x, y, 32768, v, v, v);
        } else {
          image.SetPixel<float>(x, y, 1.0f, value, value, value);
        }
      }
  }
  // Sets the context's trail frame (valid or not) to this image.
  void Into(kova::KOVARenderContext& ctx, bool valid) {
    ctx.trailWorld = &image.world;
    ctx.trailFormat = int32_t(depth == k8 ? kova::kFmtARGB8 : depth == k16 ? kova::kFmtARGB16 : kova::kFmtARGB32);
    ctx.trailValid = valid;
  }
};

}  // namespace kova_test

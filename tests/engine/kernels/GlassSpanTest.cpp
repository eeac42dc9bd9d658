// The 8-bit glass group's span form against its one-pixel form: room
// reflection, glare, each phosphor's tint, the degauss tint, dirt and
// scratches, the band and the fine grain, with every pixel at one time (the
// degauss tint's wobble taken once, in the lanes) and with times that differ
// within the span (a wobble per time, pixel by pixel), over partial and full
// spans (vectors cut inside either half): the same bits in every channel, and
// the states past the span untouched.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/PixelSpans.h"
#include "engine/kernels/PixelStages8.h"
#include "tests/support/DefaultPixelState.h"

namespace kova {
namespace glass_span_test {
namespace {

PixelState GlassPixel(int32_t i, bool oneTime) {
  PixelState s = test::DefaultPixelState();
  s.R = 0.05f + 0.9f * float((i * 7) % 13) / 12.0f;
  s.G = float((i * 5) % 11) / 10.0f;
  s.B = i % 9 == 4 ? 1.3f : float((i * 3) % 7) / 6.0f;
  s.px = 100 + i;
  s.py = 37;
  s.nx = -0.98f + 0.031f * float(i);
  s.ny = 0.41f - 0.007f * float(i);
  s.tubeX = s.nx * 0.97f;
  s.tubeY = s.ny * 1.02f;
  s.tubeR = 0.8f;
  s.fieldRate = 60.0f;
  s.t = oneTime ? 1.75f : 1.75f + 0.013f * float(i % 3);
  return s;
}

TEST(GlassSpan, SpanFormGivesTheOnePixelFormsBits) {
  for (int32_t phosphorType : {0, 1, 2})
    for (double degauss : {0.0, 40.0})
      for (double dirt : {0.0, 30.0})
        for (bool oneTime : {true, false})
          for (int32_t n : {1, 6, 9, 13, kPixelSpanWidth - 3, kPixelSpanWidth}) {
            KOVARenderContext ctx{};
            ctx.width = 320;
            ctx.height = 180;
            ctx.reflectivity = 30.0;
            ctx.surfReflection = 25.0;
            ctx.surfGlare = 20.0;
            ctx.glassTilt = 12.0;
            ctx.noise = 30.0;
            ctx.phosphorType = phosphorType;
            ctx.deGaussState = degauss;
            ctx.glassDirt = dirt;
            ctx.glassScratches = dirt;
            ctx.wireSeed = 3;
            PixelState start[kPixelSpanWidth], span[kPixelSpanWidth], alone[kPixelSpanWidth];
            for (int32_t i = 0; i < kPixelSpanWidth; ++i) start[i] = GlassPixel(i, oneTime);
            std::memcpy(static_cast<void*>(span), start, sizeof(span));
            std::memcpy(static_cast<void*>(alone), start, sizeof(alone));
            StageGlassReflectionSpan(ctx, span, n);
            // The states past the span are not the span's: left as they were.
            for (int32_t i = n; i < kPixelSpanWidth; ++i)
              EXPECT_EQ(std::memcmp(&span[i], &alone[i], sizeof(PixelState)), 0) << "n " << n << " state " << i;
            for (int32_t i = 0; i < n; ++i) {
              StageGlassReflection(ctx, alone[i]);
              SCOPED_TRACE(testing::Message() << "phosphor " << phosphorType << " degauss " << degauss << " dirt "
                                              << dirt << " one time " << oneTime << " n " << n << " pixel " << i);
              EXPECT_EQ(std::bit_cast<uint32_t>(span[i].R), std::bit_cast<uint32_t>(alone[i].R));
              EXPECT_EQ(std::bit_cast<uint32_t>(span[i].G), std::bit_cast<uint32_t>(alone[i].G));
              EXPECT_EQ(std::bit_cast<uint32_t>(span[i].B), std::bit_cast<uint32_t>(alone[i].B));
            }
          }
}

}  // namespace
}  // namespace glass_span_test
}  // namespace kova

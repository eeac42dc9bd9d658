// The final composition's lane pass against the one-pixel forms: partial and
// full spans, columns on both sides of the edge shading's 2 % bands, hash
// inputs that wrap, every phosphor type, lit and unlit glints, and colours
// that are not finite or lie outside 0..1 give the bits the one-pixel steps
// give; and the edge shading's gains worked out by hand.
#include <gtest/gtest.h>

#if KOVA_HAVE_HWY
#include <bit>
#include <cstdint>
#include <limits>

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/kernels/PixelSpans.h"
#include "engine/kernels/PixelState.h"
#include "engine/lanes/FinalCompositionLanes.h"
#include "engine/stages/FinalComposition.h"

namespace kova {
namespace final_composition_lanes_test {
namespace {

PixelState StateFor(int32_t i) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  constexpr float kColours[][3] = {{0.2f, 0.5f, 0.8f}, {0.0f, 1.0f, 0.999f}, {-0.25f, 1.5f, 0.5f},
                                   {nan, 0.3f, 0.3f},  {0.4f, inf, -inf},    {-0.0f, 0.0f, 1e-30f}};
  // Columns of a 320-wide frame around u = 0.02 (6.4) and 0.98 (313.6), and wrapping hash inputs.
  constexpr int32_t kXs[] = {0, 6, 7, 313, 314, 319, -1, std::numeric_limits<int32_t>::max(),
                             std::numeric_limits<int32_t>::min(), 160};
  PixelState s{};
  s.px = kXs[i % 10];
  s.py = i * 37 - 200;
  const float* c = kColours[i % 6];
  s.R = c[0];
  s.G = c[1];
  s.B = c[2];
  s.screenMaskCover = i % 4 == 3 ? 0.0f : 1.0f - 0.07f * float(i % 9);
  return s;
}

TEST(FinalCompositionLanes, PassesGiveTheOnePixelStepsBits) {
  for (int32_t type = 1; type <= 6; ++type) {
    KOVARenderContext ctx{};
    ctx.width = 320;
    ctx.overscan = 30.0 * type;
    ctx.glassDirt = type % 2 == 0 ? 0.0 : 17.0 * type;
    ctx.glassScratches = 40.0;
    ctx.phosphorType = type;
    ctx.screenMaskEnabled = type != 2;
    ctx.wireSeed = type == 3 ? std::numeric_limits<int32_t>::min() : 1000 * type;
    const EdgeShadingTerms e = EdgeShadingTermsAt(ctx, 0.25f * float(type));
    for (int32_t n : {1, 5, 8, 13, kPixelSpanWidth}) {
      PixelState lanes[kPixelSpanWidth], alone[kPixelSpanWidth];
      bool lit[kPixelSpanWidth];
      for (int32_t i = 0; i < n; ++i) {
        lanes[i] = alone[i] = StateFor(i + n + type);
        lit[i] = (i + type) % 3 == 0;
      }
      const FinalCompositionLanePass pass{true,           e.width, e.left, e.right, ctx.glassDirt > 0.0,
                                          type % 2 ? lit : nullptr, PhosphorColourChanges(ctx), ctx.screenMaskEnabled};
      FinalComposition8Lanes(ctx, pass, lanes, n);
      for (int32_t i = 0; i < n; ++i) {
        PixelState& a = alone[i];
        ApplyEdgeShadingWith(e, a);
        if (pass.speckle) ApplyGlassSpeckle<Kernel8>(ctx, a, 1.0f);
        if (pass.lit != nullptr && lit[i]) AddScratchGlintLight(ctx, a, 1.0f);
        if (pass.phosphor) ApplyPhosphorColour(ctx, a);
        ApplyScreenMaskMultiply(ctx, a);
        const float got[3] = {lanes[i].R, lanes[i].G, lanes[i].B}, want[3] = {a.R, a.G, a.B};
        for (int32_t c = 0; c < 3; ++c)
          EXPECT_EQ(std::bit_cast<uint32_t>(got[c]), std::bit_cast<uint32_t>(want[c]))
              << "type " << type << " n " << n << " pixel " << i << " channel " << c;
      }
    }
  }
}

// The edge shading alone on 0.5 grey, 320 columns, overscan 100: left gain
// max(0.85, 1 − 0.1) = 0.9 on columns 0..6 (u < 0.02), none on 7..313, the
// right gain on 314..319; at t = 0 the right gain is 1 − (0 × 0.02 + 1) × 0.05
// = 0.95. Channels above 1 end at 1, below 0 at 0.
TEST(FinalCompositionLanes, EdgeShadingGainsByColumn) {
  KOVARenderContext ctx{};
  ctx.width = 320;
  ctx.overscan = 100.0;
  const EdgeShadingTerms e = EdgeShadingTermsAt(ctx, 0.0f);
  struct Case {
    int32_t x;
    float r, g, b;   // in
    float wr, wg, wb;  // out
  };
  const Case cases[] = {{0, 0.5f, 2.0f, -1.0f, 0.45f, 1.0f, 0.0f},   {6, 0.5f, 0.5f, 0.5f, 0.45f, 0.45f, 0.45f},
                        {7, 0.5f, 2.0f, -1.0f, 0.5f, 1.0f, 0.0f},    {313, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f},
                        {314, 0.5f, 0.5f, 0.5f, 0.475f, 0.475f, 0.475f}, {319, 1.0f, 0.2f, 0.0f, 0.95f, 0.19f, 0.0f}};
  PixelState s[6];
  for (int32_t i = 0; i < 6; ++i) {
    s[i] = PixelState{};
    s[i].px = cases[i].x;
    s[i].R = cases[i].r;
    s[i].G = cases[i].g;
    s[i].B = cases[i].b;
  }
  const FinalCompositionLanePass pass{true, e.width, e.left, e.right, false, nullptr, false, false};
  FinalComposition8Lanes(ctx, pass, s, 6);
  for (int32_t i = 0; i < 6; ++i) {
    EXPECT_FLOAT_EQ(s[i].R, cases[i].wr) << "column " << cases[i].x;
    EXPECT_FLOAT_EQ(s[i].G, cases[i].wg) << "column " << cases[i].x;
    EXPECT_FLOAT_EQ(s[i].B, cases[i].wb) << "column " << cases[i].x;
  }
}

}  // namespace
}  // namespace final_composition_lanes_test
}  // namespace kova
#endif  // KOVA_HAVE_HWY

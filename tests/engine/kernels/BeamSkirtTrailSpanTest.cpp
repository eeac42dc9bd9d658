// The skirt-and-trail group over a span leaves every pixel as the group on that
// pixel alone does, bit for bit, where a span mixes pixels the reads must treat
// apart: some under the blue screen, some keeping a cross from an earlier group
// and some not, positions off the picture and not a number, partial spans and
// more pixels than a span holds, colours not a number or out of range, the
// skirt's far taps (and a reach too wide to gather for a whole span), and a
// source read through a prepared view or without one.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/frame/PreparedSource.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/kernels/PixelSpans.h"
#include "engine/kernels/PixelStages8.h"
#include "engine/stages/CircuitBendColour.h"
#include "engine/stages/NeighbourSamples.h"
#include "tests/engine/stages/SkirtMaskFixture.h"

namespace {

using kova_test::Source8;

struct SpanLook {
  const char* name;
  int32_t tapCount;
  double diffusion, chromAberr, dotCrawl, rfStrength;
  int32_t bendMode;
  double beamGain;
  // The bend's amount, DC offset, texture and scramble (0 to 100).
  double bendAmount = 0, bendDC = 0, bendTexture = 0, bendScramble = 0;
};

// tapCount 9 reads taps two to four pixels out; 41 reaches past what a span
// gathers at once. A beam gain of -1.5 takes the power-up split's reach
// (beamGain · 0.4 + 0.6) to 0: no pixel splits.
const SpanLook kLooks[] = {
    {"plain", 3, 0, 0, 0, 0, 1, 1.0},
    {"diffusion", 3, 60, 0, 0, 0, 1, 1.0},
    {"far skirt and diffusion", 9, 35, 0, 0, 0, 1, 1.0},
    {"skirt past the gather", 41, 35, 0, 0, 0, 1, 1.0},
    {"aberration, RF and bend", 5, 20, 1.5, 40, 70, 3, 1.0},
    {"no power-up split, far skirt and aberration", 9, 35, 1.5, 0, 0, 1, -1.5},
    // Feedback's table does nothing: the offset, texture, scramble and clamp
    // in one pass; Digital Trash's table runs between them.
    {"feedback bend with offset, texture and scramble", 5, 20, 0, 0, 70, 5, 1.0, 60, 30, 80, 40},
    {"digital trash bend with offset, texture and scramble", 3, 0, 0, 0, 0, 8, 1.0, 50, -20, 60, 70},
};

uint32_t Bits(float v) { return std::bit_cast<uint32_t>(v); }

// Every field the group writes, bit for bit.
void ExpectSameState(const kova::PixelState& a, const kova::PixelState& b, const std::string& where) {
  SCOPED_TRACE(where);
  EXPECT_EQ(Bits(a.R), Bits(b.R));
  EXPECT_EQ(Bits(a.G), Bits(b.G));
  EXPECT_EQ(Bits(a.B), Bits(b.B));
  EXPECT_EQ(Bits(a.tubeR), Bits(b.tubeR));
  EXPECT_EQ(Bits(a.edgeGrad), Bits(b.edgeGrad));
  EXPECT_EQ(a.crossTaken, b.crossTaken);
  EXPECT_EQ(Bits(a.crossX), Bits(b.crossX));
  EXPECT_EQ(Bits(a.crossY), Bits(b.crossY));
  const kova::WorkPixel* pa[] = {&a.crossL, &a.crossR, &a.crossU, &a.crossD, &a.nL, &a.nR, &a.nU, &a.nD};
  const kova::WorkPixel* pb[] = {&b.crossL, &b.crossR, &b.crossU, &b.crossD, &b.nL, &b.nR, &b.nU, &b.nD};
  for (int k = 0; k < 8; ++k) {
    EXPECT_EQ(Bits(pa[k]->a), Bits(pb[k]->a)) << "sample " << k;
    EXPECT_EQ(Bits(pa[k]->r), Bits(pb[k]->r)) << "sample " << k;
    EXPECT_EQ(Bits(pa[k]->g), Bits(pb[k]->g)) << "sample " << k;
    EXPECT_EQ(Bits(pa[k]->b), Bits(pb[k]->b)) << "sample " << k;
  }
}

TEST(BeamSkirtTrailSpan, EveryPixelOfASpanEndsAsTheGroupAloneLeavesIt) {
  // A picture with detail in every channel, so every tap reads something else.
  Source8 src(40, 12);
  for (int32_t y = 0; y < 12; ++y)
    for (int32_t x = 0; x < 40; ++x)
      src.Set(x, y, uint8_t((x * 37 + y * 11) % 256), uint8_t((x * x + 5 * y) % 256), uint8_t((x * 3 + y * y * 7) % 256));
  const float nan = std::numeric_limits<float>::quiet_NaN();

  for (const SpanLook& look : kLooks)
    for (bool prepared : {true, false})
      for (int32_t n : {1, 5, 16, 21, kova::kPixelSpanWidth, kova::kPixelSpanWidth + 6}) {
        kova::KOVARenderContext ctx = kova_test::SkirtMaskContext(src);
        ctx.timeValue = 400;  // 0.4 s: the power-up colour split still strong
        ctx.tapCount = look.tapCount;
        ctx.beamSkirtGain = 60;
        ctx.diffusion = look.diffusion;
        ctx.chromAberr = look.chromAberr;
        ctx.verticalCA = 0.5;
        ctx.dotCrawlStrength = look.dotCrawl;
        ctx.dotCrawlSpeed = 1.0;
        ctx.dotCrawlFreq = 3.0;
        ctx.rfEnabled = look.rfStrength > 0;
        ctx.rfStrength = look.rfStrength;
        ctx.rfFreq = 6.0;
        ctx.bendMode = look.bendMode;
        ctx.beamGain = look.beamGain;
        ctx.bendAmount = look.bendAmount;
        ctx.bendDCOffset = look.bendDC;
        ctx.bendTexture = look.bendTexture;
        ctx.bendScramble = look.bendScramble;
        if (prepared) kova::PrepareSourceView(ctx);

        std::vector<kova::PixelState> alone, span;
        for (int32_t i = 0; i < n; ++i) {
          kova::PixelState s = kova_test::BegunStateAt(ctx, 3 + i, 5, 0.2f + 0.04f * float(i), 0.6f, 0.35f);
          kova::SettleSourceView<kova::Kernel8>(ctx, s);
          s.fx = 3.0f + float(i) * 1.37f;
          s.fy = 5.25f + 0.1f * float(i % 3);
          s.tubeX = (float(i) - 7.0f) * 0.11f;
          s.tubeY = 0.3f - 0.05f * float(i);
          if (i == 2) s.fx = nan;
          if (i == 3) s.fy = -6.0f;   // above the picture
          if (i == 4) s.fx = 39.6f;   // on the right edge
          if (i == 7) s.G = nan;      // a colour not a number: the skirt's min and max keep their order
          if (i == 8) s.R = -0.5f, s.B = 3.0f;  // below and above the range
          if (i % 4 == 1) kova::PixelSourceCross<kova::Kernel8>(ctx, s, s.fx, s.fy);  // kept from before
          if (i % 3 == 0) kova::CoverWithBlueScreen(s, 0.1f, 0.2f, 0.9f, i == 6 ? 1.0f : 0.45f);
          alone.push_back(s);
          span.push_back(s);
        }
        for (kova::PixelState& s : alone) kova::StageBeamSkirtTrail(ctx, s);
        kova::StageBeamSkirtTrailSpan(ctx, span.data(), n);
        for (int32_t i = 0; i < n; ++i)
          ExpectSameState(alone[size_t(i)], span[size_t(i)],
                          std::string(look.name) + (prepared ? ", prepared view" : ", no view") + ", span of " +
                              std::to_string(n) + ", pixel " + std::to_string(i));
      }
}

}  // namespace

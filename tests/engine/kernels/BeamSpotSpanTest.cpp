// The beam-spot group over a span on the beam-spot connections leaves every
// pixel as the group on that pixel alone does, bit for bit, where a span mixes
// focused and defocused pixels (whose Gaussian taps are read together and
// summed a pixel a lane), including a focus radius not a number, partial
// spans, reduced centres, and a source read through a prepared view or without
// one; and on the composite connections, where spans with a blue screen on
// some pixels, or a tap that falls on its pixel's own x, leave their rows of
// reads to the pixels one by one.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/frame/PreparedSource.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/kernels/PixelStages8.h"
#include "tests/engine/stages/SkirtMaskFixture.h"

namespace beam_spot_span_test {
namespace {

using kova_test::Source8;

uint32_t Bits(float v) { return std::bit_cast<uint32_t>(v); }

TEST(BeamSpotSpan, DefocusedPixelsOfASpanEndAsTheGroupAloneLeavesThem) {
  Source8 src(40, 12);
  for (int32_t y = 0; y < 12; ++y)
    for (int32_t x = 0; x < 40; ++x)
      src.Set(x, y, uint8_t((x * 29 + y * 13) % 256), uint8_t((x * x + 3 * y) % 256), uint8_t((x * 5 + y * y * 9) % 256));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Focus radii in turn: focused, just defocused, wide, not a number, at the threshold.
  const float radii[] = {0.0f, 0.06f, 1.3f, nan, 0.05f, 0.4f};

  // Focused spots both below a sigma of 0.5 (sampled alone) and above (nine taps).
  for (double spotSigma : {0.3, 1.2})
    for (int32_t connType : {3, 4})
      for (double astigmatism : {0.0, 35.0, -60.0})
        for (bool prepared : {true, false})
          for (int32_t n : {1, 5, 16, 37, 64}) {
            kova::KOVARenderContext ctx = kova_test::SkirtMaskContext(src);
            ctx.connType = connType;
            ctx.astigmatism = astigmatism;
            ctx.spotSigma = spotSigma;
            if (prepared) kova::PrepareSourceView(ctx);
            std::vector<kova::PixelState> alone, span;
            for (int32_t i = 0; i < n; ++i) {
              kova::PixelState s = kova_test::BegunStateAt(ctx, 3 + i, 5, 0.3f, 0.5f, 0.7f);
              kova::SettleSourceView<kova::Kernel8>(ctx, s);
              s.fx = 2.5f + float(i) * 2.13f;
              s.fy = 4.75f + 0.2f * float(i % 3);
              s.focusRadius = radii[i % 6];
              if (i == 9) s.fx = -3.0f;  // off the picture
              if (i % 5 == 4) s.d = 2;   // a reduced centre: a box, not one of the span's reads
              alone.push_back(s);
              span.push_back(s);
            }
            for (kova::PixelState& s : alone) kova::StageBeamSpot(ctx, s);
            kova::StageBeamSpotSpan(ctx, span.data(), n);
            for (int32_t i = 0; i < n; ++i) {
              SCOPED_TRACE("spot sigma " + std::to_string(spotSigma) + ", connection " + std::to_string(connType) +
                           ", astigmatism " + std::to_string(astigmatism) +
                           (prepared ? ", prepared view" : ", no view") + ", span of " + std::to_string(n) +
                           ", pixel " + std::to_string(i));
              const kova::PixelState &a = alone[size_t(i)], &b = span[size_t(i)];
              EXPECT_EQ(Bits(a.R), Bits(b.R));
              EXPECT_EQ(Bits(a.G), Bits(b.G));
              EXPECT_EQ(Bits(a.B), Bits(b.B));
              EXPECT_EQ(Bits(a.centerSample.r), Bits(b.centerSample.r));
              EXPECT_EQ(Bits(a.centerSample.b), Bits(b.centerSample.b));
            }
          }
}

TEST(BeamSpotSpan, CompositeSpansWithBlueScreensOrTapsOnTheirOwnXEndAsTheGroupAloneLeavesThem) {
  Source8 src(40, 12);
  for (int32_t y = 0; y < 12; ++y)
    for (int32_t x = 0; x < 40; ++x)
      src.Set(x, y, uint8_t((x * 37 + y * 11) % 256), uint8_t((x * 7 + 5 * y) % 256), uint8_t((x * 3 + y * y) % 256));
  struct Case {
    const char* name;
    int32_t bluePixel;  // the pixel under a blue screen, or −1
    int32_t farPixel;   // the pixel so far right its taps fall on its own x, or −1
  };
  const Case cases[] = {{"plain", -1, -1}, {"one pixel blue", 2, -1}, {"a far pixel", -1, 3}, {"both", 0, 4}};
  for (const Case& c : cases)
    for (int32_t connType : {0, 1})
      for (int32_t n : {1, 5, 16}) {
        kova::KOVARenderContext ctx = kova_test::SkirtMaskContext(src);
        ctx.connType = connType;
        kova::PrepareSourceView(ctx);
        std::vector<kova::PixelState> alone, span;
        for (int32_t i = 0; i < n; ++i) {
          kova::PixelState s = kova_test::BegunStateAt(ctx, 3 + i, 5, 0.3f, 0.5f, 0.7f);
          kova::SettleSourceView<kova::Kernel8>(ctx, s);
          s.fx = 2.5f + float(i) * 1.37f;
          s.fy = 4.25f;
          if (i == c.bluePixel) {
            s.blueWeight = 0.6f;
            s.blueField = kova::WorkPixel{1.0f, 0.1f, 0.2f, 0.9f};
          }
          if (i == c.farPixel) s.fx = 3.0e8f;  // every tap offset under half its ulp
          alone.push_back(s);
          span.push_back(s);
        }
        for (kova::PixelState& s : alone) kova::StageBeamSpot(ctx, s);
        kova::StageBeamSpotSpan(ctx, span.data(), n);
        for (int32_t i = 0; i < n; ++i) {
          SCOPED_TRACE(std::string(c.name) + ", connection " + std::to_string(connType) + ", span of " +
                       std::to_string(n) + ", pixel " + std::to_string(i));
          const kova::PixelState &a = alone[size_t(i)], &b = span[size_t(i)];
          EXPECT_EQ(Bits(a.R), Bits(b.R));
          EXPECT_EQ(Bits(a.G), Bits(b.G));
          EXPECT_EQ(Bits(a.B), Bits(b.B));
          EXPECT_EQ(Bits(a.centerSample.g), Bits(b.centerSample.g));
        }
      }
}

}  // namespace
}  // namespace beam_spot_span_test

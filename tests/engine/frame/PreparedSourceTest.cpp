// The kernels' source samples through the context's prepared source view: the
// same values as the ordinary read, the view used only while the context's
// source, size and sampler settings are the ones it was prepared from; and the
// pixel's kept source cross, reused only at the bit-identical position.
#include <gtest/gtest.h>

#include <algorithm>

#include "TestImage.h"
#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/stages/NeighbourSamples.h"
#include "engine/frame/PreparedSource.h"
#include "tests/support/DefaultPixelState.h"

namespace {

using kova_test::TestImage;

void ExpectWork(const kova::WorkPixel& p, float a, float r, float g, float b, const char* what) {
  EXPECT_EQ(p.a, a / 255.0f) << what;
  EXPECT_EQ(p.r, r / 255.0f) << what;
  EXPECT_EQ(p.g, g / 255.0f) << what;
  EXPECT_EQ(p.b, b / 255.0f) << what;
}

// A 3 x 2 8-bit source: (0, 0) = (255, 0, 10, 200), (1, 0) = (255, 50, 11, 160),
// (0, 1) = (128, 25, 40, 255), (1, 1) = (128, 75, 41, 205); column 2 copies column 1.
struct Source {
  TestImage image{3, 2, 3 * 4};
  TestImage other{3, 2, 3 * 4, 7};
  kova::KOVARenderContext ctx{};
  Source() {
    for (int x = 1; x <= 2; ++x) {
      image.SetPixel<uint8_t>(x, 0, 255, 50, 11, 160);
      image.SetPixel<uint8_t>(x, 1, 128, 75, 41, 205);
    }
    image.SetPixel<uint8_t>(0, 0, 255, 0, 10, 200);
    image.SetPixel<uint8_t>(0, 1, 128, 25, 40, 255);
    ctx.srcWorld = &image.world;
    ctx.width = 3;
    ctx.height = 2;
    ctx.edgeMode = kova::kEdgeOpaqueBlack;
  }
};

TEST(PreparedSource, SameValuesAsTheOrdinaryRead) {
  Source f;
  // (0.5, 0.5): alpha (255 + 255)/2 = 255 over (128 + 128)/2 = 128 -> 191.5 -> 191;
  // red 25 over 50 -> 37.5 -> 37; green 10.5 over 40.5 -> 25.5 -> 25; blue 180 over 230 -> 205.
  ExpectWork(kova::SampleSource<kova::Kernel8>(f.ctx, 0.5f, 0.5f), 191, 37, 25, 205, "not prepared");
  kova::PrepareSourceView(f.ctx);
  ASSERT_NE(kova::PreparedSourceViewOf<kova::Depth8>(f.ctx), nullptr);
  ExpectWork(kova::SampleSource<kova::Kernel8>(f.ctx, 0.5f, 0.5f), 191, 37, 25, 205, "prepared");
  // Left of the picture with the opaque-black edge: full alpha, black.
  ExpectWork(kova::SampleSource<kova::Kernel8>(f.ctx, -1.0f, 0.0f), 255, 0, 0, 0, "prepared, outside");
}

TEST(PreparedSource, NotUsedOnceTheContextChanges) {
  Source f;
  kova::PrepareSourceView(f.ctx);
  f.ctx.edgeMode = kova::kEdgeTransparent;
  EXPECT_EQ(kova::PreparedSourceViewOf<kova::Depth8>(f.ctx), nullptr);
  ExpectWork(kova::SampleSource<kova::Kernel8>(f.ctx, -1.0f, 0.0f), 0, 0, 0, 0, "edge mode changed: transparent");

  f.ctx.edgeMode = kova::kEdgeOpaqueBlack;
  f.ctx.srcWorld = &f.other.world;  // every byte 7
  EXPECT_EQ(kova::PreparedSourceViewOf<kova::Depth8>(f.ctx), nullptr);
  ExpectWork(kova::SampleSource<kova::Kernel8>(f.ctx, 0.5f, 0.5f), 7, 7, 7, 7, "source changed");

  f.ctx.srcWorld = &f.image.world;
  f.ctx.width = 1;  // only column 0 is read: (0.5, 0.5) lies outside
  EXPECT_EQ(kova::PreparedSourceViewOf<kova::Depth8>(f.ctx), nullptr);
  ExpectWork(kova::SampleSource<kova::Kernel8>(f.ctx, 0.5f, 0.5f), 255, 0, 0, 0, "width changed");
}

TEST(PreparedSource, KeptCrossReusedOnlyAtTheSamePosition) {
  TestImage image{4, 3, 4 * 4, 100};
  kova::KOVARenderContext ctx{};
  ctx.srcWorld = &image.world;
  ctx.width = 4;
  ctx.height = 3;
  ctx.edgeMode = kova::kEdgeOpaqueBlack;
  kova::PixelState s = kova::test::DefaultPixelState();

  // Around (1.5, 1) all four taps lie inside a flat 100 picture.
  const kova::SourceCross first = kova::PixelSourceCross<kova::Kernel8>(ctx, s, 1.5f, 1.0f);
  ExpectWork(first.l, 100, 100, 100, 100, "taken");
  std::fill(image.bytes.begin(), image.bytes.end(), uint8_t(200));
  // Same position: the kept taps (still 100), above and below too.
  const kova::SourceCross kept = kova::PixelSourceCross<kova::Kernel8>(ctx, s, 1.5f, 1.0f);
  ExpectWork(kept.r, 100, 100, 100, 100, "kept");
  kova::WorkPixel up, dn;
  kova::PixelSourceAboveBelow<kova::Kernel8>(ctx, s, 1.5f, 1.0f, &up, &dn);
  ExpectWork(dn, 100, 100, 100, 100, "kept below");
  // Another position: sampled again (200).
  kova::PixelSourceAboveBelow<kova::Kernel8>(ctx, s, 1.25f, 1.0f, &up, &dn);
  ExpectWork(up, 200, 200, 200, 200, "moved: above sampled");
  const kova::SourceCross moved = kova::PixelSourceCross<kova::Kernel8>(ctx, s, 1.25f, 1.0f);
  ExpectWork(moved.u, 200, 200, 200, 200, "moved: cross sampled");
}

}  // namespace

// The lane-wide 8-bit, 16-bit and float reads against the one-position read of their
// depth: on every vector target built in and supported by this processor (the
// portable 128-bit form, SSSE3, SSE4, AVX2, ...), every position gives the same
// bits, inside the image, on its last row and column, on and beyond the edges in
// each edge mode, NaN and infinities, with the origin subtracted, in runs along
// rows, and on padded, shifted and empty views, with and without the alpha; every 8-bit value on
// a pixel centre reads as the value over 255; 16-bit values above 32768 are capped as the
// one-position read caps them; stored float NaN, infinities and values beyond
// 0..1 blend as the one-position read blends them.
#include <gtest/gtest.h>

#if KOVA_HAVE_HWY
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "TestImage.h"
#include "engine/base/SamplerState.h"
#include "engine/base/Samplers.h"
#include "engine/lanes/BilinearLanes.h"
#include "hwy/targets.h"

namespace kova {
namespace bilinear_lanes_test {
namespace {

using kova_test::TestImage;

constexpr int32_t kW = 37, kH = 23;

// Bytes from a fixed linear congruential sequence.
void FillNoise(TestImage& image) {
  uint32_t v = 40u;
  for (uint8_t& b : image.bytes) {
    v = v * 1664525u + 1013904223u;
    b = uint8_t(v >> 24);
  }
}

// Positions inside, on the last row and column, on and beyond each edge, and
// not finite; as many as make several vectors and a tail on every target.
void Positions(std::vector<float>& xs, std::vector<float>& ys) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  uint32_t v = 7u;
  auto unit = [&v] {
    v = v * 1664525u + 1013904223u;
    return float(v >> 8) / 16777216.0f;
  };
  for (int i = 0; i < 203; ++i) {  // inside, some vectors wholly so
    xs.push_back(0.01f + unit() * float(kW - 1.02f));
    ys.push_back(0.01f + unit() * float(kH - 1.02f));
  }
  const float edges[][2] = {{float(kW - 1), 5.5f}, {7.25f, float(kH - 1)}, {float(kW - 1), float(kH - 1)},
                            {0.0f, 3.5f},          {3.5f, 0.0f},           {-0.5f, 4.0f},
                            {4.0f, -2.0f},         {float(kW) + 3.0f, 1.0f}, {1.0f, float(kH) + 0.25f},
                            {nan, 2.0f},           {2.0f, nan},            {inf, 2.0f},
                            {-inf, 2.0f},          {12.5f, 11.5f},         {1.0f, 1.0f},
                            {36.999f, 21.999f}};
  for (const auto& e : edges) {
    xs.push_back(e[0]);
    ys.push_back(e[1]);
  }
}

// Float channels from the same kind of sequence, spread over -2..3, with a NaN,
// infinities and a denormal among them.
void FillFloatNoise(TestImage& image) {
  uint32_t v = 40u;
  const size_t count = image.bytes.size() / sizeof(float);
  for (size_t i = 0; i < count; ++i) {
    v = v * 1664525u + 1013904223u;
    float f = float(v >> 8) / 16777216.0f * 5.0f - 2.0f;
    if (i % 97 == 13) f = std::numeric_limits<float>::quiet_NaN();
    if (i % 89 == 7) f = std::numeric_limits<float>::infinity();
    if (i % 83 == 5) f = -std::numeric_limits<float>::infinity();
    if (i % 79 == 3) f = std::numeric_limits<float>::denorm_min();
    std::memcpy(image.bytes.data() + i * sizeof(float), &f, sizeof f);
  }
}

void FillFor(const char* depthName, TestImage& image) {
  if (std::string(depthName) == "float") FillFloatNoise(image);
  else FillNoise(image);
}

struct Channels {
  std::vector<float> a, r, g, b;
  explicit Channels(size_t n) : a(n), r(n), g(n), b(n) {}
};

bool SameBits(const Channels& x, const Channels& y) {
  auto same = [](const std::vector<float>& p, const std::vector<float>& q) {
    return p.size() == q.size() && std::memcmp(p.data(), q.data(), p.size() * sizeof(float)) == 0;
  };
  return same(x.a, y.a) && same(x.r, y.r) && same(x.g, y.g) && same(x.b, y.b);
}

// One depth's reads: its pixel size, its view and its two forms.
using ReadsFn = void (*)(const SamplerView&, const float*, const float*, size_t, float*, float*, float*, float*);
struct DepthReads {
  const char* name;
  int32_t bytesPerPixel;
  SamplerView (*resolve)(const SamplerThreadState&, const PF_EffectWorld*, int32_t, int32_t);
  ReadsFn reference, lanes;
};
const DepthReads kDepths[] = {
    {"8-bit", 4, sampler_detail::ResolveView<Depth8>, SampleViewUnitsAt<Depth8>, SampleUnits8Lanes},
    {"16-bit", 8, sampler_detail::ResolveView<Depth16>, SampleViewUnitsAt<Depth16>, SampleUnits16Lanes},
    {"float", 16, sampler_detail::ResolveView<DepthFloat>, SampleViewUnitsAt<DepthFloat>, SampleUnitsFloatLanes},
};

// The reads at (xs[i], ys[i]) through the lanes on each target against the
// one-position reads.
void ExpectEveryTargetMatchesAt(const DepthReads& depth, const SamplerView& view, const std::vector<float>& xs,
                                const std::vector<float>& ys) {
  const size_t n = xs.size();
  Channels reference(n);
  depth.reference(view, xs.data(), ys.data(), n, reference.a.data(), reference.r.data(), reference.g.data(),
                  reference.b.data());
  for (int64_t target : hwy::SupportedAndGeneratedTargets()) {
    hwy::SetSupportedTargetsForTest(target);
    for (size_t count : {n, n - 1, size_t(5)}) {  // whole vectors and tails
      Channels lanes(count);
      depth.lanes(view, xs.data(), ys.data(), count, lanes.a.data(), lanes.r.data(), lanes.g.data(), lanes.b.data());
      Channels expected(count);
      expected.a.assign(reference.a.begin(), reference.a.begin() + long(count));
      expected.r.assign(reference.r.begin(), reference.r.begin() + long(count));
      expected.g.assign(reference.g.begin(), reference.g.begin() + long(count));
      expected.b.assign(reference.b.begin(), reference.b.begin() + long(count));
      EXPECT_TRUE(SameBits(lanes, expected))
          << depth.name << ", " << hwy::TargetName(target) << ", " << count << " positions";
      // Without the alpha: the same colour.
      Channels colour(count);
      depth.lanes(view, xs.data(), ys.data(), count, nullptr, colour.r.data(), colour.g.data(), colour.b.data());
      colour.a = expected.a;
      EXPECT_TRUE(SameBits(colour, expected))
          << depth.name << ", " << hwy::TargetName(target) << ", " << count << " positions without alpha";
    }
  }
  hwy::SetSupportedTargetsForTest(0);
}

void ExpectEveryTargetMatches(const DepthReads& depth, const SamplerView& view) {
  std::vector<float> xs, ys;
  Positions(xs, ys);
  ExpectEveryTargetMatchesAt(depth, view, xs, ys);
}

// Runs of positions along a row, as a stage reads its taps for a span: whole
// steps, steps shorter than a pixel (a pixel read by several lanes), longer
// ones (a vector spanning more pixels than it has lanes), runs going left,
// runs ending on the last columns inside, on the last row (no row below) and
// the one above it, runs drifting down across rows (also onto the last two
// rows, and with several lanes a pixel) and up across them, on pixel centres,
// and a run from the end of one row to the start of the next; 37 a run, so
// that the runs start at every place in a vector.
void RowRuns(std::vector<float>& xs, std::vector<float>& ys) {
  struct Run {
    float x, dx, y, dy;
  } const runs[] = {
      {1.25f, 1.0f, 5.5f, 0.0f},        {2.6f, 0.55f, 7.3f, 0.0f},      {0.5f, 1.17f, 9.9f, 0.0f},
      {35.5f, -1.0f, 4.2f, 0.0f},       {0.3f, 1.0f, float(kH - 1), 0.0f}, {0.3f, 1.0f, 21.5f, 0.0f},
      {0.75f, 1.0f, 2.0f, 0.3f},        {1.0f, 1.0f, 3.0f, 0.0f},       {0.1f, 0.97f, 11.2f, 0.002f},
      {0.6f, 1.0f, 13.7f, 0.0f},        {19.5f, 0.5f, 1.5f, 0.0f},      {18.25f, 0.48f, float(kH - 1), 0.0f},
      {1.5f, 1.0f, 9.9f, -0.04f},       {0.5f, 1.0f, float(kH) - 2.4f, 0.03f}, {0.5f, 1.0f, float(kH) - 1.6f, 0.03f},
      {2.6f, 0.55f, 14.95f, 0.01f},
  };
  for (const Run& run : runs) {
    for (int k = 0; k < 37; ++k) {
      xs.push_back(run.x + run.dx * float(k));
      ys.push_back(run.y + run.dy * float(k));
    }
  }
  while (xs.size() % 16 != 0) {  // then from the start of a vector on every target:
    xs.push_back(4.5f);
    ys.push_back(4.5f);
  }
  for (float row : {6.0f, float(kH - 2)}) {  // the last column inside of a row, then the first of the next
    for (int k = 0; k < 16; ++k) {
      xs.push_back(k == 0 ? 35.5f : 0.5f + 0.2f * float(k - 1));
      ys.push_back(k == 0 ? row + 0.5f : row + 1.0f);
    }
  }
}

// Sixteen reads at one position through a lane form: whole vectors on every
// target.
Channels ReadSixteenAt(ReadsFn lanes, const SamplerView& view, float x, float y) {
  std::vector<float> xs(16, x), ys(16, y);
  Channels out(16);
  lanes(view, xs.data(), ys.data(), 16, out.a.data(), out.r.data(), out.g.data(), out.b.data());
  return out;
}

SamplerView ViewOf(const DepthReads& depth, const TestImage& image, int32_t edgeMode, bool subtractOrigin) {
  return depth.resolve(SamplerThreadState{subtractOrigin, edgeMode}, &image.world, kW, kH);
}

TEST(BilinearLanes, EveryTargetGivesTheOnePositionReadsInEachEdgeMode) {
  for (const DepthReads& depth : kDepths) {
    SCOPED_TRACE(depth.name);
    TestImage image(kW, kH, kW * depth.bytesPerPixel + 8);
    FillFor(depth.name, image);
    for (int32_t mode : {kEdgeTransparent, kEdgeOpaqueBlack, kEdgeMirror}) {
      SCOPED_TRACE(mode);
      ExpectEveryTargetMatches(depth, ViewOf(depth, image, mode, false));
    }
    image.world.origin_x = 3;
    image.world.origin_y = -2;
    ExpectEveryTargetMatches(depth, ViewOf(depth, image, kEdgeMirror, true));
  }
}

// Runs along rows on views whose last row ends the image's bytes, with padded
// rows, narrower than the image, off a word boundary, and with rows no whole
// number of pixels long: the same reads.
TEST(BilinearLanes, RunsAlongARowGiveTheOnePositionReads) {
  std::vector<float> xs, ys;
  RowRuns(xs, ys);
  for (const DepthReads& depth : kDepths) {
    SCOPED_TRACE(depth.name);
    TestImage tight(kW, kH, kW * depth.bytesPerPixel);
    FillFor(depth.name, tight);
    ExpectEveryTargetMatchesAt(depth, ViewOf(depth, tight, kEdgeOpaqueBlack, false), xs, ys);
    TestImage padded(kW, kH, kW * depth.bytesPerPixel + 12);
    FillFor(depth.name, padded);
    ExpectEveryTargetMatchesAt(depth, ViewOf(depth, padded, kEdgeMirror, false), xs, ys);
    ExpectEveryTargetMatchesAt(
        depth, depth.resolve(SamplerThreadState{false, kEdgeTransparent}, &padded.world, kW - 6, kH - 2), xs, ys);
    TestImage shifted(kW, kH, kW * depth.bytesPerPixel + 4);
    FillFor(depth.name, shifted);
    shifted.world.data = shifted.bytes.data() + 1;
    shifted.world.height = kH - 1;
    ExpectEveryTargetMatchesAt(
        depth, depth.resolve(SamplerThreadState{false, kEdgeMirror}, &shifted.world, kW - 1, kH - 1), xs, ys);
    TestImage oddRows(kW, kH, kW * depth.bytesPerPixel + 3);
    FillFor(depth.name, oddRows);
    ExpectEveryTargetMatchesAt(depth, ViewOf(depth, oddRows, kEdgeOpaqueBlack, false), xs, ys);
  }
}

// Rows that are no whole number of words, a start off a word boundary, and no
// pixels at all: the lanes leave the reads to the one-position form.
TEST(BilinearLanes, ViewsTheGathersCannotUseGiveTheSameReads) {
  for (const DepthReads& depth : kDepths) {
    SCOPED_TRACE(depth.name);
    TestImage padded(kW, kH, kW * depth.bytesPerPixel + 3);
    FillFor(depth.name, padded);
    ExpectEveryTargetMatches(depth, ViewOf(depth, padded, kEdgeOpaqueBlack, false));
    TestImage shifted(kW, kH, kW * depth.bytesPerPixel + 4);
    FillFor(depth.name, shifted);
    shifted.world.data = shifted.bytes.data() + 1;
    shifted.world.height = kH - 1;
    ExpectEveryTargetMatches(
        depth, depth.resolve(SamplerThreadState{false, kEdgeMirror}, &shifted.world, kW - 1, kH - 1));
    TestImage empty(kW, kH, kW * depth.bytesPerPixel);
    empty.world.data = nullptr;
    ExpectEveryTargetMatches(depth, ViewOf(depth, empty, kEdgeOpaqueBlack, false));
  }
}

// Worked by hand: red 0 and 255 side by side, read halfway: 127.5 truncates to
// 127, so 127 / 255; blue 10 over 20 a quarter down: 12.5 truncates to 12.
TEST(BilinearLanes, AHalfwayReadTruncatesBeforeTheDivision) {
  TestImage image(kW, kH, kW * 4);
  image.SetPixel<uint8_t>(4, 6, 255, 0, 0, 10);
  image.SetPixel<uint8_t>(5, 6, 255, 255, 0, 10);
  image.SetPixel<uint8_t>(4, 7, 255, 0, 0, 20);
  image.SetPixel<uint8_t>(5, 7, 255, 255, 0, 20);
  const SamplerView view = ViewOf(kDepths[0], image, kEdgeOpaqueBlack, false);
  const Channels out = ReadSixteenAt(SampleUnits8Lanes, view, 4.5f, 6.25f);
  for (size_t i = 0; i < 16; ++i) {
    EXPECT_EQ(out.a[i], 1.0f);
    EXPECT_EQ(out.r[i], 127.0f / 255.0f);
    EXPECT_EQ(out.g[i], 0.0f);
    EXPECT_EQ(out.b[i], 12.0f / 255.0f);
  }
}

// Every 8-bit value read on a pixel centre strictly inside (no blend) is the
// value divided by 255, on every target: each channel of the pixels on the
// first rows and columns inside holds all 256 values in some order.
TEST(BilinearLanes, EveryByteOnAPixelCentreReadsAsItsValueOver255) {
  TestImage image(kW, kH, kW * 4);
  std::vector<float> xs, ys;
  std::vector<uint8_t> values;
  for (int32_t y = 1; y < kH && values.size() < 256; ++y) {
    for (int32_t x = 1; x < kW - 1 && values.size() < 256; ++x) {
      const uint8_t v = uint8_t(values.size());
      image.SetPixel<uint8_t>(x, y, v, uint8_t(255 - v), uint8_t(v * 7), uint8_t(v * 13 + 5));
      xs.push_back(float(x));
      ys.push_back(float(y));
      values.push_back(v);
    }
  }
  ASSERT_EQ(values.size(), 256u);
  const SamplerView view = ViewOf(kDepths[0], image, kEdgeOpaqueBlack, false);
  for (int64_t target : hwy::SupportedAndGeneratedTargets()) {
    hwy::SetSupportedTargetsForTest(target);
    Channels out(256);
    SampleUnits8Lanes(view, xs.data(), ys.data(), 256, out.a.data(), out.r.data(), out.g.data(), out.b.data());
    for (size_t i = 0; i < 256; ++i) {
      const uint8_t v = values[i];
      EXPECT_EQ(out.a[i], float(v) / 255.0f) << hwy::TargetName(target) << ", " << int(v);
      EXPECT_EQ(out.r[i], float(uint8_t(255 - v)) / 255.0f) << hwy::TargetName(target) << ", " << int(v);
      EXPECT_EQ(out.g[i], float(uint8_t(v * 7)) / 255.0f) << hwy::TargetName(target) << ", " << int(v);
      EXPECT_EQ(out.b[i], float(uint8_t(v * 13 + 5)) / 255.0f) << hwy::TargetName(target) << ", " << int(v);
    }
  }
  hwy::SetSupportedTargetsForTest(0);
}

// Worked by hand at 16 bits, a table of pairs side by side read between them:
// the blend a + (b - a) fx, bounded to 0..32768, truncated, times 2^-15.
TEST(BilinearLanes, SixteenBitReadsTruncateAndCapBeforeTheScale) {
  struct Case {
    uint16_t left, right;
    float fx, expected;
  } const cases[] = {
      {0, 65535, 0.5f, 32767.0f / 32768.0f},  // 32767.5 truncates
      {3, 4, 0.5f, 3.0f / 32768.0f},          // 3.5 truncates
      {40000, 50000, 0.25f, 1.0f},            // 42500 capped at 32768
      {32768, 0, 0.75f, 8192.0f / 32768.0f},  // 32768 - 24576
      {100, 200, 0.0f, 100.0f / 32768.0f},    // on the left pixel's centre
  };
  TestImage image(kW, kH, kW * 8);
  for (size_t c = 0; c < std::size(cases); ++c) {  // case c on row 2c + 1, columns 4 and 5, alpha and red
    image.SetPixel<uint16_t>(4, int32_t(2 * c + 1), cases[c].left, cases[c].left, 0, 7);
    image.SetPixel<uint16_t>(5, int32_t(2 * c + 1), cases[c].right, cases[c].right, 0, 7);
  }
  const SamplerView view = ViewOf(kDepths[1], image, kEdgeOpaqueBlack, false);
  for (int64_t target : hwy::SupportedAndGeneratedTargets()) {
    hwy::SetSupportedTargetsForTest(target);
    for (size_t c = 0; c < std::size(cases); ++c) {
      const Channels out = ReadSixteenAt(SampleUnits16Lanes, view, 4.0f + cases[c].fx, float(2 * c + 1));
      for (size_t i = 0; i < 16; ++i) {
        EXPECT_EQ(out.a[i], cases[c].expected) << hwy::TargetName(target) << ", case " << c;
        EXPECT_EQ(out.r[i], cases[c].expected) << hwy::TargetName(target) << ", case " << c;
        EXPECT_EQ(out.g[i], 0.0f);
        EXPECT_EQ(out.b[i], 7.0f / 32768.0f);
      }
    }
  }
  hwy::SetSupportedTargetsForTest(0);
}

// Worked by hand in float, a table of pairs side by side read between them:
// a + (b - a) fx as it is, no bounds; an infinite neighbour read on the left
// pixel's centre gives its weight 0 times infinity, NaN.
TEST(BilinearLanes, FloatReadsBlendStoredValuesAsTheyAre) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float left, right, fx, expected;
  } const cases[] = {
      {0.25f, 1.0f, 0.5f, 0.625f},
      {-1.0f, 3.0f, 0.25f, 0.0f},
      {1.5f, 2.5f, 0.75f, 2.25f},
      {-0.5f, -0.5f, 0.125f, -0.5f},
  };
  TestImage image(kW, kH, kW * 16);
  for (size_t c = 0; c < std::size(cases); ++c) {  // case c on row 2c + 1, columns 4 and 5, alpha and blue
    image.SetPixel<float>(4, int32_t(2 * c + 1), cases[c].left, 0.5f, 0.0f, cases[c].left);
    image.SetPixel<float>(5, int32_t(2 * c + 1), cases[c].right, 0.5f, 0.0f, cases[c].right);
  }
  image.SetPixel<float>(4, 20, 2.0f, 0.5f, 0.0f, 2.0f);
  image.SetPixel<float>(5, 20, inf, 0.5f, 0.0f, inf);
  const SamplerView view = ViewOf(kDepths[2], image, kEdgeOpaqueBlack, false);
  for (int64_t target : hwy::SupportedAndGeneratedTargets()) {
    hwy::SetSupportedTargetsForTest(target);
    for (size_t c = 0; c < std::size(cases); ++c) {
      const Channels out = ReadSixteenAt(SampleUnitsFloatLanes, view, 4.0f + cases[c].fx, float(2 * c + 1));
      for (size_t i = 0; i < 16; ++i) {
        EXPECT_EQ(out.a[i], cases[c].expected) << hwy::TargetName(target) << ", case " << c;
        EXPECT_EQ(out.r[i], 0.5f);
        EXPECT_EQ(out.g[i], 0.0f);
        EXPECT_EQ(out.b[i], cases[c].expected) << hwy::TargetName(target) << ", case " << c;
      }
    }
    const Channels centre = ReadSixteenAt(SampleUnitsFloatLanes, view, 4.0f, 20.0f);
    for (size_t i = 0; i < 16; ++i) EXPECT_TRUE(std::isnan(centre.a[i])) << hwy::TargetName(target);
  }
  hwy::SetSupportedTargetsForTest(0);
}

}  // namespace
}  // namespace bilinear_lanes_test
}  // namespace kova
#endif  // KOVA_HAVE_HWY

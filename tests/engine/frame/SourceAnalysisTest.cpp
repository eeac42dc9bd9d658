// Mask pitch and sharpness, video standard and picture level on small fixtures.
// Expected values are worked out by hand from the measurements' definitions.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "tests/engine/frame/AnalysisFixtures.h"
#include "engine/frame/SourceAnalysis.h"
#include "engine/base/SamplerState.h"

namespace kova {
namespace {

using kova_test::MakePicture;
using kova_test::Picture;
using kova_test::Stripes;
using kova_test::UnitRgb;

template <typename D>
struct DepthCode;
template <> struct DepthCode<Depth8> { static constexpr int32_t value = kSourceDepth8; };
template <> struct DepthCode<Depth16> { static constexpr int32_t value = kSourceDepth16; };
template <> struct DepthCode<DepthFloat> { static constexpr int32_t value = kSourceDepthFloat; };

template <typename D>
class SourceAnalysisAtDepth : public testing::Test {
 protected:
  static constexpr int32_t kDepth = DepthCode<D>::value;

  // pitch and sharpness measured on a picture, starting from 4.5 and 0.2.
  static std::pair<double, double> Mask(int32_t width, int32_t height, const Picture& p) {
    auto img = MakePicture<D>(width, height, p);
    double pitch = 4.5, sharpness = 0.2;
    EstimateMaskFromSource(&img->world, width, height, kDepth, pitch, sharpness);
    return {pitch, sharpness};
  }
  static int32_t Standard(int32_t width, int32_t height, const Picture& p) {
    auto img = MakePicture<D>(width, height, p);
    return DetectVideoStandard(&img->world, width, height, kDepth);
  }
};

using Depths = testing::Types<Depth8, Depth16, DepthFloat>;
TYPED_TEST_SUITE(SourceAnalysisAtDepth, Depths);

TYPED_TEST(SourceAnalysisAtDepth, PitchOfStripes) {
  struct Case { std::vector<float> period; double pitch; };
  const Case cases[] = {
      {{1, 0}, 2},
      {{1, 0, 0}, 3},
      {{1, 1, 0, 0}, 4},
      {{1, 0, 0, 0, 0}, 5},
      {{1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0}, 6},  // best lag 12, clamped to 6
  };
  for (const Case& c : cases) {
    EXPECT_EQ(this->Mask(96, 8, Stripes(c.period)).first, c.pitch) << c.period.size();
  }
}

TYPED_TEST(SourceAnalysisAtDepth, SharpStripesGiveTheLeastSharpnessValue) {
  // Black/white steps: the mean step is far above 0.12, s = 1, sharpness 0.3 - 0.22.
  EXPECT_NEAR(this->Mask(96, 8, Stripes({1, 0, 0})).second, 0.08, 1e-12);
}

TYPED_TEST(SourceAnalysisAtDepth, PlainGreyKeepsThePitchAndGivesFullSharpness) {
  const auto [pitch, sharpness] = this->Mask(96, 8, Stripes({0.5f}));
  EXPECT_EQ(pitch, 4.5);
  EXPECT_EQ(sharpness, 0.3);
}

TYPED_TEST(SourceAnalysisAtDepth, MedianOfTheRowCandidates) {
  // Height 8: the eight scanned rows are 2, 3, 3, 3, 4, 4, 4, 5. Rows 2 and 3 repeat
  // every 2 pixels, row 4 every 4, row 5 every 5: candidates 2 2 2 2 4 4 4 5, median 4.
  const Picture p = [](int32_t x, int32_t y) {
    const int32_t period = y <= 3 ? 2 : (y == 4 ? 4 : 5);
    const float v = (x % period) < (period == 4 ? 2 : 1) ? 1.0f : 0.0f;
    return UnitRgb{v, v, v};
  };
  EXPECT_EQ(this->Mask(96, 8, p).first, 4.0);
}

TYPED_TEST(SourceAnalysisAtDepth, NarrowFrameHasNoLagButAnEdgeMeasure) {
  // 10 wide: no lag leaves more than 8 values; the step mean 6/8 x 0.5 gives s = 1.
  const auto [pitch, sharpness] = this->Mask(10, 6, Stripes({1, 0, 0}));
  EXPECT_EQ(pitch, 4.5);
  EXPECT_NEAR(sharpness, 0.08, 1e-12);
}

TYPED_TEST(SourceAnalysisAtDepth, LineAlternatingChromaIsPal) {
  // Even lines magenta-ish (Q = 73.22 / 255), odd lines green-ish (Q = -62.76 / 255):
  // every line pair correlates at about -0.07.
  const Picture pal = [](int32_t, int32_t y) {
    return (y % 2 == 0) ? UnitRgb{220 / 255.0f, 80 / 255.0f, 220 / 255.0f}
                        : UnitRgb{80 / 255.0f, 200 / 255.0f, 80 / 255.0f};
  };
  EXPECT_EQ(this->Standard(64, 40, pal), 2);
  EXPECT_EQ(this->Standard(300, 200, pal), 2);  // 64 line pairs of 256 pixels
  EXPECT_EQ(this->Standard(64, 3, pal), 2);     // one line pair
}

TYPED_TEST(SourceAnalysisAtDepth, NeutralPicturesAreNtsc) {
  // Colour bars: the chroma of a column repeats on every line, so pairs correlate positively.
  static const UnitRgb kBars[8] = {{1, 1, 1}, {1, 1, 0}, {0, 1, 1}, {0, 1, 0},
                                   {1, 0, 1}, {1, 0, 0}, {0, 0, 1}, {0, 0, 0}};
  const Picture bars = [](int32_t x, int32_t) { return kBars[x / 8]; };
  EXPECT_EQ(this->Standard(64, 40, bars), 1);
  // A grey ramp carries no chroma at all.
  const Picture ramp = [](int32_t x, int32_t) {
    const float v = float(x) / 63.0f;
    return UnitRgb{v, v, v};
  };
  EXPECT_EQ(this->Standard(64, 40, ramp), 1);
}

const Picture kPal = [](int32_t, int32_t y) {
  return (y % 2 == 0) ? UnitRgb{220 / 255.0f, 80 / 255.0f, 220 / 255.0f} : UnitRgb{80 / 255.0f, 200 / 255.0f, 80 / 255.0f};
};

TEST(SourceAnalysis, TinyOrEmptyFramesGiveTheDefaults) {
  EXPECT_EQ(DetectVideoStandard(nullptr, 64, 40, kSourceDepth8), 1);
  auto twoLines = MakePicture<Depth8>(64, 2, kPal);
  EXPECT_EQ(DetectVideoStandard(&twoLines->world, 64, 2, kSourceDepth8), 1);
  auto twoColumns = MakePicture<Depth8>(2, 40, kPal);
  EXPECT_EQ(DetectVideoStandard(&twoColumns->world, 2, 40, kSourceDepth8), 1);

  auto one = MakePicture<Depth8>(1, 1, Stripes({1}));
  double pitch = 4.5, sharpness = 0.2;
  EstimateMaskFromSource(&one->world, 1, 1, kSourceDepth8, pitch, sharpness);
  EstimateMaskFromSource(nullptr, 64, 64, kSourceDepth8, pitch, sharpness);
  EXPECT_EQ(pitch, 4.5);
  EXPECT_EQ(sharpness, 0.2);
  EXPECT_EQ(DetectVideoStandard(&one->world, 1, 1, kSourceDepth8), 1);
  EXPECT_EQ(MeasureAveragePictureLevel(nullptr, 64, 64, kSourceDepth8), 0.0);
}

TEST(SourceAnalysis, SizesBeyondTheWorldAreBoundedByIt) {
  // An input that reports no size but is measured at the output's size.
  auto empty = MakePicture<Depth8>(0, 0, Stripes({1}));
  double pitch = 4.5, sharpness = 0.2;
  EstimateMaskFromSource(&empty->world, 1920, 1080, kSourceDepth8, pitch, sharpness);
  EXPECT_EQ(pitch, 4.5);
  EXPECT_EQ(sharpness, 0.2);
  EXPECT_EQ(DetectVideoStandard(&empty->world, 1920, 1080, kSourceDepth8), 1);
  EXPECT_EQ(MeasureAveragePictureLevel(&empty->world, 1920, 1080, kSourceDepth8), 0.0);

  // A small frame measured as if larger: the measurement is that of the frame itself.
  auto stripes = MakePicture<Depth8>(96, 8, Stripes({1, 0, 0}));
  EstimateMaskFromSource(&stripes->world, 4000, 4000, kSourceDepth8, pitch, sharpness);
  EXPECT_EQ(pitch, 3.0);
  auto pal = MakePicture<Depth8>(64, 40, kPal);
  EXPECT_EQ(DetectVideoStandard(&pal->world, 5000, 5000, kSourceDepth8), 2);
}

TEST(SourceAnalysis, SoftStripeSharpnessPerDepth) {
  // Levels 0.5 and 0.4 every 2 pixels (period 4): the mean step is half the stored
  // level difference d; s = (d / 2 - 0.02) / 0.1; sharpness = 0.3 - 0.22 s.
  const Picture soft = Stripes({0.5f, 0.5f, 0.4f, 0.4f});
  double pitch = 0, sharpness = 0;
  auto img8 = MakePicture<Depth8>(96, 8, soft);  // 128 and 102: d = 26 / 255
  EstimateMaskFromSource(&img8->world, 96, 8, kSourceDepth8, pitch, sharpness);
  EXPECT_EQ(pitch, 4.0);
  EXPECT_NEAR(sharpness, 0.231843137, 1e-6);
  auto img16 = MakePicture<Depth16>(96, 8, soft);  // 16384 and 13107: d = 3277 / 32768
  EstimateMaskFromSource(&img16->world, 96, 8, kSourceDepth16, pitch, sharpness);
  EXPECT_NEAR(sharpness, 0.233993286, 1e-6);
  auto imgF = MakePicture<DepthFloat>(96, 8, soft);  // d = 0.1
  EstimateMaskFromSource(&imgF->world, 96, 8, kSourceDepthFloat, pitch, sharpness);
  EXPECT_NEAR(sharpness, 0.234, 1e-6);
}

TEST(SourceAnalysis, PictureLevelSamplesEveryFourthPixelOfEveryFourthRow) {
  // 9 x 5: rows 0 and 4, columns 0, 4 and 8 are sampled; only (8, 4) is white.
  auto img = MakePicture<Depth8>(9, 5, [](int32_t x, int32_t y) {
    const float v = (x == 8 && y == 4) ? 1.0f : 0.0f;
    return UnitRgb{v, v, v};
  });
  EXPECT_NEAR(MeasureAveragePictureLevel(&img->world, 9, 5, kSourceDepth8), 1.0 / 6.0, 1e-7);
  // White exactly on the sampled grid of an otherwise black frame reads as all white.
  auto grid = MakePicture<Depth8>(8, 8, [](int32_t x, int32_t y) {
    const float v = (x % 4 == 0 && y % 4 == 0) ? 1.0f : 0.0f;
    return UnitRgb{v, v, v};
  });
  EXPECT_NEAR(MeasureAveragePictureLevel(&grid->world, 8, 8, kSourceDepth8), 1.0, 1e-7);
}

TEST(SourceAnalysis, PictureLevelPerDepth) {
  auto red16 = MakePicture<Depth16>(8, 8, [](int32_t, int32_t) { return UnitRgb{1, 0, 0}; });
  EXPECT_NEAR(MeasureAveragePictureLevel(&red16->world, 8, 8, SourceDepthOf(false, &red16->world)), 0.2126, 1e-7);
  auto green8 = MakePicture<Depth8>(8, 8, [](int32_t, int32_t) { return UnitRgb{0, 1, 0}; });
  EXPECT_NEAR(MeasureAveragePictureLevel(&green8->world, 8, 8, SourceDepthOf(false, &green8->world)), 0.7152, 1e-7);
  // Float values are taken as stored: above 1 clamps the mean, NaN gives 0.
  auto bright = MakePicture<DepthFloat>(8, 8, [](int32_t, int32_t) { return UnitRgb{2, 2, 2}; });
  EXPECT_EQ(MeasureAveragePictureLevel(&bright->world, 8, 8, SourceDepthOf(true, &bright->world)), 1.0);
  auto half = MakePicture<DepthFloat>(8, 8, [](int32_t, int32_t) { return UnitRgb{0.5f, 0.5f, 0.5f}; });
  EXPECT_NEAR(MeasureAveragePictureLevel(&half->world, 8, 8, kSourceDepthFloat), 0.5, 1e-7);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  auto bad = MakePicture<DepthFloat>(8, 8, [nan](int32_t, int32_t) { return UnitRgb{nan, nan, nan}; });
  EXPECT_EQ(MeasureAveragePictureLevel(&bad->world, 8, 8, kSourceDepthFloat), 0.0);
}

TEST(SourceAnalysis, SixteenBitValuesAboveFullWhiteReadAsFullWhite) {
  // Stored red 40000 is bounded to 32768 (1.0), green 16384 is 0.5; every
  // analysed pixel: 0.2126 x 1 + 0.7152 x 0.5 = 0.5702. The standard's chroma
  // is the same on every line (0.212 - 0.2615 = -0.0495): each pair of lines
  // correlates by 0.00245, below the 0.02 either way counts, so NTSC.
  kova_test::TestImage img(12, 12, 12 * 8, 0, PF_WorldFlag_DEEP);
  for (int32_t y = 0; y < 12; ++y)
    for (int32_t x = 0; x < 12; ++x) img.SetPixel<uint16_t>(x, y, 32768, 40000, 16384, 0);
  EXPECT_NEAR(MeasureAveragePictureLevel(&img.world, 12, 12, kSourceDepth16), 0.5702, 1e-7);
  EXPECT_EQ(DetectVideoStandard(&img.world, 12, 12, kSourceDepth16), 1);
}

TEST(SourceAnalysis, PictureLevelHonoursTheThreadsOriginSwitch) {
  // A white 8 x 8 frame whose origin lies 4 pixels right: with the origin
  // switch on, sampled columns 0 and 4 read columns -4 (outside: transparent
  // black) and 0 (white), so the level is 0.5; with it off, 1.
  auto white = MakePicture<Depth8>(8, 8, [](int32_t, int32_t) { return UnitRgb{1, 1, 1}; });
  white->world.origin_x = 4;
  SamplerThreadState& state = CurrentSamplerState();
  const SamplerThreadState saved = state;
  state.subtractOrigin = true;
  state.edgeMode = kEdgeTransparent;
  const double shifted = MeasureAveragePictureLevel(&white->world, 8, 8, kSourceDepth8);
  state = saved;
  EXPECT_NEAR(shifted, 0.5, 1e-7);
  EXPECT_NEAR(MeasureAveragePictureLevel(&white->world, 8, 8, kSourceDepth8), 1.0, 1e-7);
}

}  // namespace
}  // namespace kova

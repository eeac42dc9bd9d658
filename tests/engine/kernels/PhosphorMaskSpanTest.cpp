// The phosphor-mask group's span form against its one-pixel form, bit for bit,
// on the edges a whole frame rarely reaches: every span length from 1 to 16
// (vectors left partly empty), NaN and out-of-range colours and positions,
// mask rows below zero and past 2^31 (where the row parity saturates), the
// field rate changing inside a span, and spans whose pixels differ in what the
// mask takes per frame (which fall back to the one-pixel mask). Each case runs
// on every vector target built in that the processor has, for the 8-bit group
// and for the 16-bit kernel's mask.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/PixelStages8.h"
#include "engine/kernels/PixelState.h"
#include "engine/kernels/StagePhosphorMask8.h"
#include "engine/stages/MaskPattern.h"
#include "engine/stages/PhosphorMask.h"
#include "PhosphorMaskSpanRows.h"
#if KOVA_HAVE_HWY
#include "engine/lanes/PhosphorMaskLanes.h"
#include "hwy/targets.h"
#endif

namespace kova {
namespace {

struct MaskSpanLook {
  const char* name;
  int32_t maskType, maskModel, connType;
  double maskPitch, dotCrawl, sharpness, convStrength, convSpeed, curvature, proConvX;
};

// The mask's types and models, each connection, the crawl and sharpness on and
// off, static and moving convergence, and the mask off.
constexpr MaskSpanLook kMaskSpanLooks[] = {
    {"grille realistic RF", 2, 2, 1, 4.0, 0.0, 0.0, 0.0, 0.0, 25.0, 0.0},
    {"dot classic composite crawl", 1, 1, 2, 3.0, 60.0, 40.0, 2.5, 1.5, 40.0, 0.7},
    {"slot grayscale S-Video", 3, 3, 3, 2.5, 30.0, 0.0, 1.0, 0.0, 0.0, -1.2},
    {"no pattern RGB sharp", 0, 2, 4, 5.0, 0.0, 80.0, 0.0, 0.0, 100.0, 0.0},
    {"mask off", 2, 2, 2, 0.05, 20.0, 20.0, 0.0, 0.0, 25.0, 0.0},
};

KOVARenderContext MaskSpanContext(const MaskSpanLook& look) {
  KOVARenderContext ctx{};
  ctx.width = 1920;
  ctx.height = 1080;
  ctx.maskType = look.maskType;
  ctx.maskModel = look.maskModel;
  ctx.connType = look.connType;
  ctx.maskPitch = look.maskPitch;
  ctx.maskSharpness = 0.2;
  ctx.dotCrawlStrength = look.dotCrawl;
  ctx.dotCrawlSpeed = 2.0;
  ctx.sharpness = look.sharpness;
  ctx.convStrength = look.convStrength;
  ctx.convSpeed = look.convSpeed;
  ctx.convAngle = 35.0;
  ctx.curvature = look.curvature;
  ctx.proConvX = look.proConvX;
  ctx.proConvY = 0.4;
  ctx.colorBleed = 50.0;
  ctx.beamGain = 1.2;
  ctx.bloom = 30.0;
  ctx.timeValue = 1234;
  ctx.timeScale = 30000;
  PrepareMoireDrift(ctx);
  return ctx;
}

// A row of pixels: colours mostly in range, a few beyond it.
std::vector<PixelState> MaskSpanRow(std::mt19937& rng, int32_t n, float maskY) {
  return kova_test::PhosphorMaskSpanRow(rng, n, 37, maskY, -0.1f, 1.2f, 1.3f);
}

// The same bits, or NaN in both (which NaN an operation on two NaNs passes on
// hangs on the order the compiler gives a commutative operation's operands, in
// the one-pixel form as much as in the lanes; every NaN packs alike).
bool MaskSpanSameChannel(float a, float b) {
  return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b) || (std::isnan(a) && std::isnan(b));
}

bool MaskSpanSameColour(const PixelState& a, const PixelState& b) {
  return MaskSpanSameChannel(a.R, b.R) && MaskSpanSameChannel(a.G, b.G) && MaskSpanSameChannel(a.B, b.B);
}

// A one-pixel form and its span form.
struct MaskSpanForm {
  const char* name;
  void (*run)(const KOVARenderContext& ctx, PixelState& s);
  void (*runSpan)(const KOVARenderContext& ctx, PixelState* s, int32_t n);
};

// The 8-bit group, and the 16-bit kernel's mask where its lanes are built.
constexpr MaskSpanForm kMaskSpanForms[] = {
    {"8-bit group", StagePhosphorMask, StagePhosphorMaskSpan},
#if KOVA_HAVE_HWY
    {"16-bit mask", ApplyPhosphorMask16, PhosphorMask16Lanes},
#endif
};

// Runs both forms on copies of the row and reports the first pixel that differs.
void ExpectMaskSpanMatchesPixelsOnce(const KOVARenderContext& ctx, const std::vector<PixelState>& row,
                                     const char* what, const char* target) {
  for (const MaskSpanForm& form : kMaskSpanForms) {
    std::vector<PixelState> alone = row, span = row;
    for (PixelState& s : alone) form.run(ctx, s);
    form.runSpan(ctx, span.data(), int32_t(span.size()));
    for (size_t i = 0; i < row.size(); ++i)
      ASSERT_TRUE(MaskSpanSameColour(alone[i], span[i]))
          << form.name << ", " << what << " on " << target << ", span of " << row.size() << ", pixel " << i
          << ": alone " << alone[i].R
          << " " << alone[i].G << " " << alone[i].B << ", span " << span[i].R << " " << span[i].G << " "
          << span[i].B;
  }
}

void ExpectMaskSpanMatchesPixels(const KOVARenderContext& ctx, const std::vector<PixelState>& row, const char* what) {
#if KOVA_HAVE_HWY
  for (const int64_t target : hwy::SupportedAndGeneratedTargets()) {
    hwy::SetSupportedTargetsForTest(target);
    hwy::GetChosenTarget().Update(hwy::SupportedTargets());
    ExpectMaskSpanMatchesPixelsOnce(ctx, row, what, hwy::TargetName(target));
  }
  hwy::SetSupportedTargetsForTest(0);
  hwy::GetChosenTarget().Update(hwy::SupportedTargets());
#else
  ExpectMaskSpanMatchesPixelsOnce(ctx, row, what, "the one-pixel form");
#endif
}

TEST(PhosphorMaskSpan, EverySpanLengthOnEveryLookMatchesThePixelsAlone) {
  std::mt19937 rng(14);
  // Rows above and below zero, odd and even, one at the int32 limit and one past it.
  const float rows[] = {5.0f, 6.5f, -3.25f, -0.5f, 2147483520.0f, 3.0e9f};
  for (const MaskSpanLook& look : kMaskSpanLooks) {
    const KOVARenderContext ctx = MaskSpanContext(look);
    for (float maskY : rows)
      for (int32_t n = 1; n <= 16; ++n) ExpectMaskSpanMatchesPixels(ctx, MaskSpanRow(rng, n, maskY), look.name);
  }
}

TEST(PhosphorMaskSpan, NaNAndInfinitePixelsMatchThePixelsAlone) {
  std::mt19937 rng(41);
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  for (const MaskSpanLook& look : kMaskSpanLooks) {
    const KOVARenderContext ctx = MaskSpanContext(look);
    std::vector<PixelState> row = MaskSpanRow(rng, 16, 9.0f);
    row[1].R = nan;
    row[2].maskX = nan;
    row[3].tubeR = nan;
    row[4].nL.g = nan;
    row[5].G = inf;
    row[6].maskX = -inf;
    row[7].tubeX = nan;
    row[8].B = -inf;
    row[9].maskY = nan;
    ExpectMaskSpanMatchesPixels(ctx, row, look.name);
  }
}

TEST(PhosphorMaskSpan, PixelsDifferingInTheMasksFrameValuesMatchThePixelsAlone) {
  std::mt19937 rng(7);
  const KOVARenderContext ctx = MaskSpanContext(kMaskSpanLooks[1]);
  std::vector<PixelState> size = MaskSpanRow(rng, 16, 11.0f), scale = size, time = size;
  size[9].maskW = 1280;
  scale[4].d = 2;
  time[15].tBase = 0.75f;
  ExpectMaskSpanMatchesPixels(ctx, size, "picture size");
  ExpectMaskSpanMatchesPixels(ctx, scale, "scale");
  ExpectMaskSpanMatchesPixels(ctx, time, "time");
}

}  // namespace
}  // namespace kova

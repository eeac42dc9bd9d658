// The CPU render of a GPU parameter block: its guards, the context it builds
// (field by field from the two field lists), the grid step and its
// replication, the refresh mode, and its picture against the frame driver's
// where the two builders agree.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "tests/engine/frame/AnalysisFixtures.h"
#include "TestImage.h"
#include "engine/frame/CPURenderFromGPUParams.h"
#include "engine/frame/ContextFieldValues.h"
#include "engine/frame/PreparedSource.h"
#include "engine/frame/RenderContextBuild.h"
#include "engine/kernels/RenderPixel8.h"
#include "engine/base/SamplerState.h"
#include "shell/ParamDeclare.h"
#include "shell/ParamTable.h"

namespace {

using kova::KOVAGPUParams;
using kova::KOVARenderContext;
using kova_test::TestImage;

// A plain block: RGB, medium quality, mask pitch 3, scanlines 1, refresh NTSC,
// grid step 1, edge mode black, unit gains and fit, gammas 2.2.
KOVAGPUParams PlainBlock() {
  KOVAGPUParams b{};
  b.connType = 4;
  b.quality = 2;
  b.maskPitch = 3;
  b.scanThickness = 1;
  b.refreshRate = 1;
  b.downsampleScale = 1;
  b.edgeMode = 2;
  b.beamGain = 1;
  b.gainMul = 1;
  b.fitScale = 1;
  b.breathingScale = 1;
  b.crtGamma = 2.2f;
  b.outputGamma = 2.2f;
  b.ctR = b.ctG = b.ctB = 1;
  return b;
}

KOVARenderContext FromBlock(const KOVAGPUParams& b, PF_EffectWorld* src) {
  KOVARenderContext ctx{};
  kova::BuildRenderContextFromBlock(b, src, ctx);
  return ctx;
}

TEST(CPURenderFromGPUParams, GuardsGiveMinusOneAndLeaveTheFrame) {
  const KOVAGPUParams b = PlainBlock();
  std::vector<uint8_t> src(4 * 4 * 2, 50), dst(4 * 4 * 2, 7);
  EXPECT_EQ(KOVA_CPURenderFromGPUParams(nullptr, 16, dst.data(), 16, 4, 2, &b), -1);
  EXPECT_EQ(KOVA_CPURenderFromGPUParams(src.data(), 16, nullptr, 16, 4, 2, &b), -1);
  EXPECT_EQ(KOVA_CPURenderFromGPUParams(src.data(), 16, dst.data(), 16, 4, 2, nullptr), -1);
  EXPECT_EQ(KOVA_CPURenderFromGPUParams(src.data(), 16, dst.data(), 16, 0, 2, &b), -1);
  EXPECT_EQ(KOVA_CPURenderFromGPUParams(src.data(), 16, dst.data(), 16, 4, -1, &b), -1);
  // Rows of 15 bytes cannot hold 4 pixels of 4 bytes.
  EXPECT_EQ(KOVA_CPURenderFromGPUParams(src.data(), 15, dst.data(), 16, 4, 2, &b), -1);
  EXPECT_EQ(KOVA_CPURenderFromGPUParams(src.data(), 16, dst.data(), 15, 4, 2, &b), -1);
  EXPECT_EQ(dst, std::vector<uint8_t>(dst.size(), 7));
  EXPECT_EQ(KOVA_CPURenderFromGPUParams(src.data(), 16, dst.data(), 16, 4, 2, &b), 0);
}

// Every block field takes a value of its own, 10.75 + its position: each
// context field named like a block field is that value widened (a 32-bit
// float read as double), truncated for an integer field, on for a switch
// (above 0.5); the fields this builder sets its own way follow their rules.
TEST(CPURenderFromGPUParams, EveryFieldFromTheTwoLists) {
  KOVAGPUParams b{};
  const auto blockFields = kova::KOVAGPUParamsFieldTable();
  for (size_t i = 0; i < blockFields.size(); ++i) kova::SetKOVAGPUParamsValue(b, i, 10.75f + float(i));
  TestImage src(8, 6, 32, 90);
  const KOVARenderContext ctx = FromBlock(b, &src.world);

  const char* ownWay[] = {"scanOpacity", "ssRenderScale", "ssOutputWidth", "ssOutputHeight", "refreshRate",
                          "wireSeed", "fieldShiftEnabled", "tapCount", "spotSigma", "invScanThickness",
                          "crtGamma"};
  int copied = 0;
  for (const kova::RenderContextField& f : kova::RenderContextFieldTable()) {
    bool own = false;
    for (const char* o : ownWay) own |= std::strcmp(o, f.name) == 0;
    for (size_t i = 0; i < blockFields.size(); ++i) {
      if (own || std::strcmp(blockFields[i].name, f.name) != 0) continue;
      const float v = 10.75f + float(i);
      const uint8_t* p = reinterpret_cast<const uint8_t*>(&ctx) + f.offset;
      switch (f.type) {
        case kova::RenderContextFieldType::Double: {
          double d;
          std::memcpy(&d, p, sizeof d);
          EXPECT_EQ(d, double(v)) << f.name;
          break;
        }
        case kova::RenderContextFieldType::Float: {
          float x;
          std::memcpy(&x, p, sizeof x);
          EXPECT_EQ(x, v) << f.name;
          break;
        }
        case kova::RenderContextFieldType::Int32: {
          int32_t x;
          std::memcpy(&x, p, sizeof x);
          EXPECT_EQ(x, int32_t(10 + i)) << f.name;
          break;
        }
        case kova::RenderContextFieldType::Bool: EXPECT_EQ(*p, 1) << f.name; break;
        case kova::RenderContextFieldType::World: ADD_FAILURE() << f.name; break;
      }
      ++copied;
    }
  }
  EXPECT_GT(copied, 180);

  // This builder's own values.
  EXPECT_EQ(ctx.srcWorld, &src.world);
  EXPECT_EQ(ctx.width, 8);
  EXPECT_EQ(ctx.height, 6);
  EXPECT_TRUE(ctx.isPremiere);
  EXPECT_FALSE(ctx.useWorldOrigin);
  EXPECT_EQ(ctx.outputOriginX + ctx.outputOriginY, 0);
  EXPECT_EQ(ctx.trailWorld, nullptr);
  EXPECT_FALSE(ctx.trailValid);
  EXPECT_EQ(ctx.reflWorld, nullptr);
  EXPECT_EQ(ctx.colorTempMode, 2);
  EXPECT_FALSE(ctx.drsEnabled);
  EXPECT_EQ(ctx.drsScalePercent, 100);
  EXPECT_EQ(ctx.drsScale, 1.0);
  EXPECT_FALSE(ctx.fastMode);
  EXPECT_EQ(ctx.wireSeed, 0);
  EXPECT_EQ(ctx.internalResolution, 1);
  EXPECT_EQ(ctx.phosphorWeightR + ctx.phosphorWeightG + ctx.phosphorWeightB, 0.0);
  EXPECT_EQ(ctx.scanOpacity, double(b.scanOpacity) * 100.0);
  EXPECT_EQ(ctx.ssRenderScale, double(b.ssRenderScale));
  EXPECT_EQ(ctx.ssOutputWidth, double(b.ssOutputWidth));
  EXPECT_EQ(ctx.refreshRate, 3);  // 30-odd truncated, then at most 3
  EXPECT_TRUE(ctx.tearEnabled && ctx.rollEnabled && ctx.fieldShiftEnabled && ctx.humEnabled);
  // A step of 10-odd on an 8 x 6 frame is the smaller side: one 1 x 1 cell.
  EXPECT_EQ(ctx.downsampleFactor, 6);
  EXPECT_EQ(ctx.lowResWidth, 2);
  EXPECT_EQ(ctx.lowResHeight, 1);
}

TEST(CPURenderFromGPUParams, OnFlagsFromTheirStrengths) {
  TestImage src(8, 6, 32, 90);
  KOVAGPUParams b = PlainBlock();
  b.tearStrength = 0.001f;  // not above 0.001
  b.rollSpeed = -0.0011f;
  b.fieldShift = 0.0005f;
  b.fieldShiftEnabled = 1;  // the block's own flag is not what counts
  b.humStrength = 0.0011f;
  b.rfEnabled = 0.5f;
  b.ghostEnabled = 0.6f;
  b.sparkleEnabled = 0.4f;
  KOVARenderContext c = FromBlock(b, &src.world);
  EXPECT_FALSE(c.tearEnabled);
  EXPECT_TRUE(c.rollEnabled);
  EXPECT_FALSE(c.fieldShiftEnabled);
  EXPECT_TRUE(c.humEnabled);
  EXPECT_FALSE(c.rfEnabled);
  EXPECT_TRUE(c.ghostEnabled);
  EXPECT_FALSE(c.sparkleEnabled);
  // Screen space: a render scale of at most 0.001 is 1, output sides of at most 1 the frame's.
  EXPECT_EQ(c.ssRenderScale, 1.0);
  EXPECT_EQ(c.ssOutputWidth, 8.0);
  EXPECT_EQ(c.ssOutputHeight, 6.0);
  // Refresh: -2 truncated and clamped gives Auto, decided from the grey source: 60 Hz.
  b.refreshRate = -2.0f;
  EXPECT_EQ(FromBlock(b, &src.world).refreshRate, 1);
  b.refreshRate = 2.9f;
  EXPECT_EQ(FromBlock(b, &src.world).refreshRate, 2);
}

// CRT Gamma is held to its slider's valid range, 0.1 to 5; NaN gives 0.1.
TEST(CPURenderFromGPUParams, CrtGammaWithinItsSliderRange) {
  TestImage src(8, 6, 32, 90);
  const struct {
    float stored;
    double held;
  } cases[] = {{2.4f, double(2.4f)}, {-1.0f, double(0.1f)}, {0.0f, double(0.1f)}, {1e9f, 5.0},
               {std::numeric_limits<float>::quiet_NaN(), double(0.1f)}};
  for (const auto& c : cases) {
    KOVAGPUParams b = PlainBlock();
    b.crtGamma = c.stored;
    EXPECT_EQ(FromBlock(b, &src.world).crtGamma, c.held) << c.stored;
  }
}

TEST(CPURenderFromGPUParams, GridStep) {
  TestImage src(20, 12, 80, 90);
  struct Case {
    float scale;
    int32_t step, cellsX, cellsY;
  } cases[] = {{2.4f, 2, 10, 6}, {2.5f, 3, 7, 4}, {0.3f, 1, 20, 12}, {-5.0f, 1, 20, 12},
               {std::numeric_limits<float>::quiet_NaN(), 1, 20, 12}, {7.0f, 7, 3, 2},
               // At most the largest internal-resolution divisor, 10.
               {10.6f, 10, 2, 2}, {1e4f, 10, 2, 2}, {1e30f, 10, 2, 2}};
  for (const Case& c : cases) {
    KOVAGPUParams b = PlainBlock();
    b.downsampleScale = c.scale;
    const KOVARenderContext ctx = FromBlock(b, &src.world);
    EXPECT_EQ(ctx.downsampleFactor, c.step) << c.scale;
    EXPECT_EQ(ctx.lowResWidth, c.cellsX) << c.scale;  // ceil(20 / step)
    EXPECT_EQ(ctx.lowResHeight, c.cellsY) << c.scale;
  }
}

TEST(CPURenderFromGPUParams, AFiveByFourFrameAtStepFourRendersTwoCells) {
  // 5 x 4 at step 4: a 2 x 1 grid; columns 0..3 repeat cell 0, column 4 cell 1,
  // every row row 0 of the grid.
  TestImage src(5, 4, 20), dst(5, 4, 20);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) src.SetPixel<uint8_t>(x, y, 255, uint8_t(40 * x), uint8_t(60 * y), 128);
  KOVAGPUParams b = PlainBlock();
  b.downsampleScale = 4;
  ASSERT_EQ(KOVA_CPURenderFromGPUParams(src.bytes.data(), 20, dst.bytes.data(), 20, 5, 4, &b), 0);
  KOVARenderContext ctx = FromBlock(b, &src.world);
  ASSERT_EQ(ctx.lowResWidth, 2);
  ASSERT_EQ(ctx.lowResHeight, 1);
  kova::PrepareSourceView(ctx);
  PF_Pixel8 cell[2];
  for (int gx = 0; gx < 2; ++gx) kova::RenderPixel8(&ctx, gx, 0, nullptr, &cell[gx]);
  EXPECT_NE(std::memcmp(&cell[0], &cell[1], 4), 0);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x)
      EXPECT_EQ(std::memcmp(&dst.At<uint8_t>(x, y, 0), &cell[x < 4 ? 0 : 1], 4), 0) << x << "," << y;
}

TEST(CPURenderFromGPUParams, AutoRefreshFromTheSource) {
  using kova_test::UnitRgb;
  const kova_test::Picture alternating = [](int32_t, int32_t y) {
    return (y % 2 == 0) ? UnitRgb{220 / 255.0f, 80 / 255.0f, 220 / 255.0f}
                        : UnitRgb{80 / 255.0f, 200 / 255.0f, 80 / 255.0f};
  };
  auto pal = kova_test::MakePicture<kova::Depth8>(64, 40, alternating);
  auto grey = kova_test::MakePicture<kova::Depth8>(64, 40, kova_test::Stripes({0.5f}));
  KOVAGPUParams b = PlainBlock();
  b.refreshRate = 0;
  EXPECT_EQ(FromBlock(b, &pal->world).refreshRate, 2);
  EXPECT_EQ(FromBlock(b, &grey->world).refreshRate, 1);
  // 50 Hz flicker: 0.98 + 0.02 sin(t x 2 pi x 50 / 60) at t = 1 s (30000 / 30000 + 1 ~ 0.99997 s).
  b.timeValue = 30000;
  b.timeScale = 29999;
  EXPECT_NEAR(FromBlock(b, &pal->world).refreshFlicker, 0.98 + 0.02 * std::sin(6.28318 * 50.0 / 60.0), 1e-6);
}

// The frame driver's context of a black 24 x 16 frame in the editing host at
// the declared defaults with Fast Mode, DRS, persistence, trails and the wire
// seed off, and a block made of that context's values: the two pictures agree.
TEST(CPURenderFromGPUParams, PictureAsTheFrameDriversWhereTheBuildersAgree) {
  constexpr int W = 24, H = 16;
  TestImage input(W, H, W * 4), output(W, H, W * 4);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) input.SetPixel<uint8_t>(x, y, 255, 0, 0, 0);
  std::vector<PF_ParamDef> defs(kova::kParamCount);
  std::vector<PF_ParamDef*> params(kova::kParamCount);
  for (int i = kova::kParamFirstDeclared; i <= kova::kParamLastDeclared; ++i)
    defs[i] = kova::MakeParamDef(kova::ParamRowAt(i));
  for (int i = 0; i < kova::kParamCount; ++i) params[i] = &defs[i];
  defs[kova::kParamFastMode].u.bd.value = 0;
  defs[kova::kParamDynamicResolutionScaling].u.bd.value = 0;
  defs[kova::kParamPhosphorPersistenceEnable].u.bd.value = 0;
  defs[kova::kParamPhosphorPersistenceTrails].u.fs_d.value = 0;
  defs[kova::kParamWireSeed].u.fs_d.value = 0;
  defs[kova::kParamInternalResolution].u.pd.value = 1;
  PF_InData in{};
  in.current_time = 30000;
  in.time_step = 1000;
  in.time_scale = 30000;
  in.appl_id = A_long(kova::kApplIdPremiere);
  kova::FrameRequest req;
  req.in_data = &in;
  req.params = params.data();
  req.input = &input.world;
  req.output = &output.world;
  req.out = kova::ClassifyOutput(&in, &output.world);
  KOVARenderContext driver{};
  kova::ParamCheckout trail;
  kova::BuildRenderContext(req, trail, driver);
  ASSERT_EQ(driver.apl, 0.0);

  // The block: every field named like a context field takes the context's value.
  KOVAGPUParams b{};
  const auto blockFields = kova::KOVAGPUParamsFieldTable();
  for (size_t i = 0; i < blockFields.size(); ++i)
    for (const kova::RenderContextField& f : kova::RenderContextFieldTable())
      if (std::strcmp(f.name, blockFields[i].name) == 0 && f.type != kova::RenderContextFieldType::World)
        kova::SetKOVAGPUParamsValue(b, i, float(kova::FieldAsDouble(driver, f)));
  b.scanOpacity = float(driver.scanOpacity / 100.0);
  b.downsampleScale = 1;

  std::vector<uint8_t> blockOut(W * H * 4);
  ASSERT_EQ(KOVA_CPURenderFromGPUParams(input.bytes.data(), W * 4, blockOut.data(), W * 4, W, H, &b), 0);
  kova::PrepareSourceView(driver);
  std::vector<uint8_t> driverOut(W * H * 4);
  bool lit = false;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      PF_Pixel8* o = reinterpret_cast<PF_Pixel8*>(&driverOut[(y * W + x) * 4]);
      kova::RenderPixel8(&driver, x, y, nullptr, o);
      lit |= o->red || o->green || o->blue;
    }
  EXPECT_TRUE(lit);  // noise and glow light a black source
  EXPECT_EQ(blockOut, driverOut);
}

}  // namespace

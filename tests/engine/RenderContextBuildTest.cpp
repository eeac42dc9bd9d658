// The frame's render context as the driver builds it from the parameters.
#include <gtest/gtest.h>

#include <vector>

#include "TestImage.h"
#include "engine/KOVARenderContext.h"
#include "engine/RenderContextBuild.h"
#include "engine/RenderInternal.h"
#include "shell/ParamDeclare.h"
#include "shell/ParamTable.h"

namespace {

using kova_test::TestImage;

// A frame with the declared defaults, a grey 16 × 8 8-bit input and an effect
// host whose layer check-outs are recorded.
struct Frame {
  // The host callbacks are static functions, so they reach the frame under test through this
  // pointer. The constructor sets it and the destructor clears it, so two frames must not be alive
  // at once.
  static inline Frame* current = nullptr;
  TestImage input{16, 8, 64, 128};
  TestImage output{16, 8, 64};
  TestImage audio{8, 8, 8 * 16};  // a float layer
  std::vector<PF_ParamDef> defs = std::vector<PF_ParamDef>(kova::kParamCount);
  // These point into defs, which must therefore keep its size once the constructor has filled them
  // in.
  std::vector<PF_ParamDef*> params = std::vector<PF_ParamDef*>(kova::kParamCount);
  PF_InData in{};
  std::vector<std::pair<PF_ParamIndex, A_long>> checkouts;
  int checkins = 0;

  Frame() {
    current = this;
    for (int i = kova::kParamFirstDeclared; i <= kova::kParamLastDeclared; ++i)
      defs[i] = kova::MakeParamDef(kova::ParamRowAt(i));
    // Slot 0 carries the input layer. It lies outside the declared rows and has to be filled by
    // hand.
    defs[0].u.ld = input.world;
    for (int i = 0; i < kova::kParamCount; ++i) params[i] = &defs[i];
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) audio.SetPixel<float>(x, y, 1.0f, 0.5f, 0.5f, 0.5f);
    // The time is one second, at 1000 / 30000 s a step. One step earlier is therefore 29000, the
    // time the trail test expects.
    in.current_time = 30000;
    in.time_step = 1000;
    in.time_scale = 30000;
    in.appl_id = A_long(kova::kApplIdAfterEffects);
    in.inter.checkout_param = &Checkout;
    in.inter.checkin_param = &Checkin;
  }
  ~Frame() { current = nullptr; }

  // Records which parameter was asked for and at what time, then hands out the audio image for the
  // audio index and the input image for any other. The step and scale arguments are not recorded.
  static PF_Err Checkout(PF_ProgPtr, PF_ParamIndex i, A_long t, A_long, A_u_long, PF_ParamDef* p) {
    current->checkouts.push_back({i, t});
    *p = PF_ParamDef{};
    p->u.ld = i == kova::kParamAudioLayer ? current->audio.world : current->input.world;
    return PF_Err_NONE;
  }
  static PF_Err Checkin(PF_ProgPtr, PF_ParamDef*) {
    ++current->checkins;
    return PF_Err_NONE;
  }

  // Builds a context the way a render pass would. The trail check-out is local and ends on return,
  // so a trail image in the returned context must not be read. The trail test keeps its own
  // check-out alive for that reason.
  kova::KOVARenderContext Build(int smart = 0, uint64_t origin = 0) {
    kova::FrameRequest req;
    req.in_data = &in;
    req.params = params.data();
    req.input = &input.world;
    req.output = &output.world;
    req.smart = smart;
    req.origin = origin;
    req.out = kova::ClassifyOutput(&in, &output.world);
    kova::KOVARenderContext ctx{};
    kova::ParamCheckout trail;
    kova::BuildRenderContext(req, trail, ctx);
    return ctx;
  }
};

TEST(RenderContextBuild, DeclaredDefaults) {
  Frame f;
  // A negative y origin shows that the sign survives being packed into the 64-bit value and taken
  // out again.
  const kova::KOVARenderContext ctx = f.Build(1, kova::PackOrigin(12, -8));
  EXPECT_EQ(ctx.srcWorld, &f.input.world);
  EXPECT_EQ(ctx.width, 16);
  EXPECT_EQ(ctx.height, 8);
  EXPECT_EQ(ctx.outputOriginX, 12);
  EXPECT_EQ(ctx.outputOriginY, -8);
  EXPECT_TRUE(ctx.useWorldOrigin);
  EXPECT_FALSE(ctx.isPremiere);
  EXPECT_FALSE(ctx.screenSpaceEnabled);
  EXPECT_EQ(ctx.refreshRate, 1);  // Auto: a plain grey source is not PAL
  EXPECT_EQ(ctx.connType, 2);
  EXPECT_EQ(ctx.edgeMode, 2);
  EXPECT_EQ(ctx.tieWireCount, 2);  // item 3 "Two"
  EXPECT_EQ(ctx.interlaceMode, 0);
  EXPECT_EQ(ctx.powerMode, 0);
  // The expected value is divided in float and then widened. A quotient taken in double would
  // differ by far more than EXPECT_DOUBLE_EQ allows.
  EXPECT_DOUBLE_EQ(ctx.shutterSpeedMs, double(1000.0f / 120.0f));  // item 3, 1/120
  EXPECT_EQ(ctx.timeValue, 30000);
  EXPECT_EQ(ctx.timeScale, 30000);
  // 1000 × 1000 / 30000 = 33.33 ms.
  EXPECT_DOUBLE_EQ(ctx.frameMs, 1000.0 / 30.0);
  EXPECT_DOUBLE_EQ(ctx.gainMul, 1.15);
  EXPECT_DOUBLE_EQ(ctx.tintR, 128.0 / 255.0);
  EXPECT_DOUBLE_EQ(ctx.tintG, 1.0);
  // The context points into the frame's parameter definitions, so they must outlive it.
  EXPECT_EQ(ctx.reflWorld, &f.defs[kova::kParamReflectionMap].u.ld);
  EXPECT_FALSE(ctx.trailValid);  // Trails 0: no trail frame
  // Custom glitch, master 5 / 100: tear 0.05 × 1 and 0.05 × 6, both above 0.0001.
  EXPECT_NEAR(ctx.tearStrength, 0.05, 1e-7);
  EXPECT_NEAR(ctx.tearDensity, 0.3, 1e-6);
  EXPECT_TRUE(ctx.tearEnabled);
  EXPECT_FALSE(ctx.humEnabled);
  EXPECT_GE(ctx.fitScale, 0.0);
  EXPECT_GE(ctx.tapCount, 3);
  EXPECT_LE(ctx.tapCount, 13);
  // With trails at 0 and audio reaction at its default, the build asks the host for no layer at
  // all.
  EXPECT_TRUE(f.checkouts.empty());
}

TEST(RenderContextBuild, TrailFrameOneStepEarlierAndHeld) {
  Frame f;
  // A trail amount above 0 is what makes the build fetch the earlier frame.
  f.defs[kova::kParamPhosphorPersistenceTrails].u.fs_d.value = 20;
  kova::FrameRequest req;
  req.in_data = &f.in;
  req.params = f.params.data();
  req.input = &f.input.world;
  req.output = &f.output.world;
  req.out = kova::ClassifyOutput(&f.in, &f.output.world);
  {
    // The scope stands in for the render pass: the check-out object lives to its end and gives the
    // layer back when destroyed.
    kova::KOVARenderContext ctx{};
    kova::ParamCheckout trail;
    kova::BuildRenderContext(req, trail, ctx);
    EXPECT_TRUE(ctx.trailValid);
    EXPECT_EQ(ctx.trailWorld, &trail.def().u.ld);
    EXPECT_EQ(uint32_t(ctx.trailFormat), kova::kFmtARGB8);
    EXPECT_EQ(f.checkins, 0);  // held for the pass
  }
  // Parameter 0, the input layer, at 30000 − 1000 = 29000, and nothing else.
  EXPECT_EQ(f.checkouts, (std::vector<std::pair<PF_ParamIndex, A_long>>{{0, 29000}}));
  // Leaving the scope made the one check-in that balances the check-out.
  EXPECT_EQ(f.checkins, 1);
}

TEST(RenderContextBuild, FrameDurationFallsBackFor0AndReversedSteps) {
  // The last pair is positive but lasts only 10 / 30000 s, about 0.33 ms, and it too is replaced
  // by the 60 Hz frame time. A scale of 0 must not reach the division.
  for (auto [step, scale] : {std::pair<A_long, A_u_long>{0, 30000}, {-1000, 30000}, {1000, 0}, {10, 30000}}) {
    Frame f;
    f.in.time_step = step;
    f.in.time_scale = scale;
    EXPECT_DOUBLE_EQ(f.Build().frameMs, 16.66667) << step << "/" << scale;
  }
}

TEST(RenderContextBuild, MainsAt50HzRaisesHum) {
  Frame f;
  f.defs[kova::kParamRefreshRate].u.pd.value = 3;  // PAL 50 Hz
  // Intensity 100 gives a master factor of 1, so the results below show the 1.1 mains factor
  // directly.
  f.defs[kova::kParamGlitchIntensity].u.fs_d.value = 100;
  f.defs[kova::kParamPowerRippleStrength].u.fs_d.value = 40;
  const kova::KOVARenderContext ctx = f.Build();
  EXPECT_EQ(ctx.refreshRate, 2);
  EXPECT_NEAR(ctx.humStrength, 44.0, 1e-9);   // 1 × 40 × 1.1
  EXPECT_NEAR(ctx.humSpeed, 0.55, 1e-9);      // 1 × 0.5 × 1.1
  EXPECT_TRUE(ctx.humEnabled);
}

TEST(RenderContextBuild, FloatAudioLayerIsReadAsFloat) {
  Frame f;
  // The audio layer is fetched only once this switch is on.
  f.defs[kova::kParamAudioReactive].u.bd.value = 1;
  f.defs[kova::kParamGlitchIntensity].u.fs_d.value = 50;
  f.defs[kova::kParamSyncTearStrength].u.fs_d.value = 10;
  const kova::KOVARenderContext ctx = f.Build();
  // Level (0.5 + 0.5 + 0.5) / 3 = 0.5: master 0.5 × (0.5 × 2.5 + 0.2) = 0.725.
  EXPECT_NEAR(ctx.tearStrength, 7.25, 1e-5);
  EXPECT_TRUE(ctx.audioReactive);
  // The audio layer is read at the current time, unlike the trail frame, which is read one step
  // earlier.
  EXPECT_EQ(f.checkouts, (std::vector<std::pair<PF_ParamIndex, A_long>>{{kova::kParamAudioLayer, 30000}}));
  // Its check-in has already happened when Build returns, so the context keeps no hold on the
  // audio layer.
  EXPECT_EQ(f.checkins, 1);
}

}  // namespace

// The frame's render context as the driver builds it from the parameters.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "FakeHandles.h"
#include "tests/engine/FakeSuites.h"
#include "TestImage.h"
#include "engine/frame/KOVARenderContext.h"
#include "engine/frame/RenderContextBuild.h"
#include "engine/frame/RenderInternal.h"
#include "shell/ParamDeclare.h"
#include "shell/ParamTable.h"

namespace {

using kova_test::TestImage;

// A frame with the declared defaults, a grey 16 × 8 8-bit input and an effect
// host whose layer check-outs are recorded.
struct Frame {
  static inline Frame* current = nullptr;
  TestImage input{16, 8, 64, 128};
  TestImage output{16, 8, 64};
  TestImage audio{8, 8, 8 * 16};  // a float layer
  PF_EffectWorld audioLayer{};    // what the Audio Layer check-out gives
  std::vector<PF_ParamDef> defs = std::vector<PF_ParamDef>(kova::kParamCount);
  std::vector<PF_ParamDef*> params = std::vector<PF_ParamDef*>(kova::kParamCount);
  PF_InData in{};
  std::vector<std::pair<PF_ParamIndex, A_long>> checkouts;
  kova_test::FakeSuites* fake = nullptr;  // an editing host's pixel-format suite, when set
  uint32_t audioTag = 0;                  // the audio layer's editing-host format
  int checkins = 0;

  Frame() {
    current = this;
    for (int i = kova::kParamFirstDeclared; i <= kova::kParamLastDeclared; ++i)
      defs[i] = kova::MakeParamDef(kova::ParamRowAt(i));
    defs[0].u.ld = input.world;
    for (int i = 0; i < kova::kParamCount; ++i) params[i] = &defs[i];
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) audio.SetPixel<float>(x, y, 1.0f, 0.5f, 0.5f, 0.5f);
    audioLayer = audio.world;
    in.current_time = 30000;
    in.time_step = 1000;
    in.time_scale = 30000;
    in.appl_id = A_long(kova::kApplIdAfterEffects);
    in.inter.checkout_param = &Checkout;
    in.inter.checkin_param = &Checkin;
  }
  ~Frame() { current = nullptr; }

  static PF_Err Checkout(PF_ProgPtr, PF_ParamIndex i, A_long t, A_long, A_u_long, PF_ParamDef* p) {
    current->checkouts.push_back({i, t});
    *p = PF_ParamDef{};
    p->u.ld = i == kova::kParamAudioLayer ? current->audioLayer : current->input.world;
    // An editing host names the checked-out audio layer's format.
    if (i == kova::kParamAudioLayer && current->fake) current->fake->premiereFormats[&p->u.ld] = current->audioTag;
    return PF_Err_NONE;
  }
  static PF_Err Checkin(PF_ProgPtr, PF_ParamDef*) {
    ++current->checkins;
    return PF_Err_NONE;
  }

  kova::FrameRequest Request(int smart = 0, uint64_t origin = 0) {
    kova::FrameRequest req;
    req.in_data = &in;
    req.params = params.data();
    req.input = &input.world;
    req.output = &output.world;
    req.smart = smart;
    req.origin = origin;
    req.out = kova::ClassifyOutput(&in, &output.world);
    return req;
  }

  // The context of the frame; the trail frame, if any, is checked in again on return.
  kova::KOVARenderContext Build(int smart = 0, uint64_t origin = 0) {
    kova::KOVARenderContext ctx{};
    kova::ParamCheckout trail;
    kova::BuildRenderContext(Request(smart, origin), trail, ctx);
    return ctx;
  }
};

TEST(RenderContextBuild, DeclaredDefaults) {
  Frame f;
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
  EXPECT_DOUBLE_EQ(ctx.shutterSpeedMs, double(1000.0f / 120.0f));  // item 3, 1/120
  EXPECT_EQ(ctx.timeValue, 30000);
  EXPECT_EQ(ctx.timeScale, 30000);
  EXPECT_DOUBLE_EQ(ctx.frameMs, 1000.0 / 30.0);
  EXPECT_DOUBLE_EQ(ctx.gainMul, 1.15);
  EXPECT_DOUBLE_EQ(ctx.tintR, 128.0 / 255.0);
  EXPECT_DOUBLE_EQ(ctx.tintG, 1.0);
  EXPECT_EQ(ctx.reflWorld, &f.defs[kova::kParamReflectionMap].u.ld);
  EXPECT_FALSE(ctx.trailValid);  // Trails 0: no trail frame
  // Custom glitch, master 5 / 100: tear 0.05 × 1 and 0.05 × 6, both above 0.0001.
  EXPECT_NEAR(ctx.tearStrength, 0.05, 1e-7);
  EXPECT_NEAR(ctx.tearDensity, 0.3, 1e-6);
  EXPECT_TRUE(ctx.tearEnabled);
  EXPECT_FALSE(ctx.humEnabled);
  // Curvature 40, spherical: the corners map to 1 / (1 − 0.016 × 2.25).
  EXPECT_FLOAT_EQ(float(ctx.fitScale), 0.964f);
  // Auto Mask Pitch is on, but a plain grey source has no pitch: 4 stays; its sharpness is 0.3.
  EXPECT_EQ(ctx.maskPitch, 4.0);
  EXPECT_EQ(ctx.maskSharpness, 0.3);
  EXPECT_EQ(ctx.tapCount, 4);  // Medium: 5 × 0.7 × (4/3 × 0.3 + 0.8) = 4.2
  EXPECT_TRUE(f.checkouts.empty());
}

TEST(RenderContextBuild, TrailFrameOneStepEarlierAndHeld) {
  Frame f;
  f.defs[kova::kParamPhosphorPersistenceTrails].u.fs_d.value = 20;
  {
    kova::KOVARenderContext ctx{};
    kova::ParamCheckout trail;
    kova::BuildRenderContext(f.Request(), trail, ctx);
    EXPECT_TRUE(ctx.trailValid);
    EXPECT_EQ(ctx.trailWorld, &trail.def().u.ld);
    EXPECT_EQ(uint32_t(ctx.trailFormat), kova::kFmtARGB8);
    EXPECT_EQ(f.checkins, 0);  // held for the pass
  }
  EXPECT_EQ(f.checkouts, (std::vector<std::pair<PF_ParamIndex, A_long>>{{0, 29000}}));
  EXPECT_EQ(f.checkins, 1);
}

TEST(RenderContextBuild, FrameDurationFallsBackFor0AndReversedSteps) {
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
  f.defs[kova::kParamAudioReactive].u.bd.value = 1;
  f.defs[kova::kParamGlitchIntensity].u.fs_d.value = 50;
  f.defs[kova::kParamSyncTearStrength].u.fs_d.value = 10;
  const kova::KOVARenderContext ctx = f.Build();
  // Level (0.5 + 0.5 + 0.5) / 3 = 0.5: master 0.5 × (0.5 × 2.5 + 0.2) = 0.725.
  EXPECT_NEAR(ctx.tearStrength, 7.25, 1e-5);
  EXPECT_TRUE(ctx.audioReactive);
  EXPECT_EQ(f.checkouts, (std::vector<std::pair<PF_ParamIndex, A_long>>{{kova::kParamAudioLayer, 30000}}));
  EXPECT_EQ(f.checkins, 1);
}

// Even lines magenta-ish, odd lines green-ish: the chroma alternates line by line.
void PaintLineAlternatingChroma(TestImage& img) {
  for (int y = 0; y < img.world.height; ++y)
    for (int x = 0; x < img.world.width; ++x)
      y % 2 == 0 ? img.SetPixel<uint8_t>(x, y, 255, 220, 80, 220) : img.SetPixel<uint8_t>(x, y, 255, 80, 200, 80);
}

TEST(RenderContextBuild, RefreshRateModeAndAutoDetection) {
  struct Case { int32_t item; bool palSource; int32_t mode; };
  const Case cases[] = {
      {1, true, 2},   // Auto: line-alternating chroma is PAL
      {1, false, 1},  // Auto: a grey source is NTSC
      {2, true, 1},   // NTSC whatever the source
      {3, false, 2},
      {4, true, 3},   // SECAM stays 3
      {0, true, 2},   // below the list: Auto
      {9, false, 3},  // above it: SECAM
  };
  for (const Case& c : cases) {
    for (bool autoPitch : {false, true}) {  // the auto mask pitch decides Auto again, the same way
      Frame f;
      if (c.palSource) PaintLineAlternatingChroma(f.input);
      f.defs[kova::kParamRefreshRate].u.pd.value = c.item;
      f.defs[kova::kParamAutoMaskPitch].u.bd.value = autoPitch;
      EXPECT_EQ(f.Build().refreshRate, c.mode) << c.item << " " << c.palSource << " " << autoPitch;
    }
  }
}

TEST(RenderContextBuild, AutoMaskPitchMeasuresTheSourceBeforeTheBeamSpot) {
  for (bool autoPitch : {true, false}) {
    Frame f;
    for (int y = 0; y < 8; ++y)  // white, black, black: a mask of pitch 3 with hard edges
      for (int x = 0; x < 16; ++x) {
        const uint8_t v = x % 3 == 0 ? 255 : 0;
        f.input.SetPixel<uint8_t>(x, y, 255, v, v, v);
      }
    f.defs[kova::kParamAutoMaskPitch].u.bd.value = autoPitch;
    const kova::KOVARenderContext ctx = f.Build();
    EXPECT_EQ(ctx.maskPitch, autoPitch ? 3.0 : 4.0);
    // Mean two-pixel step 5 / 14: s = 1, sharpness 0.3 − 0.22.
    EXPECT_NEAR(ctx.maskSharpness, autoPitch ? 0.08 : 0.2, 1e-7);
    // Taps from the pitch in use: 5 × 0.7 × 1.1 = 3.85, or 4.2 with the parameter's 4.
    EXPECT_EQ(ctx.tapCount, autoPitch ? 3 : 4);
  }
}

TEST(RenderContextBuild, AudioReactionScalesTheMasterByTheLayerLevel) {
  TestImage black(4, 4, 16, 0), white(4, 4, 16, 255), grey16(4, 4, 32, 0, PF_WorldFlag_DEEP);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) grey16.SetPixel<uint16_t>(x, y, 32768, 16384, 16384, 16384);
  PF_EffectWorld empty = black.world;
  empty.data = nullptr;
  struct Case { const char* what; PF_EffectWorld* layer; double tear; };
  // Master 50 / 100 and Sync Tear Strength 10: tear = 10 × master × (level × 2.5 + 0.2).
  const Case cases[] = {
      {"a layer without pixels leaves the master", &empty, 5.0},
      {"black 8-bit: level 0", &black.world, 1.0},
      {"white 8-bit: level 765 / 765", &white.world, 13.5},
      {"16-bit: level 3 × 16384 / 98304", &grey16.world, 7.25},
  };
  for (const Case& c : cases) {
    Frame f;
    f.audioLayer = *c.layer;
    f.defs[kova::kParamAudioReactive].u.bd.value = 1;
    f.defs[kova::kParamGlitchIntensity].u.fs_d.value = 50;
    f.defs[kova::kParamSyncTearStrength].u.fs_d.value = 10;
    EXPECT_NEAR(f.Build().tearStrength, c.tear, 1e-5) << c.what;
    EXPECT_EQ(f.checkins, 1) << c.what;  // checked in whenever the check-out succeeded
  }
}

// In the editing host the audio layer is read through its format: an opaque
// black 'bgra' layer (bytes 0, 0, 0, 255) has level 0, not the third its alpha
// byte would give read as blue; a white 'vuya' layer (V 128, U 128, Y 255, A 255)
// level 1. Master 0.5, Sync Tear Strength 10: tear = 5 × (level × 2.5 + 0.2).
TEST(RenderContextBuild, AnEditingHostAudioLayerIsReadThroughItsFormat) {
  struct Case { uint32_t tag; uint8_t bytes[4]; double tear; } cases[] = {
      {kova::kFmtBGRA8, {0, 0, 0, 255}, 1.0}, {kova::kFmtVUYA8, {128, 128, 255, 255}, 13.5}};
  for (const Case& c : cases) {
    kova_test::FakeSuites fake;
    kova::test::FakeHandles handles;
    TestImage layer(4, 4, 16);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) layer.SetPixel<uint8_t>(x, y, c.bytes[0], c.bytes[1], c.bytes[2], c.bytes[3]);
    Frame f;
    f.fake = &fake;
    f.audioTag = c.tag;
    f.audioLayer = layer.world;
    f.in.appl_id = A_long(kova::kApplIdPremiere);
    f.in.pica_basicP = fake.broker();
    f.in.utils = handles.utils();
    f.defs[kova::kParamAudioReactive].u.bd.value = 1;
    f.defs[kova::kParamGlitchIntensity].u.fs_d.value = 50;
    f.defs[kova::kParamSyncTearStrength].u.fs_d.value = 10;
    EXPECT_NEAR(f.Build().tearStrength, c.tear, 1e-5) << std::hex << c.tag;
    EXPECT_EQ(handles.LiveCount(), 0);
  }
}

TEST(RenderContextBuild, CustomGlitchOnlyForCustomAndSignalLossUnscaled) {
  for (int32_t preset : {1, 0}) {
    Frame f;
    f.defs[kova::kParamPreset].u.pd.value = preset;
    f.defs[kova::kParamGlitchIntensity].u.fs_d.value = 50;
    f.defs[kova::kParamSignalLoss].u.fs_d.value = 40;
    f.defs[kova::kParamBlueScreenOnSignalLoss].u.bd.value = 1;
    const kova::KOVARenderContext ctx = f.Build();
    EXPECT_NEAR(ctx.tearStrength, preset == 1 ? 0.5 : 0.0, 1e-7) << preset;  // 0.5 × 1
    EXPECT_EQ(ctx.tearEnabled, preset == 1) << preset;
    if (preset == 1) {
      EXPECT_EQ(ctx.signalLoss, 40.0);  // the parameter's own value, not scaled by the master
      EXPECT_TRUE(ctx.blueScreenEnable);
    }
  }
}

TEST(RenderContextBuild, GlitchTimeJitterMovesTheEffectTimeButNotTheTrailFrame) {
  Frame f;
  f.defs[kova::kParamGlitchTimeJitter].u.fs_d.value = 100;
  f.defs[kova::kParamPhosphorPersistenceTrails].u.fs_d.value = 20;
  const kova::KOVARenderContext ctx = f.Build();
  // Seed 0 at time 30000: r = 0.0343702, offset trunc(0.0833333 × 30000 × (2r − 1)) = −2328.
  EXPECT_EQ(ctx.timeValue, 27672);
  EXPECT_EQ(ctx.glitchTimeJitter, 100.0);
  // The frame's times are prepared from the moved time: 27672 / 30001 s.
  EXPECT_TRUE(ctx.preparedTimes.ready);
  EXPECT_EQ(ctx.preparedTimes.timeValue, 27672);
  EXPECT_EQ(ctx.preparedTimes.times.t, 27672.0f / 30001.0f);
  EXPECT_EQ(f.checkouts, (std::vector<std::pair<PF_ParamIndex, A_long>>{{0, 29000}}));
}

// A stored popup at the integer limits is held to 0 .. 65536 before its item is
// offset: the offset fields land where a value just beyond the items lands.
TEST(RenderContextBuild, PopupsAtTheIntegerLimits) {
  const struct {
    int32_t stored;
    int32_t interlace, power, collapse, refresh;
  } cases[] = {{INT32_MIN, -1, -1, -1, 0}, {-1, -1, -1, -1, 0}, {0, -1, -1, -1, 0},
               {INT32_MAX, 65535, 65535, 65535, 3}};
  for (const auto& c : cases) {
    Frame f;
    for (int32_t i : {kova::kParamInterlaceMode, kova::kParamPowerMode, kova::kParamCollapseStyle})
      f.defs[i].u.pd.value = c.stored;
    const kova::KOVARenderContext ctx = f.Build();
    EXPECT_EQ(ctx.interlaceMode, c.interlace) << c.stored;
    EXPECT_EQ(ctx.powerMode, c.power) << c.stored;
    EXPECT_EQ(ctx.collapseStyle, c.collapse) << c.stored;
    EXPECT_EQ(kova::RefreshModeOfItem(c.stored), c.refresh) << c.stored;
  }
}

TEST(RenderContextBuild, PopupClampsOffsetsAndTruncations) {
  Frame f;
  auto popup = [&](int32_t i, int32_t v) { f.defs[i].u.pd.value = v; };
  auto slider = [&](int32_t i, double v) { f.defs[i].u.fs_d.value = v; };
  popup(kova::kParamConnectionType, 9);
  popup(kova::kParamBackgroundMode, 0);
  popup(kova::kParamTieWireCount, 9);
  popup(kova::kParamMaskMode, 0);
  popup(kova::kParamShutterType, 7);
  popup(kova::kParamShutterSpeed, 30);
  popup(kova::kParamInterlaceMode, 3);
  popup(kova::kParamPowerMode, 2);
  popup(kova::kParamCollapseStyle, 1);
  popup(kova::kParamBendMode, 4);
  slider(kova::kParamShutterPhase, 400);
  slider(kova::kParamDRSScale, 37.9);
  slider(kova::kParamVBlank, 2.9);
  slider(kova::kParamWireSeed, 12.8);
  slider(kova::kParamBendAmount, 11);
  slider(kova::kParamDCBias, 12);
  slider(kova::kParamFrequencyScramble, 13);
  slider(kova::kParamBendPattern, 14);
  slider(kova::kParamFeedbackDecay, 15);
  slider(kova::kParamBendFrequency, 16);
  slider(kova::kParamBendSpeed, 17);
  kova::KOVARenderContext ctx = f.Build();
  EXPECT_EQ(ctx.connType, 4);
  EXPECT_EQ(ctx.edgeMode, 1);
  EXPECT_EQ(ctx.tieWireCount, 3);
  EXPECT_EQ(ctx.screenMaskMode, 1);
  EXPECT_EQ(ctx.shutterType, 2);
  EXPECT_EQ(ctx.shutterSpeedMs, 0.125);  // item capped at 11, 1/8000
  EXPECT_EQ(ctx.interlaceMode, 2);
  EXPECT_EQ(ctx.powerMode, 1);
  EXPECT_EQ(ctx.collapseStyle, 0);
  EXPECT_EQ(ctx.shutterPhase, 360.0);
  EXPECT_EQ(ctx.drsScalePercent, 37);
  EXPECT_EQ(ctx.vBlankLines, 2);
  EXPECT_EQ(ctx.wireSeed, 12);
  EXPECT_EQ(ctx.bendMode, 4);
  EXPECT_EQ(ctx.bendAmount, 11.0);
  EXPECT_EQ(ctx.bendDCOffset, 12.0);
  EXPECT_EQ(ctx.bendScramble, 13.0);
  EXPECT_EQ(ctx.bendTexture, 14.0);
  EXPECT_EQ(ctx.bendDecay, 15.0);
  EXPECT_EQ(ctx.bendScale, 16.0);
  EXPECT_EQ(ctx.bendSpeed, 17.0);

  for (auto [phase, kept] : {std::pair{-10.0, 0.0}, {std::nan(""), 0.0}, {90.0, 90.0}}) {
    slider(kova::kParamShutterPhase, phase);
    popup(kova::kParamShutterSpeed, 0);
    ctx = f.Build();
    EXPECT_EQ(ctx.shutterPhase, kept) << phase;
    EXPECT_EQ(ctx.shutterSpeedMs, double(1000.0f / 60.0f));  // item raised to 1, 1/60
  }
}

}  // namespace

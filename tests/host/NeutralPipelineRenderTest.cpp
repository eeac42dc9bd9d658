// The neutral-context checks of the 8-bit kernel through the frame driver: the
// settings that give the neutral render context (tests/support/
// NeutralRenderContext.h) render the same bytes through a host session as the
// kernel gives over the hand-made context, and the hand-worked values of
// tests/engine/NeutralPipelineTest.cpp come out of the module. Also: a long
// phosphor decay with afterglow no longer brightens the picture.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "HostTestSupport.h"
#include "NeutralRenderContext.h"
#include "engine/kernels/RenderPixel8.h"
#include "host/ImageConvert.h"
#include "host/Session.h"
#include "host/TestPicture.h"

namespace kova::host {
namespace {

constexpr int kFrameW = 64, kFrameH = 48;

// The apl the driver measures on a flat 8-bit source of level v.
double FlatApl(int v) { return 0.2126 * v / 255.0 + 0.7152 * v / 255.0 + 0.0722 * v / 255.0; }

// A grey source has a picture level, and the driver feeds it back: beam gain ×
// (1 − 0.35 apl), bloom + 10 apl, scanline opacity + 8 apl. The settings that
// still give beam gain 1, bloom 0 and opacity 0: Beam Spread Gain 1/(1 − 0.35 apl)
// (which makes g = (gain − 1)·0.75 = 0.16 in the tube-physics derivation), Bloom and
// Scanline Opacity −100 (clamped to 0 after the feedback), and Phosphor Persistence
// −50, which with bloom −100 keeps every derived tube value at 0 (beam current
// limit 42·0.16 − 18 − 5 < 0, colour-temperature shift 16·0.16 − 4 < 0).
std::vector<std::string> GreySettings(double apl, std::string* beamGainSetting) {
  char gain[64];
  std::snprintf(gain, sizeof gain, "%.17g", 1.0 / (1.0 - 0.35 * apl));
  *beamGainSetting = gain;
  std::vector<std::string> s = test::NeutralSettings();
  for (const char* v : {"36=-100", "37=-100", "57=-50"}) s.push_back(v);
  s.push_back(std::string("40=") + gain);
  return s;
}

struct Frame {
  std::unique_ptr<HostWorld> input, output;
  PF_Pixel8 At(int x, int y) const {
    const uint8_t* p = output->row(y) + 4 * x;
    return PF_Pixel8{p[0], p[1], p[2], p[3]};
  }
};

// A flat source of level v rendered through a session at exactly 100 s.
Frame RenderFlat(int v, const std::vector<std::string>& settings) {
  Frame f;
  const uint32_t format = WorldFormatFor(Personality::EffectHost, 8);
  f.input = std::make_unique<HostWorld>(kFrameW, kFrameH, format);
  f.output = std::make_unique<HostWorld>(kFrameW, kFrameH, format);
  RgbaImage picture(kFrameW, kFrameH, 8);
  for (int y = 0; y < kFrameH; ++y)
    for (int x = 0; x < kFrameW; ++x) {
      uint16_t* p = picture.pixel(x, y);
      p[0] = p[1] = p[2] = uint16_t(v);
      p[3] = 255;
    }
  ImageToWorld(picture, *f.input);
  Session session(test::BuiltModule(), HostOptions{Personality::EffectHost, 3});
  test::StartWithSavedSettings(session, settings);
  session.SetTime(HostTime{kova::test::kNeutralTimeValue, 1000, A_u_long(kova::test::kNeutralTimeScale), 3100000});
  EXPECT_EQ(session.RenderFrame(*f.input, *f.output).err, 0);
  EXPECT_EQ(session.Finish(), 0);
  return f;
}

// The frame through the driver equals the kernel over the hand-made context.
void ExpectSameAsDirect(const Frame& f, const KOVARenderContext& ctx) {
  int differing = 0;
  for (int y = 0; y < kFrameH; ++y)
    for (int x = 0; x < kFrameW; ++x) {
      PF_Pixel8 in{}, direct{};
      RenderPixel8(const_cast<KOVARenderContext*>(&ctx), x, y, &in, &direct);
      const PF_Pixel8 driven = f.At(x, y);
      if (direct.alpha != driven.alpha || direct.red != driven.red || direct.green != driven.green ||
          direct.blue != driven.blue) {
        if (++differing <= 5)
          ADD_FAILURE() << "(" << x << "," << y << ") direct " << int(direct.red) << "," << int(direct.green) << ","
                        << int(direct.blue) << " driven " << int(driven.red) << "," << int(driven.green) << ","
                        << int(driven.blue);
      }
    }
  EXPECT_EQ(differing, 0);
}

// Black in, black out (alpha 255) through the module, the same bytes as the kernel
// over the neutral context; the left-edge tint and the grain that still act on
// black (see the engine test) stay below one level.
TEST(NeutralPipelineRender, BlackSourceStaysBlack) {
  const Frame f = RenderFlat(0, test::NeutralSettings());
  for (int y = 0; y < kFrameH; ++y)
    for (int x = 0; x < kFrameW; ++x) {
      const PF_Pixel8 p = f.At(x, y);
      ASSERT_EQ(p.alpha, 255) << x << "," << y;
      ASSERT_EQ(p.red + p.green + p.blue, 0) << x << "," << y;
    }
  ExpectSameAsDirect(f, kova::test::NeutralRenderContext(f.input->world(), 0.0));
}

// Flat grey 128 at the tube centre: 123, 123, 123 (derived step by step in
// tests/engine/NeutralPipelineTest.cpp), through the driver, and the whole frame
// as the kernel renders it over the neutral context.
TEST(NeutralPipelineRender, FlatGreyGivesTheAlwaysOnValue) {
  std::string gain;
  const std::vector<std::string> settings = GreySettings(FlatApl(128), &gain);
  const Frame f = RenderFlat(128, settings);
  const PF_Pixel8 c = f.At(32, 24);
  EXPECT_EQ(std::vector<int>({c.alpha, c.red, c.green, c.blue}), std::vector<int>({255, 123, 123, 123}));
  ExpectSameAsDirect(f, kova::test::NeutralRenderContext(f.input->world(), FlatApl(128), std::stod(gain)));
}

// The last row's order through the driver: amber phosphor, power on at 0 % with the
// line style and warm-up glow 100, a circular screen mask of scale 48.5 % (black
// outside, no HQ). On a black source at (16, 24) the glow (0.35, 0.28, 0.20) times the
// mask cover 0.4768129 gives bytes 42, 34, 24 (see the engine test); rows off the
// centre line stay black (reveal 0, and k = 0 multiplies the glow too).
TEST(NeutralPipelineRender, LastRowOrderShowsInChannelRatios) {
  std::vector<std::string> settings = test::NeutralSettings();
  for (const char* s : {"58=4", "219=2", "220=0", "221=100", "222=1", "94=1", "95=2", "96=0", "97=48.5", "98=2",
                        "99=0"})
    settings.push_back(s);
  const Frame f = RenderFlat(0, settings);
  const PF_Pixel8 p = f.At(16, 24);
  EXPECT_EQ(std::vector<int>({p.alpha, p.red, p.green, p.blue}), std::vector<int>({255, 42, 34, 24}));
  for (int y : {0, 23, 25, 47}) {
    const PF_Pixel8 q = f.At(16, y);
    EXPECT_EQ(q.red + q.green + q.blue, 0) << y;
  }
  KOVARenderContext ctx = kova::test::NeutralRenderContext(f.input->world(), 0.0);
  ctx.phosphorType = 4;
  ctx.phosphorDecayR = ctx.phosphorDecayG = ctx.phosphorDecayB = 20;  // amber's own decays
  ctx.powerMode = 1;
  ctx.warmupGlow = 100;
  ctx.screenMaskEnabled = true;
  ctx.screenMaskShape = 2;
  ctx.screenMaskScale = 48.5;
  // The glow term w = 0.1 × 100 of the tube-physics derivation.
  ctx.halationRadius = 80;
  ctx.rasterBloom = 10;
  ctx.colorTempShift = 10;
  ExpectSameAsDirect(f, ctx);
}

// Mean of the R, G and B bytes of a frame.
double MeanLevel(const HostWorld& w) {
  double sum = 0;
  for (int y = 0; y < w.height(); ++y)
    for (int x = 0; x < w.width(); ++x)
      for (int c = 1; c <= 3; ++c) sum += w.row(y)[4 * x + c];
  return sum / (3.0 * w.width() * w.height());
}

// A long phosphor decay with afterglow: decays of 1000 ms at 30 fps with afterglow
// 100 give weights exp(−33.33/1000) × 2 = 1.934, above 1. Such a weight never fades,
// so no earlier frame is blended (before, eight unnormalised earlier frames were
// added and the picture went white). The render is not brighter than the same
// render with persistence off (on average within one level: the phosphor grain that
// persistence switches on is zero-mean noise), and no earlier frame is fetched.
TEST(NeutralPipelineRender, LongDecayWithAfterglowIsNotBrighterThanPersistenceOff) {
  const uint32_t format = WorldFormatFor(Personality::EffectHost, 8);
  HostWorld input(160, 90, format);
  ImageToWorld(MakeTestPicture(160, 90), input);
  double mean[2];
  for (int on = 0; on < 2; ++on) {
    std::vector<ParamSetting> settings;
    if (on)
      for (const char* s : {"59=1", "60=1000", "61=1000", "62=1000", "63=100"})
        settings.push_back(ParamSetting::Parse(s));
    Session session(test::BuiltModule(), HostOptions{Personality::EffectHost, 2});
    ASSERT_EQ(session.Start(settings), 0);
    session.SetTime(HostTime::At(2.0));
    HostWorld output(160, 90, format);
    ASSERT_EQ(session.RenderFrame(input, output).err, 0);
    for (const LayerCheckoutRecord& r : session.layer_frames().log()) EXPECT_NE(r.index, 0) << r.time;
    mean[on] = MeanLevel(output);
    EXPECT_EQ(session.Finish(), 0);
  }
  EXPECT_LE(mean[1], mean[0] + 1.0) << "off " << mean[0] << ", on " << mean[1];
  EXPECT_GT(mean[0], 20.0);  // a picture, not black
}

}  // namespace
}  // namespace kova::host

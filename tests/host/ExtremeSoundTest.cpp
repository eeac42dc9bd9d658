// The module's sound with every audio slider at extreme and non-finite values,
// and a layer sound holding infinities and NaN, in float and 16-bit output and
// in both hosts. Values like these reach the effect from a project, from the
// effect's own changes or from another host; the sound must stay free of
// undefined behaviour for all of them (the sanitizer build runs this test with
// float-to-integer overflow checks on and stops at the first report).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "HostTestSupport.h"
#include "host/AudioRun.h"
#include "host/Session.h"
#include "shell/ParamIndex.h"

namespace kova::host {
namespace {

using test::BuiltModule;

constexpr double kInf = std::numeric_limits<double>::infinity();

// Puts a raw value into a slider as the effect's own change would: the host
// takes back what a command flags as changed, without any check.
void SetRaw(ParamStore& params, int index, double value) {
  std::vector<PF_ParamDef> after = params.Snapshot();
  after[size_t(index)].u.fs_d.value = value;
  after[size_t(index)].uu.change_flags = PF_ChangeFlag_CHANGED_VALUE;
  params.TakeChanges(after);
}

// A layer of steady 0.5 with an infinity, a NaN and the largest floats in it.
Sound HostileLayer() {
  Sound s(48000.0, 2, SampleKind::Float32, 4800);
  const double odd[] = {kInf, -kInf, std::nan(""), 3.4e38, -3.4e38, 1e30};
  for (int64_t i = 0; i < s.frames(); ++i)
    for (int c = 0; c < 2; ++c) s.SetSample(i, c, i % 500 == 7 ? odd[(i / 500) % 6] : 0.5);
  return s;
}

// The nine sliders the sound reads.
constexpr int kSoundSliders[] = {kParamMasterVolume, kParamMasterPitch, kParamMainsHum,
                                 kParamFlybackWhine, kParamDistortion,  kParamStaticNoise,
                                 kParamSignalNoise,  kParamGlitchIntensity, kParamSyncTearStrength};
constexpr int kSliderCount = int(std::size(kSoundSliders));

// For each setting (one value per slider of kSoundSliders), in both hosts and
// both output kinds, 0.04 s (two chunks at 30 fps) of sound with each slider
// alone at its value (the others at their declared values), then all at once;
// `check` sees every run's result and a description of it.
template <typename Check>
void EverySliderAloneThenTogether(const std::vector<std::vector<double>>& settings, const std::optional<Sound>& layer,
                                  Check check) {
  for (Personality host : {Personality::EffectHost, Personality::EditingHost}) {
    Session session(BuiltModule(), HostOptions{host, 1});
    ASSERT_EQ(session.Start(), PF_Err_NONE);
    const std::vector<PF_ParamDef> declared = session.params().Snapshot();
    for (SampleKind kind : {SampleKind::Float32, SampleKind::Pcm16}) {
      AudioRunOptions run;
      run.seconds = 0.04;
      run.kind = kind;
      for (const std::vector<double>& values : settings)
        for (int alone = 0; alone <= kSliderCount; ++alone) {
          for (int k = 0; k < kSliderCount; ++k)
            SetRaw(session.params(), kSoundSliders[k],
                   alone == kSliderCount || k == alone ? values[size_t(k)]
                                                       : declared[size_t(kSoundSliders[k])].u.fs_d.value);
          const AudioRunResult r = RenderSound(session, layer, run);
          std::ostringstream what;
          if (alone == kSliderCount)
            what << "every slider";
          else
            what << "parameter " << kSoundSliders[alone] << " at " << values[size_t(alone)];
          check(session, r, what.str());
        }
    }
    EXPECT_EQ(session.Finish(), PF_Err_NONE);
  }
}

TEST(ExtremeSound, EverySliderAtEveryExtremeInFloatAndSixteenBitOutput) {
  std::vector<std::vector<double>> settings;
  for (double v : {kInf, -kInf, std::nan(""), 1e308, -1e308, 1e15, -1e15, 70000.0, -70000.0, 4e-320})
    settings.push_back(std::vector<double>(size_t(kSliderCount), v));
  EverySliderAloneThenTogether(settings, HostileLayer(),
                               [](Session& session, const AudioRunResult& r, const std::string& what) {
                                 ASSERT_EQ(r.err, PF_Err_NONE) << what;
                                 ASSERT_EQ(r.sound.frames(), 1920) << what;
                                 ASSERT_EQ(session.layer_audio().outstanding(), 0) << what;
                               });
}

// Every slider at both ends of its valid range, alone and all at once, over a
// layer of steady +-0.5 with infinities and NaN in it (which count as silence):
// every sample is finite and within the bound worked by hand from the sound's
// terms. Before the speaker |s| <= 0.5 (layer) + 0.275 (hum: (0.3 + 0.6 + 0.15
// + 0.05) x 0.25) + 0.22 (whine: 1.1 x 0.2) + 0.825 (static: 5.5 x 0.15) = 1.82
// (distortion makes it at most 0.8); the speaker gives
// (0.25 x 0.5 + 0.5 x 1.82 + 0.25 x 0.5) x 1.2 = 1.392; the volume is at most 1.
TEST(ExtremeSound, EverySliderAtTheEndsOfItsRangeGivesFiniteBoundedSound) {
  // In the order of kSoundSliders: Master Volume 0..100, Master Pitch -100..100,
  // Signal Noise and Glitch Intensity 0..100, Sync Tear Strength 0..20, the
  // other sounds 0..100.
  const std::vector<std::vector<double>> ends = {{0, -100, 0, 0, 0, 0, 0, 0, 0},
                                                 {100, 100, 100, 100, 100, 100, 100, 100, 20}};
  Sound layer(48000.0, 2, SampleKind::Float32, 4800);
  const double odd[] = {kInf, -kInf, std::nan("")};
  for (int64_t i = 0; i < layer.frames(); ++i)
    for (int c = 0; c < 2; ++c) layer.SetSample(i, c, i % 500 == 7 ? odd[(i / 500) % 3] : (i % 2 ? 0.5 : -0.5));
  EverySliderAloneThenTogether(ends, layer, [](Session&, const AudioRunResult& r, const std::string& what) {
    ASSERT_EQ(r.err, PF_Err_NONE) << what;
    for (int64_t i = 0; i < r.sound.frames(); ++i)
      for (int c = 0; c < 2; ++c) {
        const double v = r.sound.Sample(i, c);
        ASSERT_TRUE(std::isfinite(v) && std::fabs(v) <= 1.392 + 1e-6) << v << " at " << i << ", " << what;
      }
  });
}

// Worked by hand: a steady 0.5 layer with every sound of the set off, pitch 0
// and volume 100 comes out as 0.6 (the speaker: (0.125 + 0.25 + 0.125) x 1.2).
// A sample that is infinite or NaN counts as 0, so around it at frame k:
//   k:      (0.5 x 0.25 + 0 x 0.5 + 0.5 x 0.25) x 1.2                   = 0.3
//   k +- 1: (0.5 x 0.25 + 0.5 x 0.5 + (0.8 x 0 + 0.2 x 0.5) x 0.25) x 1.2 = 0.48
//   k +- 2: (0.5 x 0.25 + 0.5 x 0.5 + (0.2 x 0 + 0.8 x 0.5) x 0.25) x 1.2 = 0.57
TEST(ExtremeSound, NonFiniteLayerSamplesCountAsSilence) {
  Sound layer(48000.0, 1, SampleKind::Float32, 4800);
  for (int64_t i = 0; i < layer.frames(); ++i) layer.SetSample(i, 0, 0.5);
  layer.SetSample(1000, 0, kInf);
  layer.SetSample(3000, 0, std::nan(""));
  Session session(BuiltModule(), HostOptions{Personality::EffectHost, 1});
  ASSERT_EQ(session.Start({{kParamMasterVolume, "100"},
                           {kParamMasterPitch, "0"},
                           {kParamMainsHum, "0"},
                           {kParamFlybackWhine, "0"},
                           {kParamDistortion, "0"},
                           {kParamStaticNoise, "0"}}),
            PF_Err_NONE);
  AudioRunOptions run;
  run.seconds = 0.1;
  run.channels = 1;
  const AudioRunResult r = RenderSound(session, layer, run);
  ASSERT_EQ(r.sound.frames(), 4800);
  for (int64_t i = 0; i < 4800; ++i) {
    const int64_t d = std::min(std::llabs(i - 1000), std::llabs(i - 3000));
    const double expected = d == 0 ? 0.3 : d == 1 ? 0.48 : d == 2 ? 0.57 : 0.6;
    ASSERT_NEAR(r.sound.Sample(i, 0), expected, 1e-6) << i;
  }
  EXPECT_EQ(session.Finish(), PF_Err_NONE);
}

// A pitch beyond every range puts the read position beyond the layer (or makes
// it NaN): the layer reads as silence there, and no sample is infinite or NaN.
TEST(ExtremeSound, PitchBeyondItsRangeGivesFiniteSound) {
  Sound layer(48000.0, 2, SampleKind::Float32, 4800);
  for (int64_t i = 0; i < layer.frames(); ++i)
    for (int c = 0; c < 2; ++c) layer.SetSample(i, c, 0.5);
  for (double cents : {70000.0, 1e15, kInf, -kInf, std::nan("")}) {
    Session session(BuiltModule(), HostOptions{Personality::EffectHost, 1});
    ASSERT_EQ(session.Start({{kParamStaticNoise, "0"}, {kParamDistortion, "0"}}), PF_Err_NONE);
    SetRaw(session.params(), kParamMasterPitch, cents);
    AudioRunOptions run;
    run.seconds = 0.1;
    const AudioRunResult r = RenderSound(session, layer, run);
    ASSERT_EQ(r.sound.frames(), 4800);
    for (int64_t i = 0; i < 4800; ++i) ASSERT_TRUE(std::isfinite(r.sound.Sample(i, 0))) << cents << " at " << i;
    EXPECT_EQ(session.Finish(), PF_Err_NONE);
  }
}

}  // namespace
}  // namespace kova::host

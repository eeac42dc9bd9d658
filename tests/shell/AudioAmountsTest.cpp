// What the parameters ask of the sound: amounts, pitch, mains and whine frequencies.
#include <gtest/gtest.h>

#include "SparseParams.h"
#include "shell/AudioAmounts.h"
#include "shell/ParamIndex.h"

namespace {

// A fresh fixture is built for each test, so a parameter set in one test is absent again in the
// next.
class AudioAmountsTest : public ::testing::Test {
 protected:
  void Set(int index, double v) { params.Float(index, v); }
  void SetItem(int index, int item) { params.Popup(index, item); }
  kova::AudioAmounts Read() { return kova::ReadAudioAmounts(params.data()); }
  kova::test::SparseParams params;
};

// A null array and an array with nothing set must give the same defaults: effects on, full volume,
// unchanged pitch and every added sound at 0.
TEST_F(AudioAmountsTest, MissingParametersGiveAQuietSet) {
  for (const kova::AudioAmounts& a : {kova::ReadAudioAmounts(nullptr), Read()}) {
    EXPECT_TRUE(a.effectsOn);
    EXPECT_EQ(a.volume, 1.0f);
    EXPECT_EQ(a.pitch, 1.0);
    EXPECT_EQ(a.hum, 0.0f);
    EXPECT_EQ(a.whine, 0.0f);
    EXPECT_EQ(a.distortion, 0.0f);
    EXPECT_EQ(a.staticNoise, 0.0f);
    EXPECT_EQ(a.mainsHz, 60.0);
    EXPECT_EQ(a.whineHz, 15734.0f);
  }
}

TEST_F(AudioAmountsTest, PercentagesBecomeFractions) {
  Set(kova::kParamMasterVolume, 80);
  Set(kova::kParamMainsHum, 25);
  Set(kova::kParamFlybackWhine, 50);
  Set(kova::kParamDistortion, 10);
  Set(kova::kParamStaticNoise, 100);
  const kova::AudioAmounts a = Read();
  EXPECT_FLOAT_EQ(a.volume, 0.8f);
  EXPECT_FLOAT_EQ(a.hum, 0.25f);
  EXPECT_FLOAT_EQ(a.whine, 0.5f);
  EXPECT_FLOAT_EQ(a.distortion, 0.1f);
  EXPECT_FLOAT_EQ(a.staticNoise, 1.0f);
}

TEST_F(AudioAmountsTest, RefreshRateChoosesTheMainsAndLineFrequencies) {
  struct Case {
    int item;
    double mains;
    float line;
  } cases[] = {{1, 60.0, 15734.0f}, {2, 60.0, 15734.0f}, {3, 50.0, 15625.0f}, {4, 50.0, 15625.0f}};
  // Each pass overwrites the same popup, so only the refresh rate differs between the cases.
  for (const Case& c : cases) {
    SetItem(kova::kParamRefreshRate, c.item);
    const kova::AudioAmounts a = Read();
    EXPECT_EQ(a.mainsHz, c.mains) << c.item;
    EXPECT_EQ(a.lineHz, c.line) << c.item;
  }
}

TEST_F(AudioAmountsTest, SignalTroublePullsTheWhineDown) {
  // (30 + 15 + 15) / 300 * 500 = 100 Hz below the line.
  Set(kova::kParamSignalNoise, 30);
  Set(kova::kParamGlitchIntensity, 15);
  Set(kova::kParamSyncTearStrength, 15);
  EXPECT_FLOAT_EQ(Read().whineHz, 15634.0f);
  // The three trouble settings still hold, so the same 100 Hz now comes off the 50 Hz line: 15625
  // - 100 = 15525.
  SetItem(kova::kParamRefreshRate, 3);
  EXPECT_FLOAT_EQ(Read().whineHz, 15525.0f);
}

// Pitched() is not a plain comparison with 1.0: 0.1 cents gives 1.0000578 and still counts as
// unpitched, while 1 cent counts as pitched. The expected values therefore fix both the ratio and
// a small dead zone around zero.
TEST_F(AudioAmountsTest, PitchIsTwoToTheCentsOver1200) {
  struct Case {
    double cents, pitch;
    bool pitched;
  } cases[] = {{0, 1.0, false}, {1200, 2.0, true}, {-1200, 0.5, true}, {0.1, 1.0000577639, false}, {1, 1.0005777895, true}};
  for (const Case& c : cases) {
    Set(kova::kParamMasterPitch, c.cents);
    EXPECT_NEAR(Read().pitch, c.pitch, 1e-9) << c.cents;
    EXPECT_EQ(Read().Pitched(), c.pitched) << c.cents;
  }
}

}  // namespace

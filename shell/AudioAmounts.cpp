/*
 * Reads the audio controls into plain amounts: percentages become fractions, pitch a frequency
 * ratio, and the refresh popup picks the mains and line frequencies.
 */
#include "shell/AudioAmounts.h"

#include <cmath>

#include "shell/ParamIndex.h"
#include "shell/ParamValues.h"

namespace kova {
namespace {

constexpr int32_t kRefreshItemPAL = 3;
constexpr int32_t kRefreshItemSECAM = 4;

float Percent(PF_ParamDef* const params[], int32_t index, double fallback) {
  return float(FloatParamOr(params, index, fallback) / 100.0);
}

}  // namespace

// The small tolerance treats a ratio within 0.0001 of 1 as unchanged.
bool AudioAmounts::Pitched() const { return std::fabs(pitch - 1.0) > 0.0001; }

AudioAmounts ReadAudioAmounts(PF_ParamDef* const params[]) {
  AudioAmounts a;
  a.effectsOn = CheckboxParamOr(params, kParamAudioEffects, true);
  a.volume = Percent(params, kParamMasterVolume, 100.0);
  // The slider counts cents, 1200 to the octave: 1200 gives 2.0 and -1200 gives 0.5.
  a.pitch = std::pow(2.0, FloatParamOr(params, kParamMasterPitch, 0.0) / 1200.0);
  a.hum = Percent(params, kParamMainsHum, 0.0);
  a.whine = Percent(params, kParamFlybackWhine, 0.0);
  a.distortion = Percent(params, kParamDistortion, 0.0);
  a.staticNoise = Percent(params, kParamStaticNoise, 0.0);

  const int32_t refresh = PopupParamOr(params, kParamRefreshRate, 0);
  if (refresh == kRefreshItemPAL || refresh == kRefreshItemSECAM) {
    a.mainsHz = 50.0;
    a.lineHz = 15625.0f;
  }
  const double trouble = FloatParamOr(params, kParamSignalNoise, 0.0) + FloatParamOr(params, kParamGlitchIntensity, 0.0) +
                         FloatParamOr(params, kParamSyncTearStrength, 0.0);
  // Picture trouble lowers the whine: a sum of 150 takes off 250 Hz, so 15625 becomes 15375.
  a.whineHz = a.lineHz - float(trouble) / 300.0f * 500.0f;
  return a;
}

}  // namespace kova

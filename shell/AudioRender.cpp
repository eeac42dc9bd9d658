// The audio commands: set-up hands the requested stretch of samples back, and
// render fills the destination with the set's sound.
#include "shell/AudioAmounts.h"
#include "shell/AudioPassThrough.h"
#include "shell/AudioSource.h"
#include "shell/AudioSynthesis.h"
#include "shell/Handlers.h"

namespace kova {
namespace {

// Stands in for a destination rate that is below 1 or NaN, so later divisions by the rate stay
// meaningful.
constexpr double kFallbackRate = 48000.0;

}  // namespace

PF_Err AudioSetup(PF_InData* in_data, PF_OutData* out_data) {
  if (!in_data || !out_data) return PF_Err_INTERNAL_STRUCT_DAMAGED;
  out_data->start_sampL = in_data->start_sampL;
  out_data->dur_sampL = in_data->dur_sampL;
  return PF_Err_NONE;
}

PF_Err AudioRender(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[]) {
  if (!in_data || !out_data) return PF_Err_NONE;
  PF_SoundWorld& dest = out_data->dest_snd;
  // An empty destination is not an error, and returning here also meets CopyOrSilence's
  // requirement that the destination has samples.
  if (!SoundWorldHasSamples(dest)) return PF_Err_NONE;

  const AudioAmounts amounts = ReadAudioAmounts(params);
  if (!amounts.effectsOn) {
    CopyOrSilence(in_data->src_snd, dest);
    return PF_Err_NONE;
  }
  const double rate = dest.fi.rateF >= 1.0 ? dest.fi.rateF : kFallbackRate;
  // Its destructor checks fetched audio back in on both returns below, so it has to outlive the
  // SynthesizeSound call that reads its samples.
  const AudioSource source(in_data, dest, amounts, rate);
  if (!SoundWorldIsFloat(dest)) {
    CopyOrSilence(in_data->src_snd, dest);
    return PF_Err_NONE;
  }
  // Start time in seconds: current_time 48048 at time_scale 24000 gives 2.002.
  const double t0 = in_data->time_scale > 0 ? double(in_data->current_time) / double(in_data->time_scale) : 0.0;
  SynthesizeSound(source.Samples(), amounts, rate, t0, dest);
  return PF_Err_NONE;
}

}  // namespace kova

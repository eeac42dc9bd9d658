/*
 * Chooses the float samples that the synthesis reads and keeps any host checkout open while they
 * are in use. The constructor tries a re-fetch when the pitch is changed and falls back to the
 * command's own sound if that fails. The samples are a view, not a copy, so fetched ones must not
 * be read after this object is gone.
 */
#include "shell/AudioSource.h"

#include <algorithm>

#include "engine/base/FloatToInt.h"
#include "shell/AudioPassThrough.h"
#include "shell/EffectIdentity.h"

namespace kova {
namespace {

constexpr PF_ParamIndex kLayerParam = 0;
constexpr A_long kFloatBytes = 4;

AudioSamples FloatSamples(const void* data, A_long frames, A_long channels, A_long format, A_long bytes) {
  AudioSamples s;
  if (format != PF_SIGNED_FLOAT || bytes != kFloatBytes) return s;
  s.data = static_cast<const float*>(data);
  s.frames = frames;
  s.channels = channels;
  return s;
}

}  // namespace

AudioSource::AudioSource(PF_InData* in_data, const PF_SoundWorld& dest, const AudioAmounts& amounts, double rate)
    : in_data_(in_data) {
  if (amounts.Pitched()) {
    if (IsPremiere(in_data)) return;
    if (FetchPitched(dest, amounts.pitch, rate)) return;
  }
  const PF_SoundWorld& src = in_data->src_snd;
  if (SoundWorldHasSamples(src))
    samples_ = FloatSamples(src.dataP, src.num_samples, src.fi.num_channels, src.fi.format, src.fi.sample_size);
}

AudioSource::~AudioSource() { CheckIn(); }

bool AudioSource::FetchPitched(const PF_SoundWorld& dest, double pitch, double rate) {
  const PF_InteractCallbacks& cb = in_data_->inter;
  const A_u_long timeScale = in_data_->time_scale;
  if (timeScale == 0 || !cb.checkout_layer_audio) return false;

  const A_long start = TruncToInt32Wrapping(double(in_data_->current_time) * pitch);
  // At pitch 2, 48000 samples at 48000 Hz with time scale 24000 ask for 48000 units, two seconds
  // of sound. The floor of 1 avoids an empty request.
  const A_long duration =
      std::max<A_long>(1, TruncToInt32Wrapping(double(dest.num_samples) * pitch * double(timeScale) / rate));
  // The rate goes out as 16.16 fixed point. 48000 * 65536 exceeds a signed 32-bit value, so it
  // wraps, and the unsigned cast restores it.
  const PF_UFixed rate16 = PF_UFixed(TruncToInt32Wrapping(rate * 65536.0 + 0.5));
  PF_LayerAudio audio = 0;
  const PF_Err err = cb.checkout_layer_audio(in_data_->effect_ref, kLayerParam, start, duration, timeScale, rate16,
                                             kFloatBytes, dest.fi.num_channels, PF_SIGNED_FLOAT, &audio);
  if (err != PF_Err_NONE || audio == 0) return false;
  audio_ = audio;
  checkedOut_ = true;

  void* data = nullptr;
  A_long frames = 0, bytes = 0, channels = 0, format = 0;
  PF_FpLong gotRate = 0.0;
  if (!cb.get_audio_data ||
      cb.get_audio_data(in_data_->effect_ref, audio, &data, &frames, &gotRate, &bytes, &channels, &format) !=
          PF_Err_NONE) {
    // The checkout itself succeeded, so it is released before the constructor falls back.
    CheckIn();
    return false;
  }
  // Data that is not 4-byte float leaves the samples empty yet counts as fetched, so no fallback
  // follows.
  samples_ = FloatSamples(data, frames, channels, format, bytes);
  return true;
}

void AudioSource::CheckIn() {
  if (!checkedOut_) return;
  // Clearing the flag first makes a second call, such as the destructor's after a failed read, do
  // nothing.
  checkedOut_ = false;
  samples_ = AudioSamples{};
  if (in_data_->inter.checkin_layer_audio) in_data_->inter.checkin_layer_audio(in_data_->effect_ref, audio_);
}

}  // namespace kova

/*
 * Serves a layer's sound to effects through handles. The three callbacks find the session from the
 * effect reference and pass the call to its LayerAudio. Checkout converts the requested stretch
 * into a clip of its own and stores it under a new handle, GetData exposes that clip's memory, and
 * Checkin destroys it. One mutex covers the sound, the faults, the live clips and the logs.
 */
#include "host/LayerAudio.h"

#include <cmath>

#include "engine/base/FloatToInt.h"
#include "host/CurrentCall.h"
#include "host/Session.h"

namespace kova::host {
namespace {

constexpr int64_t kMaxFrames = int64_t(1) << 26;

}  // namespace

void LayerAudio::SetSound(std::optional<Sound> sound) {
  std::lock_guard<std::mutex> lock(mutex_);
  sound_ = std::move(sound);
}

void LayerAudio::SetFaults(const LayerAudioFaults& faults) {
  std::lock_guard<std::mutex> lock(mutex_);
  faults_ = faults;
}

PF_Err LayerAudio::Checkout(const LayerAudioRequest& r, PF_LayerAudio* audio) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Logged before the checks, so refused requests show up in requests() too.
  requests_.push_back(r);
  if (!audio) return PF_Err_BAD_CALLBACK_PARAM;
  *audio = 0;
  if (faults_.checkout != PF_Err_NONE) return faults_.checkout;
  // Reports success while the handle stays 0, so a caller has to check the handle as well as the
  // error.
  if (faults_.no_handle) return PF_Err_NONE;
  if (r.index != 0) return PF_Err_INVALID_INDEX;

  SampleKind kind;
  if (r.format == PF_SIGNED_FLOAT && r.bytes_per_sample == 4) {
    kind = SampleKind::Float32;
  } else if (r.format == PF_SIGNED_PCM && r.bytes_per_sample == 2) {
    kind = SampleKind::Pcm16;
  } else {
    return PF_Err_BAD_CALLBACK_PARAM;
  }
  // The rate is 16.16 fixed point: 2890137600 / 65536 is 44100 Hz.
  const double hz = double(r.rate) / 65536.0;
  if (r.time_scale == 0 || r.duration <= 0 || r.num_channels <= 0 || r.num_channels > 64 || !(hz >= 1.0))
    return PF_Err_BAD_CALLBACK_PARAM;
  // Rounded to the nearest frame: a duration of 1001 at time scale 30000 and 44100 Hz is 1471.47,
  // so 1471 frames.
  const int64_t frames = TruncToInt64(std::floor(double(r.duration) * hz / double(r.time_scale) + 0.5));
  if (frames <= 0 || frames > kMaxFrames) return PF_Err_BAD_CALLBACK_PARAM;

  const double start_seconds = double(r.start_time) / double(r.time_scale);
  // Resample takes the start in frames of the stored sound, not of the requested rate: 2 seconds
  // into a 48000 Hz sound is frame 96000. Without a sound, the clip has the requested shape and
  // length but no content copied in.
  Sound clip = sound_ ? Resample(*sound_, start_seconds * sound_->rate, frames, hz, r.num_channels, kind)
                      : Sound(hz, r.num_channels, kind, frames);
  // Handles count up from 1 and are not reused after check-in, which leaves 0 free to mean no
  // handle.
  const PF_LayerAudio handle = next_++;
  live_.emplace(handle, std::move(clip));
  *audio = handle;
  return PF_Err_NONE;
}

PF_Err LayerAudio::GetData(PF_LayerAudio audio, void** data, A_long* frames, PF_FpLong* rate, A_long* bytes_per_sample,
                           A_long* num_channels, A_long* format) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (faults_.get_data != PF_Err_NONE) return faults_.get_data;
  auto it = live_.find(audio);
  if (it == live_.end()) return PF_Err_BAD_CALLBACK_PARAM;
  Sound& s = it->second;
  // The caller gets a pointer into the stored clip, valid until Checkin erases it. Other
  // check-outs do not disturb it, because std::map leaves its existing elements in place. Null
  // output pointers are skipped.
  if (data) *data = s.bytes.data();
  if (frames) *frames = A_long(s.frames());
  if (rate) *rate = s.rate;
  if (bytes_per_sample) *bytes_per_sample = s.sample_size();
  if (num_channels) *num_channels = s.channels;
  if (format) *format = SoundFormatOf(s.kind);
  return PF_Err_NONE;
}

PF_Err LayerAudio::Checkin(PF_LayerAudio audio) {
  std::lock_guard<std::mutex> lock(mutex_);
  checkins_.push_back(audio);
  // An unknown or already returned handle erases nothing and gives an error, though it was logged
  // above.
  return live_.erase(audio) ? PF_Err_NONE : PF_Err_BAD_CALLBACK_PARAM;
}

std::vector<LayerAudioRequest> LayerAudio::requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

std::vector<PF_LayerAudio> LayerAudio::checkins() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return checkins_;
}

int LayerAudio::outstanding() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return int(live_.size());
}

PF_Err CheckoutLayerAudioCallback(PF_ProgPtr ref, PF_ParamIndex index, A_long start_time, A_long duration,
                                  A_u_long time_scale, PF_UFixed rate, A_long bytes_per_sample, A_long num_channels,
                                  A_long fmt_signed, PF_LayerAudio* audio) {
  Session* s = SessionFor(ref);
  if (!s) return PF_Err_BAD_CALLBACK_PARAM;
  return s->layer_audio().Checkout(
      LayerAudioRequest{index, start_time, duration, time_scale, rate, bytes_per_sample, num_channels, fmt_signed},
      audio);
}

PF_Err CheckinLayerAudioCallback(PF_ProgPtr ref, PF_LayerAudio audio) {
  Session* s = SessionFor(ref);
  return s ? s->layer_audio().Checkin(audio) : PF_Err_BAD_CALLBACK_PARAM;
}

PF_Err GetAudioDataCallback(PF_ProgPtr ref, PF_LayerAudio audio, void** data, A_long* num_samples, PF_FpLong* rate,
                            A_long* bytes_per_sample, A_long* num_channels, A_long* fmt_signed) {
  Session* s = SessionFor(ref);
  if (!s) return PF_Err_BAD_CALLBACK_PARAM;
  return s->layer_audio().GetData(audio, data, num_samples, rate, bytes_per_sample, num_channels, fmt_signed);
}

}  // namespace kova::host

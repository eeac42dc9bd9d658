// The layer's audio behind the layer-audio callbacks (checkout_layer_audio,
// get_audio_data, checkin_layer_audio): it hands out the layer's sound at the
// start, length, rate, channel count and sample format asked for, records every
// request, and can be told to fail for tests.
#pragma once
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "host/Sound.h"
#include "platform/ae/EffectAPI.h"

namespace kova::host {

// The arguments of one checkout_layer_audio call.
struct LayerAudioRequest {
  PF_ParamIndex index = 0;
  A_long start_time = 0;
  A_long duration = 0;
  A_u_long time_scale = 0;
  PF_UFixed rate = 0;  // 16.16
  A_long bytes_per_sample = 0;
  A_long num_channels = 0;
  A_long format = 0;
};

// Failures on demand: a check-out error, a check-out without a handle, a data error.
struct LayerAudioFaults {
  PF_Err checkout = PF_Err_NONE;
  bool no_handle = false;
  PF_Err get_data = PF_Err_NONE;
};

class LayerAudio {
 public:
  // The layer's sound; none plays silence.
  void SetSound(std::optional<Sound> sound);
  void SetFaults(const LayerAudioFaults& faults);

  PF_Err Checkout(const LayerAudioRequest& request, PF_LayerAudio* audio);
  PF_Err GetData(PF_LayerAudio audio, void** data, A_long* frames, PF_FpLong* rate, A_long* bytes_per_sample,
                 A_long* num_channels, A_long* format);
  PF_Err Checkin(PF_LayerAudio audio);

  std::vector<LayerAudioRequest> requests() const;
  std::vector<PF_LayerAudio> checkins() const;
  int outstanding() const;  // checked out and not back in

 private:
  mutable std::mutex mutex_;
  std::optional<Sound> sound_;
  LayerAudioFaults faults_;
  std::map<PF_LayerAudio, Sound> live_;
  PF_LayerAudio next_ = 1;
  std::vector<LayerAudioRequest> requests_;
  std::vector<PF_LayerAudio> checkins_;
};

// The callbacks as the input record carries them; they find the session from the effect reference.
PF_Err CheckoutLayerAudioCallback(PF_ProgPtr effect_ref, PF_ParamIndex index, A_long start_time, A_long duration,
                                  A_u_long time_scale, PF_UFixed rate, A_long bytes_per_sample, A_long num_channels,
                                  A_long fmt_signed, PF_LayerAudio* audio);
PF_Err CheckinLayerAudioCallback(PF_ProgPtr effect_ref, PF_LayerAudio audio);
PF_Err GetAudioDataCallback(PF_ProgPtr effect_ref, PF_LayerAudio audio, void** data, A_long* num_samples,
                            PF_FpLong* rate, A_long* bytes_per_sample, A_long* num_channels, A_long* fmt_signed);

}  // namespace kova::host

// The sound the synthesis starts from. With the pitch changed, After Effects
// is asked for the layer's audio again at the new rate (and the effect checks
// it back in when done); the editing host cannot re-fetch, so there the
// synthesis runs without a source. Otherwise, and whenever the re-fetch fails,
// the layer's sound that came with the command is used. Only float sound of 4
// bytes per sample feeds the synthesis; any other counts as no source.
#pragma once
#include "platform/ae/EffectAPI.h"
#include "shell/AudioAmounts.h"
#include "shell/AudioSamples.h"

namespace kova {

class AudioSource {
 public:
  // rate: the destination rate in samples per second, already at least 1.
  AudioSource(PF_InData* in_data, const PF_SoundWorld& dest, const AudioAmounts& amounts, double rate);
  ~AudioSource();
  AudioSource(const AudioSource&) = delete;
  AudioSource& operator=(const AudioSource&) = delete;

  // The samples to read; not Present() when there is no source.
  const AudioSamples& Samples() const { return samples_; }

 private:
  bool FetchPitched(const PF_SoundWorld& dest, double pitch, double rate);
  void CheckIn();

  PF_InData* in_data_;
  PF_LayerAudio audio_ = 0;
  bool checkedOut_ = false;
  AudioSamples samples_;
};

}  // namespace kova

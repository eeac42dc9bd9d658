// What the Audio group and the picture parameters ask of the sound of one call.
#pragma once
#include "platform/ae/EffectAPI.h"

namespace kova {

struct AudioAmounts {
  bool effectsOn = true;     // "Audio Effects"; off passes the layer's sound through
  float volume = 1.0f;       // "Master Volume" / 100
  double pitch = 1.0;        // 2^(cents / 1200), cents = "Master Pitch"
  float hum = 0.0f;          // "Mains Hum" / 100
  float whine = 0.0f;        // "Flyback Whine" / 100
  float distortion = 0.0f;   // "Distortion" / 100
  float staticNoise = 0.0f;  // "Static Noise" / 100
  double mainsHz = 60.0;     // 50 for PAL and SECAM
  float lineHz = 15734.0f;   // 15625 for PAL and SECAM
  float whineHz = 15734.0f;  // line frequency pulled down by signal trouble

  bool Pitched() const;      // the pitch differs from 1 by more than 0.0001
};

// Reads the amounts from the parameters; a missing parameter gives the
// quiet default (volume 1, pitch 0 cents, every other amount 0, 60 Hz).
AudioAmounts ReadAudioAmounts(PF_ParamDef* const params[]);

}  // namespace kova

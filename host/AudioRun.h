// The effect's sound rendered as a host plays a layer: one chunk per video
// frame of the session's time base, each an audio set-up command followed by an
// audio render command, with start_sampL / dur_sampL advancing. The layer's
// sound (when given) is what the layer-audio callbacks hand out, and its part
// for each chunk comes with the render command in its own sample format and
// channel count at the output rate, as far as the layer lasts.
#pragma once
#include <optional>

#include "host/Session.h"
#include "host/Sound.h"

namespace kova::host {

struct AudioRunOptions {
  double seconds = 1.0;
  double rate = 48000.0;
  int channels = 2;
  SampleKind kind = SampleKind::Float32;
};

struct AudioRunResult {
  Sound sound;               // every chunk the effect wrote, in order
  PF_Err err = PF_Err_NONE;  // the first failing command's result; the run stops there
  int chunks = 0;            // chunks rendered
};

// The session must be started (parameter and sequence set-up done).
AudioRunResult RenderSound(Session& session, const std::optional<Sound>& layer, const AudioRunOptions& options);

}  // namespace kova::host

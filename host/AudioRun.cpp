/*
 * Walks the session's time base tick by tick, turns each step into a range of output samples and
 * joins the rendered chunks into one sound. Set-up runs before render in every step because its
 * answer, not the chunk's own range, decides which part of the layer is resampled as input. A
 * failed command ends the walk and leaves the earlier chunks in the result.
 */
#include "host/AudioRun.h"

#include <algorithm>
#include <cmath>

#include "engine/base/FloatToInt.h"

namespace kova::host {
namespace {

int64_t RoundToInt64(double v) { return TruncToInt64(std::floor(v + 0.5)); }

// The layer's sound over output frames [start, start + count) at `rate`, in its
// own format and channels; only the frames the layer has.
Sound LayerPart(const Sound& layer, int64_t start, int64_t count, double rate) {
  const int64_t available = TruncToInt64(std::floor(double(layer.frames()) * rate / layer.rate));
  const int64_t from = std::max<int64_t>(start, 0);
  // A range wholly past the layer's end makes this smaller than from, so the count below is held
  // at zero.
  const int64_t to = std::min(start + count, available);
  const int64_t n = std::max<int64_t>(to - from, 0);
  return Resample(layer, double(from) * layer.rate / rate, n, rate, layer.channels, layer.kind);
}

}  // namespace

AudioRunResult RenderSound(Session& session, const std::optional<Sound>& layer, const AudioRunOptions& options) {
  session.layer_audio().SetSound(layer);
  const HostTime time = session.time();
  const int64_t total = RoundToInt64(options.seconds * options.rate);
  // Both chunk edges are rounded from the absolute tick, so chunks abut and rounding never
  // accumulates. With scale 30000, step 1001 and rate 48000 the edges are 0, 1602 and 3203, giving
  // chunks of 1602 and 1601 samples.
  auto sample_at_tick = [&](int64_t tick) {
    return std::min(total, RoundToInt64(double(tick) * options.rate / double(time.time_scale)));
  };

  AudioRunResult result;
  result.sound = Sound(options.rate, options.channels, options.kind, 0);
  for (int64_t k = 0;; ++k) {
    const int64_t tick = k * time.time_step;
    const int64_t start = sample_at_tick(tick);
    const int64_t end = sample_at_tick(tick + time.time_step);
    if (start >= total) break;
    // A step shorter than one sample can round to an empty range.
    if (end <= start) continue;

    auto timing = [&](PF_InData& in) {
      in.current_time = A_long(tick);
      in.start_sampL = A_long(start);
      in.dur_sampL = A_long(end - start);
      in.total_sampL = A_long(total);
    };
    CommandArgs setup;
    setup.adjust_in = timing;
    const CommandResult asked = session.Run(PF_Cmd_AUDIO_SETUP, setup);
    if (asked.err) {
      result.err = asked.err;
      break;
    }

    Sound source = layer ? LayerPart(*layer, asked.out.start_sampL, asked.out.dur_sampL, options.rate) : Sound();
    const PF_SoundWorld source_world = layer ? source.World() : PF_SoundWorld{};
    Sound chunk(options.rate, options.channels, options.kind, end - start);
    const PF_SoundWorld dest_world = chunk.World();
    CommandArgs render;
    render.adjust_in = [&](PF_InData& in) {
      timing(in);
      in.src_snd = source_world;
    };
    render.dest_sound = &dest_world;
    const CommandResult done = session.Run(PF_Cmd_AUDIO_RENDER, render);
    if (done.err) {
      result.err = done.err;
      break;
    }
    // Reached only after a successful render, so a failing chunk adds no samples.
    result.sound.bytes.insert(result.sound.bytes.end(), chunk.bytes.begin(), chunk.bytes.end());
    ++result.chunks;
  }
  return result;
}

}  // namespace kova::host

// kova-host audio: the effect's sound, rendered chunk by chunk as a host plays
// the layer, into a WAV file; an optional WAV is the layer's own sound.
#include <cmath>
#include <cstdint>

#include "host/AudioRun.h"
#include "host/CliHost.h"
#include "host/CommandTable.h"
#include "host/HostError.h"
#include "host/LookOption.h"
#include "host/OutputFile.h"
#include "host/Project.h"
#include "host/Wav.h"

namespace kova::host {
namespace {

constexpr double kDefaultSeconds = 1.0;
constexpr double kDefaultRate = 48000.0;
constexpr int kDefaultChannels = 2;
constexpr int kMaxChannels = 64;  // what the host plays, for --channels and an input file alike
constexpr int kMaxRate = 768000;  // likewise for --rate and an input file's rate
constexpr double kMaxSeconds = 3600.0;

SampleKind ParseFormat(const std::string& text) {
  if (text == "float") return SampleKind::Float32;
  if (text == "s16") return SampleKind::Pcm16;
  throw HostError(kExitBadInput, "--format wants float or s16, not '" + text + "'");
}

}  // namespace

int RunAudio(CommandLine& args, CliStreams& io) {
  const auto out_path = args.Value("out");
  const auto in_path = args.Value("in");
  const auto seconds = args.Value("seconds");
  const auto rate = args.Value("rate");
  const auto channels = args.Value("channels");
  const SampleKind kind = ParseFormat(args.Value("format").value_or("float"));
  std::vector<ParamSetting> settings;
  for (const std::string& s : args.Values("set")) settings.push_back(ParamSetting::Parse(s));
  const std::vector<int> looks = ReadLookOption(args);
  ProjectOption project(args);
  CliHostOptions options = ReadHostOptions(args);
  args.Finish();
  if (!out_path) throw HostError(kExitBadInput, "--out FILE.wav is required");

  std::optional<Sound> layer;
  if (in_path) layer = ReadWav(*in_path);
  if (layer && (layer->channels < 1 || layer->channels > kMaxChannels))
    throw HostError(kExitBadInput, *in_path + ": more than " + std::to_string(kMaxChannels) + " channels");
  if (layer && layer->rate > double(kMaxRate))
    throw HostError(kExitBadInput, *in_path + ": a rate above " + std::to_string(kMaxRate) + " Hz");
  AudioRunOptions run;
  run.kind = kind;
  run.rate = rate ? double(CommandLine::ToInt("rate", *rate, 1, kMaxRate)) : (layer ? layer->rate : kDefaultRate);
  run.channels = channels ? CommandLine::ToInt("channels", *channels, 1, kMaxChannels) : (layer ? layer->channels : kDefaultChannels);
  run.seconds = seconds ? CommandLine::ToDouble("seconds", *seconds)
                        : (layer ? double(layer->frames()) / layer->rate : kDefaultSeconds);
  if (!(run.seconds > 0.0 && run.seconds <= kMaxSeconds))
    throw HostError(kExitBadInput, "--seconds wants a length above 0 and up to 3600");
  if (std::floor(run.seconds * run.rate + 0.5) < 1.0)  // the sample count the run rounds to
    throw HostError(kExitBadInput, "--seconds at this rate makes no samples");
  if (run.seconds * run.rate > double(INT32_MAX))  // the sample counts of the input record are longs
    throw HostError(kExitBadInput, "--seconds at this rate makes more samples than the host counts");
  const double bytes = run.seconds * run.rate * run.channels * Sound(run.rate, run.channels, kind, 0).sample_size();
  if (bytes > double(kMaxWavDataBytes))
    throw HostError(kExitBadInput, "--seconds at this rate and channel count is too long for a WAV file");

  CheckOutputFile(*out_path, "WAV");  // before the work, not after it
  project.CheckApartFrom("--out", *out_path);

  CliHost host = OpenCliHost(options);
  StartRun(host, project, settings, io.err);
  PickLooks(host, looks, io.err);
  const AudioRunResult result = RenderSound(*host.session, layer, run);
  if (!result.err) {
    try {
      WriteWav(*out_path, result.sound);
    } catch (const HostError&) {
      // The project is not saved when the sound is not.
      host.session->Finish();
      ReportHost(*host.session, host.verbose, io.err);
      throw;
    }
  }
  EndRun(host, project, result.err, "an audio command", io.err);
  return 0;
}

}  // namespace kova::host

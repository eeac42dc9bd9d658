// kova-host render: one frame, or with --frames a numbered sequence, through
// smart pre-render and smart render in the effect host (the plain render command
// with --plain, and always in the editing host), from a PNG or the built-in test picture, into PNG
// files (depth 32 is written with 16 bits). In the editing host --format picks
// the frame format (by default BGRA of --depth); VUYA frames are encoded from
// the picture and decoded into the file by the host.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>

#include "host/CliHost.h"
#include "host/FrameOptions.h"
#include "host/GpuFrameOptions.h"
#include "host/GpuTrace.h"
#include "host/CommandTable.h"
#include "host/HostError.h"
#include "host/ImageConvert.h"
#include "host/LookOption.h"
#include "host/OutputFile.h"
#include "host/Png.h"
#include "host/PremiereGpuFilterRun.h"
#include "host/PremiereGpuOptions.h"
#include "host/Project.h"
#include "host/TestPicture.h"
#include "platform/ae/FourCC.h"

namespace kova::host {
namespace {

constexpr const char* kDefaultOut = "kova-render.png";
constexpr const char* kDefaultSequenceOut = "kova-render-%04d.png";

// The --out pattern of a sequence: exactly one integer conversion "%d" or
// "%0Nd" (N of 1..9); "%%" stands for '%'. Returns the file name of frame n.
std::string FrameFileName(const std::string& pattern, int64_t n) {
  std::string out;
  int conversions = 0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%') {
      out += pattern[i];
      continue;
    }
    if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
      out += '%';
      ++i;
      continue;
    }
    size_t j = i + 1;
    int width = 0;
    if (j < pattern.size() && pattern[j] == '0') {
      ++j;
      if (j < pattern.size() && pattern[j] >= '1' && pattern[j] <= '9') width = pattern[j++] - '0';
      else j = pattern.size();  // "%0" without a width
    }
    if (j >= pattern.size() || pattern[j] != 'd')
      throw HostError(kExitBadInput, "--out of a sequence wants one %d or %0Nd in '" + pattern + "'");
    char number[32];
    std::snprintf(number, sizeof number, "%0*lld", width, static_cast<long long>(n));
    out += number;
    ++conversions;
    i = j;
  }
  if (conversions != 1)
    throw HostError(kExitBadInput, "--out of a sequence wants exactly one %d or %0Nd, not '" + pattern + "'");
  return out;
}

// The time of frame i of a sequence that starts at `start`: one frame duration
// (time_step) after the other; the layer lasts at least to the end of it.
HostTime FrameTime(const HostTime& start, int i) {
  const int64_t t = int64_t(start.current_time) + int64_t(i) * start.time_step;
  if (t > std::numeric_limits<A_long>::max() - start.time_step)
    throw HostError(kExitBadInput, "--frames runs past the host's time range");
  HostTime time = start;
  time.current_time = A_long(t);
  time.total_time = std::max<A_long>(start.total_time, A_long(t + start.time_step));
  return time;
}

// --format NAME of the editing host: one of its six frame formats; with it
// --depth, when given, must be the format's depth.
struct FrameFormat {
  const char* name;
  uint32_t tag;
  int depth;
};
constexpr FrameFormat kFrameFormats[] = {
    {"bgra", kFmtBGRA8, 8},          {"Bgra", kFmtBGRA16, 16}, {"BGra", kFmtBGRA32, 32},
    {"BGaL", kFmtBGRA32Linear, 32}, {"vuya", kFmtVUYA8, 8},   {"VUya", kFmtVUYA32, 32}};

const FrameFormat& ParseFrameFormat(const std::string& name) {
  for (const FrameFormat& f : kFrameFormats)
    if (name == f.name) return f;
  throw HostError(kExitBadInput, "--format wants bgra, Bgra, BGra, BGaL, vuya or VUya, not '" + name + "'");
}

}  // namespace

int RunRender(CommandLine& args, CliStreams& io) {
  const auto in_path = args.Value("in");
  const auto out_option = args.Value("out");
  const auto depth_text = args.Value("depth");
  const auto format_name = args.Value("format");
  int depth = CommandLine::ToInt("depth", depth_text.value_or("8"), 8, 32);
  const double seconds = CommandLine::ToDouble("time", args.Value("time").value_or("0"));
  const double fps = CommandLine::ToDouble("fps", args.Value("fps").value_or("30"));
  std::vector<ParamSetting> settings;
  for (const std::string& s : args.Values("set")) settings.push_back(ParamSetting::Parse(s));
  const std::vector<int> looks = ReadLookOption(args);
  const auto size = args.Value("size");
  const auto frames_text = args.Value("frames");
  const int frames = frames_text ? CommandLine::ToInt("frames", *frames_text, 1, 1000000) : 0;
  const std::string out_path = out_option.value_or(frames ? kDefaultSequenceOut : kDefaultOut);
  ProjectOption project(args);
  const std::vector<LayerPicture> layers = ReadLayerOption(args);
  const std::vector<InjectedFault> faults = ReadInjectOption(args);
  const bool plain = args.Flag("plain");
  CliHostOptions options = ReadHostOptions(args);
  // The editing host with a GPU device plays the GPU filter; the effect host's
  // GPU road is GPU smart render. Each host reads its own GPU frame options.
  const bool editing_host = options.host.personality == Personality::EditingHost;
  const bool gpu_filter = editing_host && options.host.gpu != GpuChoice::Off;
  const PremiereGpuOptions gpu_options = editing_host ? ReadPremiereGpuOptions(args) : PremiereGpuOptions{};
  const GpuRenderOptions gpu =
      editing_host ? GpuRenderOptions{} : ReadGpuRenderOptions(args, options.host.gpu, options.host.personality);
  args.Finish();
  if (gpu.on && plain) throw HostError(kExitBadInput, "--plain has no GPU road: leave out --gpu");
  if (in_path && size) throw HostError(kExitBadInput, "--size applies to the test picture only, not to --in");
  // The effect host sends smart pre-render and smart render; the editing host keeps the render command.
  const bool smart = !plain && options.host.personality == Personality::EffectHost;
  uint32_t format = 0;
  if (format_name) {
    if (options.host.personality != Personality::EditingHost)
      throw HostError(kExitBadInput, "--format applies to --host premiere only");
    const FrameFormat& f = ParseFrameFormat(*format_name);
    if (depth_text && depth != f.depth)
      throw HostError(kExitBadInput, "--format " + *format_name + " is " + std::to_string(f.depth) +
                                         "-bit, not --depth " + *depth_text);
    format = f.tag;
    depth = f.depth;
  } else if (gpu_filter) {
    format = kFmtBGRA32;  // the software path when the filter makes no instance
    depth = 32;
  } else {
    format = WorldFormatFor(options.host.personality, depth);
  }
  const HostTime time = HostTime::At(seconds, fps);
  const int count = frames ? frames : 1;
  const int64_t first_number = int64_t(time.current_time) / time.time_step;
  auto file_of = [&](int i) { return frames ? FrameFileName(out_path, first_number + i) : out_path; };
  // Before anything renders: the last frame is inside the host's time range (so
  // every frame is), and every file can be written (each folder tried once).
  FrameTime(time, count - 1);
  std::string folder;
  for (int i = 0; i < count; ++i) {
    const std::string file = file_of(i);
    if (i == 0 || FolderOf(file) != folder) {
      CheckOutputFile(file, "PNG");
      folder = FolderOf(file);
    } else {
      CheckOutputTarget(file, "PNG");
    }
    project.CheckApartFrom("--out", file);
  }

  const RgbaImage picture = FramePicture(in_path, size);
  if (gpu_filter) {
    gpu_options.out.RowBytes(picture.width, "--gpu-out");
    gpu_options.in.RowBytes(picture.width, "--gpu-in");
  }
  if (gpu.on) CheckGpuRowBytes(gpu, picture.width);
  std::unique_ptr<GpuTrace> trace;
  const std::optional<std::string>& trace_path = editing_host ? gpu_options.trace : gpu.trace;
  if (trace_path) {
    if (editing_host && !gpu_filter) throw HostError(kExitBadInput, "--gpu-trace wants --gpu opencl, cuda or d3d12");
    trace = std::make_unique<GpuTrace>(*trace_path, options.host.gpu);
  }

  CliHost host = OpenCliHost(options);
  Session& session = *host.session;
  session.SetTime(time);
  StartRun(host, project, settings, io.err);
  PickLooks(host, looks, io.err);
  const auto layer_worlds = GiveLayersAndArmFaults(host, layers, faults, format, io.err);
  if (gpu_filter) {
    const double rate = double(gpu_options.tick_rate);
    PremiereFilterFrames filter_frames;
    filter_frames.first_clip_time = std::llround(seconds * rate);
    filter_frames.ticks_per_frame = std::max<int64_t>(1, std::llround(rate / fps));
    filter_frames.count = count;
    std::vector<std::string> leaks;
    auto deliver = [&](int i, const RgbaImage& image) {
      if (trace) trace->WriteRecorded();
      WritePng(file_of(i), image);
      if (frames) io.err << "\rkova-host render: frame " << (i + 1) << "/" << count << std::flush;
    };
    if (PlayPremiereGpuFilter(session, gpu_options, picture, filter_frames, deliver, leaks) ==
        PremiereFilterOutcome::Rendered) {
      if (frames) io.err << "\n";
      for (const std::string& leak : leaks) io.err << "kova-host: leak: " << leak << "\n";
      EndRun(host, project, PF_Err_NONE, "the GPU filter", io.err);
      return leaks.empty() ? 0 : kExitFailure;
    }
  }
  HostWorld input(picture.width, picture.height, format);
  HostWorld output(picture.width, picture.height, format);
  ImageToWorld(picture, input);
  std::unique_ptr<GpuFrameRun> gpu_frames;
  if (gpu.on) gpu_frames = std::make_unique<GpuFrameRun>(session, gpu, picture, picture.width, picture.height);
  PF_Err err = PF_Err_NONE;
  for (int i = 0; i < count && !err; ++i) {
    session.SetTime(FrameTime(time, i));
    RgbaImage frame;
    if (gpu_frames) err = gpu_frames->Render(input, output, &frame);
    else err = (smart ? session.SmartRoadFrame(input, output) : session.RenderFrame(input, output)).err;
    if (trace) trace->WriteRecorded();
    if (err) break;
    try {
      WritePng(file_of(i), gpu_frames ? frame : WorldToImage(output, depth == 8 ? 8 : 16));
    } catch (const HostError&) {
      // The files written so far stay; the project is not saved.
      gpu_frames.reset();
      session.Finish();
      ReportHost(session, host.verbose, io.err);
      throw;
    }
    if (frames) io.err << "\rkova-host render: frame " << (i + 1) << "/" << count << std::flush;
  }
  if (frames) io.err << "\n";
  gpu_frames.reset();
  EndRun(host, project, err, smart ? "the smart pre-render or smart render command" : "the render command", io.err);
  return 0;
}

}  // namespace kova::host

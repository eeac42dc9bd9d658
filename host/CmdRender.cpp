// kova-host render: one frame through the plain render command, from a PNG or
// the built-in test picture, into a PNG (depth 32 is written with 16 bits).
#include <charconv>

#include "host/CliHost.h"
#include "host/CommandTable.h"
#include "host/HostError.h"
#include "host/ImageConvert.h"
#include "host/Png.h"
#include "host/Project.h"
#include "host/TestPicture.h"

namespace kova::host {
namespace {

constexpr const char* kDefaultOut = "kova-render.png";

// "WxH" with both sides from 1 to 16384.
std::pair<int, int> ParseSize(const std::string& text) {
  auto x = text.find('x');
  if (x == std::string::npos) throw HostError(kExitBadInput, "--size wants WxH, not '" + text + "'");
  return {CommandLine::ToInt("size", text.substr(0, x), 1, 16384),
          CommandLine::ToInt("size", text.substr(x + 1), 1, 16384)};
}

}  // namespace

int RunRender(CommandLine& args, CliStreams& io) {
  const auto in_path = args.Value("in");
  const std::string out_path = args.Value("out").value_or(kDefaultOut);
  const int depth = CommandLine::ToInt("depth", args.Value("depth").value_or("8"), 8, 32);
  const double seconds = CommandLine::ToDouble("time", args.Value("time").value_or("0"));
  const double fps = CommandLine::ToDouble("fps", args.Value("fps").value_or("30"));
  std::vector<ParamSetting> settings;
  for (const std::string& s : args.Values("set")) settings.push_back(ParamSetting::Parse(s));
  const auto size = args.Value("size");
  ProjectOption project(args);
  CliHostOptions options = ReadHostOptions(args);
  args.Finish();
  if (in_path && size) throw HostError(kExitBadInput, "--size applies to the test picture only, not to --in");
  const uint32_t format = WorldFormatFor(options.host.personality, depth);
  const HostTime time = HostTime::At(seconds, fps);

  RgbaImage picture;
  if (in_path) {
    picture = ReadPng(*in_path);
  } else {
    auto [w, h] = size ? ParseSize(*size) : std::pair<int, int>{kTestPictureWidth, kTestPictureHeight};
    picture = MakeTestPicture(w, h);
  }

  CliHost host = OpenCliHost(options);
  Session& session = *host.session;
  session.SetTime(time);
  if (PF_Err err = project.Start(session, settings)) {
    session.Finish();
    ReportHost(session, host.verbose, io.err);
    throw HostError(kExitFailure, "setting up the effect failed with error " + std::to_string(err));
  }
  HostWorld input(picture.width, picture.height, format);
  HostWorld output(picture.width, picture.height, format);
  ImageToWorld(picture, input);
  const PF_Err err = session.RenderFrame(input, output).err;
  const PF_Err save_err = err ? PF_Err_NONE : project.Save(session);
  session.Finish();
  ReportHost(session, host.verbose, io.err);
  if (err) throw HostError(kExitFailure, "the render command returned " + std::to_string(err));
  if (save_err) throw HostError(kExitFailure, "saving the project: sequence flatten returned " + std::to_string(save_err));
  WritePng(out_path, WorldToImage(output, depth == 8 ? 8 : 16));
  return 0;
}

}  // namespace kova::host

// kova-host prerender: the smart pre-render command of one frame, as the effect
// host sends it before a smart render, with an output request (--request
// L,T,R,B, by default the frame) and the frame options of render. One JSON
// object on stdout: the command's result and output flags, the input request
// of its source check-out, every layer check-out with the host's answer, the
// result rectangles, and the GPU parameter block it handed over (by field name,
// null when there is none). The block is given back through its delete function.
#include <cstring>

#include "gpu/KOVA_Shared.h"
#include "host/BlockJson.h"
#include "host/CliHost.h"
#include "host/CommandTable.h"
#include "host/FrameOptions.h"
#include "host/HostError.h"
#include "host/ImageConvert.h"
#include "host/Json.h"
#include "host/LookOption.h"
#include "host/Project.h"

namespace kova::host {
namespace {

Json RectJson(const PF_LRect& r) {
  Json a = Json::Array();
  for (A_long v : {r.left, r.top, r.right, r.bottom}) a.Push(v);
  return a;
}

Json RequestJson(const PF_RenderRequest& r) {
  Json j = Json::Object();
  j.Set("rect", RectJson(r.rect));
  j.Set("field", r.field);
  j.Set("channel_mask", r.channel_mask);
  j.Set("preserve_rgb_of_zero_alpha", r.preserve_rgb_of_zero_alpha);
  return j;
}

}  // namespace

int RunPreRender(CommandLine& args, CliStreams& io) {
  const auto in_path = args.Value("in");
  const auto size = args.Value("size");
  const int depth = CommandLine::ToInt("depth", args.Value("depth").value_or("8"), 8, 32);
  const double seconds = CommandLine::ToDouble("time", args.Value("time").value_or("0"));
  const double fps = CommandLine::ToDouble("fps", args.Value("fps").value_or("30"));
  std::vector<ParamSetting> settings;
  for (const std::string& s : args.Values("set")) settings.push_back(ParamSetting::Parse(s));
  const std::vector<int> looks = ReadLookOption(args);
  const std::vector<LayerPicture> layers = ReadLayerOption(args);
  const std::vector<InjectedFault> faults = ReadInjectOption(args);
  const std::optional<PF_LRect> request = ReadRequestOption(args);
  ProjectOption project(args);
  CliHostOptions options = ReadHostOptions(args);
  args.Finish();
  if (depth != 8 && depth != 16 && depth != 32) throw HostError(kExitBadInput, "--depth wants 8, 16 or 32");
  const RgbaImage picture = FramePicture(in_path, size);
  const HostTime time = HostTime::At(seconds, fps);
  const uint32_t format = WorldFormatFor(options.host.personality, depth);

  CliHost host = OpenCliHost(options);
  Session& session = *host.session;
  session.SetTime(time);
  StartRun(host, project, settings, io.err);
  PickLooks(host, looks, io.err);
  const auto layer_worlds = GiveLayersAndArmFaults(host, layers, faults, format, io.err);
  HostWorld input(picture.width, picture.height, format);
  ImageToWorld(picture, input);

  Session::PreRenderResult r =
      session.PreRenderFrame(input, request.value_or(PF_LRect{0, 0, picture.width, picture.height}), A_short(depth));
  Json doc = Json::Object();
  doc.Set("result", r.command.err);
  doc.Set("flags", r.output.flags);
  Json input_request;  // the source's check-out (the last one, after a retry)
  Json checkouts = Json::Array();
  for (const PreRenderCheckout& c : r.checkouts) {
    if (c.index == 0) input_request = RequestJson(c.request);
    Json j = Json::Object();
    j.Set("index", c.index);
    j.Set("checkout_id", c.checkout_id);
    j.Set("time", c.time);
    j.Set("rect", RectJson(c.request.rect));
    j.Set("preserve_rgb_of_zero_alpha", c.request.preserve_rgb_of_zero_alpha);
    j.Set("result", c.err);
    checkouts.Push(std::move(j));
  }
  doc.Set("input_request", std::move(input_request));
  doc.Set("layer_checkouts", std::move(checkouts));
  doc.Set("result_rect", RectJson(r.output.result_rect));
  doc.Set("max_result_rect", RectJson(r.output.max_result_rect));
  doc.Set("block", BlockJson(r.output.pre_render_data));
  session.ReleasePreRenderData(r.output);
  io.out << doc.Dump(-1) << "\n";
  io.out.flush();
  EndRun(host, project, r.command.err, "the smart pre-render command", io.err);
  return 0;
}

}  // namespace kova::host

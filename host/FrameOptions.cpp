/*
 * Turns the text options of frame commands into checked values, then applies them to a running
 * session. The readers take their text from CommandLine and throw HostError with kExitBadInput
 * when its form is wrong. What ReadLayerOption and ReadInjectOption return goes to
 * GiveLayersAndArmFaults, which hands over the layers first and arms the faults last. The caller
 * owns the worlds that come back.
 */
#include "host/FrameOptions.h"

#include <charconv>

#include "host/HostError.h"
#include "host/ImageConvert.h"
#include "host/Png.h"
#include "host/TestPicture.h"

namespace kova::host {
namespace {

// "WxH" with both sides from 1 to kMaxPictureSide.
std::pair<int, int> ParsePictureSize(const std::string& text) {
  auto x = text.find('x');
  if (x == std::string::npos) throw HostError(kExitBadInput, "--size wants WxH, not '" + text + "'");
  // The split is at the first x: 640x480 gives 640 and 480, while 1x2x3 leaves "2x3" as the height
  // text for ToInt to judge.
  return {CommandLine::ToInt("size", text.substr(0, x), 1, kMaxPictureSide),
          CommandLine::ToInt("size", text.substr(x + 1), 1, kMaxPictureSide)};
}

}  // namespace

std::vector<LayerPicture> ReadLayerOption(CommandLine& args) {
  std::vector<LayerPicture> layers;
  for (const std::string& text : args.Values("layer")) {
    if (text.find('=') == std::string::npos || text[0] == '=')
      throw HostError(kExitBadInput, "--layer wants INDEX=FILE.png or NAME=FILE.png, not '" + text + "'");
    LayerPicture l;
    l.target = ParamSetting::Parse(text);
    if (l.target.value.empty()) throw HostError(kExitBadInput, "--layer '" + text + "' names no file");
    l.picture = ReadPng(l.target.value);
    layers.push_back(std::move(l));
  }
  return layers;
}

std::vector<InjectedFault> ReadInjectOption(CommandLine& args) {
  std::vector<InjectedFault> faults;
  for (const std::string& text : args.Values("inject")) faults.push_back(InjectedFault::Parse(text));
  return faults;
}

std::optional<PF_LRect> ReadRequestOption(CommandLine& args) {
  const auto text = args.Value("request");
  if (!text) return std::nullopt;
  A_long v[4] = {};
  const char* p = text->data();
  const char* end = p + text->size();
  for (int i = 0; i < 4; ++i) {
    auto r = std::from_chars(p, end, v[i]);
    const bool last = i == 3;
    // The first three numbers must each stop at a comma, the fourth at the end of the text. 0,0,64
    // fails at its third number because the text ends there; 0,0,64,32,1 fails at the fourth
    // because a comma is left.
    if (r.ec != std::errc() || (last ? r.ptr != end : (r.ptr == end || *r.ptr != ',')))
      throw HostError(kExitBadInput, "--request wants L,T,R,B in whole numbers, not '" + *text + "'");
    p = r.ptr + 1;
  }
  // Equal sides pass, so 5,5,5,5 is accepted as an empty rectangle.
  if (v[2] < v[0] || v[3] < v[1])
    throw HostError(kExitBadInput, "--request '" + *text + "' is inverted: right below left or bottom above top");
  return PF_LRect{v[0], v[1], v[2], v[3]};
}

std::vector<std::unique_ptr<HostWorld>> GiveLayersAndArmFaults(CliHost& host, const std::vector<LayerPicture>& layers,
                                                               const std::vector<InjectedFault>& faults,
                                                               uint32_t format, std::ostream& err) {
  Session& session = *host.session;
  std::vector<std::unique_ptr<HostWorld>> worlds;
  std::vector<int> given;
  try {
    for (const LayerPicture& l : layers) {
      const int index = l.target.name.empty() ? l.target.index : session.params().FindByName(l.target.name);
      const std::string what = l.target.name.empty() ? std::to_string(index) : "'" + l.target.name + "'";
      // The range tests come first so that Get is called only with an index inside the store.
      if (index <= 0 || index >= session.params().size() || session.params().Get(index).param_type != PF_Param_LAYER)
        throw HostError(kExitBadInput, "--layer: parameter " + what + " is no layer parameter");
      worlds.push_back(std::make_unique<HostWorld>(l.picture.width, l.picture.height, format));
      ImageToWorld(l.picture, *worlds.back());
      session.SetLayer(index, worlds.back()->world());
      given.push_back(index);
    }
  } catch (const HostError&) {
    // The worlds are declared outside the try, so they still exist while their parameters are
    // cleared and the session finishes; the rethrow then destroys them.
    for (int index : given) session.SetLayer(index, nullptr);
    session.Finish();
    ReportHost(session, host.verbose, err);
    throw;
  }
  // Armed only now, so that no fault can strike the calls that hand over the layers.
  for (const InjectedFault& f : faults) session.faults().Add(f);
  return worlds;
}

RgbaImage FramePicture(const std::optional<std::string>& in_path, const std::optional<std::string>& size) {
  if (in_path && size) throw HostError(kExitBadInput, "--size applies to the test picture only, not to --in");
  if (in_path) return ReadPng(*in_path);
  auto [w, h] = size ? ParsePictureSize(*size) : std::pair<int, int>{kTestPictureWidth, kTestPictureHeight};
  return MakeTestPicture(w, h);
}

}  // namespace kova::host

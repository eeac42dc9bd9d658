// kova-host library: the effect host's answer to a person pressing "KOVA
// Library". kova-host shows a main window of its own (foreground, on a
// 1920 x 1080 desktop), sends the user-changed-parameter command for the
// button as `change` does, and while the effect's window runs its loop feeds
// it the --script as the person's input, in the window's client pixels. The
// clock moves only on `wait`. One JSON line on stdout: `change`'s keys and
// `preset`, `shots`, `debug`, `owner`, `host_disabled`, `unplayed`.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/CliHost.h"
#include "host/CommandTable.h"
#include "host/FrameOptions.h"
#include "host/HostError.h"
#include "host/HostTime.h"
#include "host/HostWorld.h"
#include "host/ImageConvert.h"
#include "host/InputFile.h"
#include "host/Json.h"
#include "host/LibraryScript.h"
#include "host/OutputFile.h"
#include "host/PremiereGpuFilterRun.h"
#include "host/PremiereGpuOptions.h"
#include "host/Project.h"
#include "platform/winui/WinUIStandIn.h"
#include "shell/ParamIndex.h"

namespace kova::host {
namespace {

constexpr int kHostDesktopWidth = 1920;
constexpr int kHostDesktopHeight = 1080;
constexpr const char16_t* kHostWindowClass = u"KOVAHostMainWindow";

// What kova-host's own window saw while the effect's window ran.
struct HostWindowWatch {
  HWND window = nullptr;
  bool disabled = false;  // it was disabled at some point
  bool owned = false;     // the window that took over activation was owned by it
};
HostWindowWatch gHostWatch;

LRESULT HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ENABLE && wParam == FALSE) gHostWatch.disabled = true;
  if (message == WM_ACTIVATE && LOWORD(wParam) == WA_INACTIVE && lParam != 0 &&
      GetWindow(reinterpret_cast<HWND>(lParam), GW_OWNER) == window)
    gHostWatch.owned = true;
  return DefWindowProcW(window, message, wParam, lParam);
}

HWND OpenHostWindow() {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = HostWindowProc;
  wc.lpszClassName = kHostWindowClass;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  RegisterClassExW(&wc);
  HWND window = CreateWindowExW(0, kHostWindowClass, u"kova-host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                kHostDesktopWidth, kHostDesktopHeight, nullptr, nullptr, nullptr, nullptr);
  if (window == nullptr) throw HostError(kExitFailure, "kova-host's main window could not be made");
  SetForegroundWindow(window);
  return window;
}

std::string ReadScriptText(const std::string& path) {
  InputFile f = OpenInputFile(path, "--script");
  std::string text;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f.file.get())) > 0;) text.append(buffer, n);
  if (std::ferror(f.file.get())) InputFileFails(path, "--script", "read error");
  return text;
}

// The preset the effect applied, found by the name its message gives in the
// Preset popup's items; 0 for none.
int AppliedPreset(Session& session, const std::string& message) {
  const std::string prefix = "Preset: ";
  if (message.compare(0, prefix.size(), prefix) != 0) return 0;
  const std::string name = message.substr(prefix.size());
  const PF_ParamDef popup = session.params().Get(kParamPreset);
  if (popup.param_type != PF_Param_POPUP || popup.u.pd.namesptr == nullptr) return 0;
  const std::string items = popup.u.pd.namesptr;
  int index = 1;
  for (size_t start = 0;; ++index) {
    const size_t bar = items.find('|', start);
    if (items.compare(start, bar == std::string::npos ? std::string::npos : bar - start, name) == 0) return index;
    if (bar == std::string::npos) return 0;
    start = bar + 1;
  }
}

}  // namespace

int RunLibrary(CommandLine& args, CliStreams& io) {
  const auto script_path = args.Value("script");
  const auto dpi_text = args.Value("dpi");
  const auto in_path = args.Value("in");
  const auto size = args.Value("size");
  const double seconds = CommandLine::ToDouble("time", args.Value("time").value_or("0"));
  const double fps = CommandLine::ToDouble("fps", args.Value("fps").value_or("30"));
  std::vector<ParamSetting> settings;
  for (const std::string& s : args.Values("set")) settings.push_back(ParamSetting::Parse(s));
  ProjectOption project(args);
  const std::vector<InjectedFault> faults = ReadInjectOption(args);
  CliHostOptions options = ReadHostOptions(args);
  // In the editing host with a device and a picture, the picture goes once
  // through the GPU filter first, as the host shows a frame before the button
  // is pressed.
  const bool editing_host = options.host.personality == Personality::EditingHost;
  const bool frame_first = editing_host && options.host.gpu != GpuChoice::Off && in_path.has_value();
  const PremiereGpuOptions gpu_options = editing_host ? ReadPremiereGpuOptions(args) : PremiereGpuOptions{};
  args.Finish();
  const int dpi = dpi_text ? CommandLine::ToInt("dpi", *dpi_text, 96, 480) : 96;
  const HostTime time = HostTime::At(seconds, fps);
  const std::vector<LibraryScriptStep> steps =
      script_path ? ParseLibraryScript(ReadScriptText(*script_path)) : std::vector<LibraryScriptStep>{};
  for (const LibraryScriptStep& s : steps)
    if (s.kind == LibraryScriptStep::Kind::Shot) {
      try {
        CheckOutputFile(s.file, "screenshot");
      } catch (const HostError& e) {
        throw HostError(kExitBadInput, "--script line " + std::to_string(s.line) + ": " + e.what());
      }
    }
  const RgbaImage picture = FramePicture(in_path, size);  // the layer the host shows (read before the run)

  CliHost host = OpenCliHost(options);
  Session& session = *host.session;
  StartRun(host, project, settings, io.err);
  const auto worlds = GiveLayersAndArmFaults(host, {}, faults, 0, io.err);
  session.SetTime(time);
  std::vector<std::string> leaks;
  if (frame_first) {
    const double rate = double(gpu_options.tick_rate);
    PremiereFilterFrames shown;
    shown.first_clip_time = std::llround(seconds * rate);
    shown.ticks_per_frame = std::max<int64_t>(1, std::llround(rate / fps));
    PlayPremiereGpuFilter(session, gpu_options, picture, shown, [](int, const RgbaImage&) {}, leaks);
  }

  std::vector<std::string> debug;
  winui::SetDebugSink([&debug](const std::string& text) { debug.push_back(text); });
  winui::SetMonitorDpi(dpi);
  gHostWatch = HostWindowWatch{};
  gHostWatch.window = OpenHostWindow();

  std::vector<std::string> shots;
  std::vector<std::string> shot_failures;
  auto shoot = [&](const std::string& file) {
    const HWND shown = GetActiveWindow();
    if (shown != nullptr && winui::WriteClientPng(shown, file)) shots.push_back(file);
    else shot_failures.push_back(file);
  };
  std::vector<size_t> step_items;
  for (const LibraryScriptStep& s : steps) {
    const std::vector<winui::InputEvent> items = LibraryStepInput(s, shoot);
    step_items.push_back(items.size());
    winui::SupplyInput(items);
  }

  // The effect host's layer: --in or the test picture, there for the preview.
  std::unique_ptr<HostWorld> layer;
  if (!editing_host) {
    layer = std::make_unique<HostWorld>(picture.width, picture.height, WorldFormatFor(options.host.personality, 8));
    ImageToWorld(picture, *layer);
  }
  const CommandResult r = session.UserChangedParam(kParamKOVALibrary, layer ? layer->world() : nullptr);
  // Steps none of whose items were used: the window had closed before them.
  size_t left = winui::PendingInputCount();
  int unplayed = 0;
  for (size_t i = step_items.size(); i-- > 0 && left >= step_items[i] && step_items[i] > 0;) {
    left -= step_items[i];
    ++unplayed;
  }
  winui::SetDebugSink(nullptr);
  winui::ResetWindowSystem();

  const std::string message(r.out.return_msg, strnlen(r.out.return_msg, sizeof r.out.return_msg));
  Json doc = Json::Object();
  doc.Set("param", kParamKOVALibrary);
  doc.Set("result", r.err);
  doc.Set("out_flags", r.out.out_flags);
  doc.Set("return_msg", message);
  Json changed = Json::Array();
  for (int i : r.changed_params) changed.Push(i);
  doc.Set("changed", std::move(changed));
  doc.Set("dialog", Json());
  doc.Set("preset", AppliedPreset(session, message));
  Json shot_list = Json::Array();
  for (const std::string& s : shots) shot_list.Push(s);
  doc.Set("shots", std::move(shot_list));
  Json debug_list = Json::Array();
  for (const std::string& d : debug) debug_list.Push(d);
  doc.Set("debug", std::move(debug_list));
  doc.Set("owner", gHostWatch.owned);
  doc.Set("host_disabled", gHostWatch.disabled);
  doc.Set("unplayed", unplayed);
  io.out << doc.Dump(-1) << "\n";
  io.out.flush();
  for (const std::string& leak : leaks) io.err << "kova-host: leak: " << leak << "\n";
  EndRun(host, project, r.err, "the user-changed-parameter command", io.err);
  if (!leaks.empty()) throw HostError(kExitFailure, "the GPU filter left objects behind");
  if (!shot_failures.empty())
    throw HostError(kExitBadInput, "cannot write screenshot '" + shot_failures.front() + "'");
  if (r.out.out_flags & PF_OutFlag_DISPLAY_ERROR_MESSAGE) throw HostError(kExitBadInput, "the effect reports: " + message);
  return 0;
}

}  // namespace kova::host

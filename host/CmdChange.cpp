// kova-host change: a person's gesture on one parameter in the effect's panel
// (a button pressed, a popup item picked), as a host carries it out: the value
// is stored (--value), the user-changed-parameter command goes out for that
// parameter, the values the effect flags come back, a panel update follows when
// the effect asks for one, and the project is saved. A file dialog the effect
// opens is answered with --file (a save answer without an extension gets the
// dialog's default one) or, without --file, cancelled. One JSON line on stdout.
#include <cstring>
#include <optional>
#include <string>

#include "host/CliHost.h"
#include "host/CommandTable.h"
#include "host/HostError.h"
#include "host/Json.h"
#include "host/Project.h"
#include "platform/os/FileDialog.h"

namespace kova::host {
namespace {

// The longest path a dialog's buffer holds, its terminator aside.
constexpr size_t kLongestDialogPath = kFileDialogPathSize - 1;

Json DialogJson(const std::vector<FileDialogShown>& shown) {
  if (shown.empty()) return Json();
  const FileDialogShown& d = shown.front();
  Json j = Json::Object();
  j.Set("kind", d.kind == KOVA_FileDialog_SAVE ? "save" : d.kind == KOVA_FileDialog_OPEN ? "open" : "unknown");
  j.Set("flags", static_cast<unsigned>(d.flags));
  j.Set("default_extension", d.default_extension ? Json(*d.default_extension) : Json());
  Json filters = Json::Array();
  for (const auto& [description, pattern] : d.filters) {
    Json pair = Json::Array();
    pair.Push(description);
    pair.Push(pattern);
    filters.Push(std::move(pair));
  }
  j.Set("filters", std::move(filters));
  return j;
}

// The index of --param: a number, or a parameter's name (any case).
int ParamIndexOf(Session& session, const std::string& text) {
  const int count = session.params().size();
  bool number = !text.empty();
  for (char c : text) number = number && c >= '0' && c <= '9';
  const int index = number ? CommandLine::ToInt("param", text, 1, 100000) : session.params().FindByName(text);
  if (index >= count)
    throw HostError(kExitBadInput, "--param: no parameter " + text + " (the effect declared " +
                                       std::to_string(count - 1) + ")");
  return index;
}

// A failure after the session started: it is finished and reported first.
[[noreturn]] void Stop(CliHost& host, std::ostream& err, const HostError& e) {
  host.session->Finish();
  ReportHost(*host.session, host.verbose, err);
  throw e;
}

}  // namespace

int RunChange(CommandLine& args, CliStreams& io) {
  const auto param = args.Value("param");
  const auto value = args.Value("value");
  const auto file = args.Value("file");
  std::vector<ParamSetting> settings;
  for (const std::string& s : args.Values("set")) settings.push_back(ParamSetting::Parse(s));
  ProjectOption project(args);
  CliHostOptions options = ReadHostOptions(args);
  args.Finish();
  if (!param) throw HostError(kExitBadInput, "--param INDEX (or NAME) is required");
  if (file && (file->empty() || file->size() > kLongestDialogPath || file->find('\0') != std::string::npos))
    throw HostError(kExitBadInput, "--file wants a path of 1 to " + std::to_string(kLongestDialogPath) +
                                       " characters, as a file dialog returns it");

  CliHost host = OpenCliHost(options);
  Session& session = *host.session;
  StartRun(host, project, settings, io.err);
  int index = 0;
  try {
    index = ParamIndexOf(session, *param);
    if (value) {
      ParamSetting setting;
      setting.index = index;
      setting.value = *value;
      setting.option = "--value";
      session.params().Set(setting);
    }
  } catch (const HostError& e) {
    Stop(host, io.err, e);
  }
  session.file_dialogs().SetAnswer(file);
  const CommandResult r = session.UserChangedParam(index);
  const std::vector<FileDialogShown> shown = session.file_dialogs().shown();
  for (const FileDialogShown& d : shown)
    if (d.answer_too_long)
      Stop(host, io.err, HostError(kExitBadInput, "--file with the dialog's extension is longer than " +
                                                      std::to_string(kLongestDialogPath) + " characters"));

  Json doc = Json::Object();
  doc.Set("param", index);
  doc.Set("result", r.err);
  doc.Set("out_flags", r.out.out_flags);
  doc.Set("return_msg", std::string(r.out.return_msg, strnlen(r.out.return_msg, sizeof r.out.return_msg)));
  Json changed = Json::Array();
  for (int i : r.changed_params) changed.Push(i);
  doc.Set("changed", std::move(changed));
  doc.Set("dialog", DialogJson(shown));
  io.out << doc.Dump(-1) << "\n";
  io.out.flush();
  EndRun(host, project, r.err, "the user-changed-parameter command", io.err);
  // A gesture the effect answers with an error message (a file that did not
  // load or export, a link that did not open) did not do what was asked.
  if (r.out.out_flags & PF_OutFlag_DISPLAY_ERROR_MESSAGE)
    throw HostError(kExitBadInput, "the effect reports: " +
                                       std::string(r.out.return_msg, strnlen(r.out.return_msg, sizeof r.out.return_msg)));
  return 0;
}

}  // namespace kova::host

/*
 * Moves an effect instance between a live session and a text file. Saving reads the parameter
 * values, has the effect flatten its sequence data, and writes both as lines; reading parses the
 * whole text into a Project before a session sees any of it. ReopenProject then replays the set-up
 * commands with the stored state in between, in an order that lets later values override earlier
 * ones. ProjectOption ties these together for one run: it reads in its constructor, chooses
 * between reopening and a fresh start, and saves at the end.
 */
#include "host/Project.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>

#include "host/HostError.h"
#include "host/InputFile.h"
#include "host/OutputFile.h"

namespace kova::host {
namespace {

// Version 2 files end with the end line; version 1 files (saved before it) have
// none and are still read, without that check.
constexpr const char* kMagic = "KOVA_HOST_PROJECT 2";
constexpr const char* kMagicWithoutEnd = "KOVA_HOST_PROJECT 1";
constexpr const char* kEnd = "end";
// Far above what a project holds (a few hundred values and a sequence block of a
// few hundred bytes), and small enough to read whole.
constexpr uint64_t kMaxProjectBytes = 1 << 20;
constexpr size_t kMaxProjectLine = 64 * 1024;

// The value of a definition as ParamSetting text; empty for kinds without a value.
std::string ValueText(const PF_ParamDef& def) {
  char text[64];
  switch (def.param_type) {
    // Seventeen significant digits are enough to read back exactly the same double.
    case PF_Param_FLOAT_SLIDER: std::snprintf(text, sizeof text, "%.17g", def.u.fs_d.value); return text;
    case PF_Param_POPUP: return std::to_string(def.u.pd.value);
    case PF_Param_CHECKBOX: return def.u.bd.value ? "1" : "0";
    case PF_Param_COLOR: {
      const PF_Pixel& c = def.u.cd.value;
      // Alpha comes first, and there are no spaces: ReadProjectFile takes the value as a single
      // word.
      std::snprintf(text, sizeof text, "%d,%d,%d,%d", c.alpha, c.red, c.green, c.blue);
      return text;
    }
    default: return {};
  }
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// An odd length is refused before the loop, which keeps text[i + 1] in range. A bad digit ends the
// loop, and the bytes gathered so far are dropped by the failure below.
std::vector<uint8_t> FromHex(const std::string& text, const std::string& path) {
  std::vector<uint8_t> bytes;
  bool ok = text.size() % 2 == 0;
  for (size_t i = 0; ok && i < text.size(); i += 2) {
    const int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
    ok = hi >= 0 && lo >= 0;
    bytes.push_back(uint8_t(hi * 16 + lo));
  }
  if (!ok) InputFileFails(path, "the project", "sequence_data is not hex");
  return bytes;
}

}  // namespace

std::string ToHex(const std::vector<uint8_t>& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    // The high half goes first, matching FromHex: 0xAF becomes "af".
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
  }
  return text;
}

Project SaveProject(Session& session, PF_Err* err) {
  Project project;
  ParamStore& params = session.params();
  // Index 0 is the input layer, which has no value to store.
  for (int i = 1; i < params.size(); ++i) {
    std::string text = ValueText(params.Get(i));
    if (!text.empty()) project.values.push_back(StoredValue{params.disk_id(i), std::move(text)});
  }
  *err = session.SequenceFlatten();
  // Session::Run takes over the handle the effect returned from flattening, so the handle read
  // here holds the flat form.
  if (*err == PF_Err_NONE && session.sequence_data()) {
    project.has_sequence_data = true;
    project.sequence_data = HandleBytes(session.handles(), session.sequence_data());
  }
  return project;
}

PF_Err ReopenProject(Session& session, const Project& project, const std::vector<ParamSetting>& settings) {
  if (PF_Err err = session.GlobalSetup()) return err;
  if (PF_Err err = session.ParamsSetup()) return err;
  ParamStore& params = session.params();
  std::map<A_long, int> index_of;
  // Values are matched by disk id because indexes can shift when the effect's parameter list
  // changes. emplace keeps the first index if two parameters share an id.
  for (int i = 1; i < params.size(); ++i) index_of.emplace(params.disk_id(i), i);
  for (const StoredValue& v : project.values) {
    auto it = index_of.find(v.disk_id);
    if (it == index_of.end())
      throw HostError(kExitBadInput, "the project stores a value for disk id " + std::to_string(v.disk_id) +
                                         ", which the effect does not declare");
    params.Set(ParamSetting{it->second, v.text}, ParamStore::ValueSource::kSavedState);
  }
  PF_Err err = PF_Err_NONE;
  if (project.has_sequence_data) {
    // The session must own the new handle before the re-set-up command runs, since that command
    // passes the session's current handle to the effect.
    PF_Handle h = NewHandleWith(session.handles(), project.sequence_data);
    if (!h) return PF_Err_OUT_OF_MEMORY;
    session.AdoptSequenceData(h);
    err = session.SequenceResetup();
  } else {
    err = session.SequenceSetup();
  }
  if (err) return err;
  // Applied after the stored values, so a setting for the same parameter wins; the panel update
  // then sees the final values.
  for (const ParamSetting& s : settings) params.Set(s);
  return session.UpdateParamsUI();
}

void WriteProjectFile(const std::string& path, const Project& project) {
  std::string text = std::string(kMagic) + "\n";
  text += "sequence_data " + (project.has_sequence_data ? ToHex(project.sequence_data) : std::string("-")) + "\n";
  for (const StoredValue& v : project.values) text += "value " + std::to_string(v.disk_id) + " " + v.text + "\n";
  text += kEnd;
  text += "\n";
  WriteOutputFile(path, "the project", [&](std::FILE* f) -> std::string {
    // An empty string reports success; a short write returns the system's error text instead.
    return std::fwrite(text.data(), 1, text.size(), f) == text.size() ? "" : std::strerror(errno);
  });
}

std::optional<Project> ReadProjectFile(const std::string& path) {
  InputFile in = OpenInputFile(path, "the project", true);
  if (!in.file) return std::nullopt;
  auto bad = [&](const std::string& why) { InputFileFails(path, "the project", why); };
  if (in.size > kMaxProjectBytes) bad("larger than " + std::to_string(kMaxProjectBytes) + " bytes");
  // One byte more than the limit tells a file that grew since it was opened.
  std::string text(size_t(kMaxProjectBytes) + 1, '\0');
  text.resize(std::fread(text.data(), 1, text.size(), in.file.get()));
  if (std::ferror(in.file.get())) bad(std::strerror(errno));
  if (text.size() > kMaxProjectBytes) bad("larger than " + std::to_string(kMaxProjectBytes) + " bytes");
  // Besides catching a cut line, this guarantees that the find in the loop below meets a newline
  // for each line.
  if (text.empty() || text.back() != '\n') bad("it ends in the middle of a line");

  Project project;
  bool magic = false, ended = false, needs_end = true;
  for (size_t at = 0; at < text.size();) {
    const size_t eol = text.find('\n', at);
    std::string line = text.substr(at, eol - at);
    at = eol + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();  // a file whose line ends became CR LF
    if (line.size() > kMaxProjectLine) bad("a line longer than " + std::to_string(kMaxProjectLine) + " bytes");
    if (!magic) {
      // The first line has to be the magic, even ahead of blank lines; those are skipped only
      // afterwards.
      if (line != kMagic && line != kMagicWithoutEnd) bad("not a kova-host project");
      needs_end = line == kMagic;
      magic = true;
      continue;
    }
    if (line.empty()) continue;
    if (ended) bad("a line after the end: '" + line + "'");
    std::istringstream words(line);
    std::string key, rest;
    words >> key;
    // In a version 1 file "end" has no meaning and falls through to the unknown-line failure.
    if (key == kEnd && needs_end) {
      ended = true;
    } else if (key == "sequence_data") {
      std::string hex;
      words >> hex;
      // Only "-" means no data. An empty block is written as no digits at all and comes back as
      // present with zero bytes, so the two cases stay distinct.
      project.has_sequence_data = hex != "-";
      project.sequence_data.clear();
      if (project.has_sequence_data) project.sequence_data = FromHex(hex, path);
    } else if (key == "value") {
      StoredValue v;
      if (!(words >> v.disk_id >> v.text)) bad("bad line '" + line + "'");
      project.values.push_back(std::move(v));
    } else {
      bad("unknown line '" + line + "'");
    }
    // Shared by the three kinds of line: a leftover word, as in "value 3 0.5 7", refuses the file.
    if (words >> rest) bad("bad line '" + line + "'");
  }
  // A file cut short (a save that did not finish) has no end line: nothing of it is used.
  if (needs_end && !ended) bad("it ends early (no \"" + std::string(kEnd) + "\" line)");
  return project;
}

ProjectOption::ProjectOption(CommandLine& args) : path_(args.Value("project")) {
  if (!path_) return;
  stored_ = ReadProjectFile(*path_);
  // The project is saved at the end of the run: that it can be is known before the run.
  CheckOutputFile(*path_, "the project");
}

void ProjectOption::CheckApartFrom(const std::string& option, const std::string& output) const {
  if (path_) CheckDistinctOutputs({{option, output}, {"--project", *path_}});
}

PF_Err ProjectOption::Start(Session& session, const std::vector<ParamSetting>& settings) {
  // The choice was fixed when the constructor read the file; a file that appears later in the run
  // does not change it.
  return stored_ ? ReopenProject(session, *stored_, settings) : session.Start(settings);
}

PF_Err ProjectOption::Save(Session& session) {
  if (!path_) return PF_Err_NONE;
  PF_Err err = PF_Err_NONE;
  const Project project = SaveProject(session, &err);
  // A failed flatten leaves the earlier project file as it was.
  if (!err) WriteProjectFile(*path_, project);
  return err;
}

}  // namespace kova::host

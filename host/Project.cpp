#include "host/Project.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "host/HostError.h"

namespace kova::host {
namespace {

constexpr const char* kMagic = "KOVA_HOST_PROJECT 1";

// The value of a definition as ParamSetting text; empty for kinds without a value.
std::string ValueText(const PF_ParamDef& def) {
  char text[64];
  switch (def.param_type) {
    case PF_Param_FLOAT_SLIDER: std::snprintf(text, sizeof text, "%.17g", def.u.fs_d.value); return text;
    case PF_Param_POPUP: return std::to_string(def.u.pd.value);
    case PF_Param_CHECKBOX: return def.u.bd.value ? "1" : "0";
    case PF_Param_COLOR: {
      const PF_Pixel& c = def.u.cd.value;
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

std::vector<uint8_t> FromHex(const std::string& text, const std::string& path) {
  std::vector<uint8_t> bytes;
  bool ok = text.size() % 2 == 0;
  for (size_t i = 0; ok && i < text.size(); i += 2) {
    const int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
    ok = hi >= 0 && lo >= 0;
    bytes.push_back(uint8_t(hi * 16 + lo));
  }
  if (!ok) throw HostError(kExitBadInput, path + ": sequence_data is not hex");
  return bytes;
}

}  // namespace

std::string ToHex(const std::vector<uint8_t>& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
  }
  return text;
}

Project SaveProject(Session& session, PF_Err* err) {
  Project project;
  ParamStore& params = session.params();
  for (int i = 1; i < params.size(); ++i) {
    std::string text = ValueText(params.Get(i));
    if (!text.empty()) project.values.push_back(StoredValue{params.disk_id(i), std::move(text)});
  }
  *err = session.SequenceFlatten();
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
  for (int i = 1; i < params.size(); ++i) index_of.emplace(params.disk_id(i), i);
  for (const StoredValue& v : project.values) {
    auto it = index_of.find(v.disk_id);
    if (it == index_of.end())
      throw HostError(kExitBadInput, "the project stores a value for disk id " + std::to_string(v.disk_id) +
                                         ", which the effect does not declare");
    params.Set(ParamSetting{it->second, v.text});
  }
  PF_Err err = PF_Err_NONE;
  if (project.has_sequence_data) {
    PF_Handle h = NewHandleWith(session.handles(), project.sequence_data);
    if (!h) return PF_Err_OUT_OF_MEMORY;
    session.AdoptSequenceData(h);
    err = session.SequenceResetup();
  } else {
    err = session.SequenceSetup();
  }
  if (err) return err;
  for (const ParamSetting& s : settings) params.Set(s);
  return session.UpdateParamsUI();
}

void WriteProjectFile(const std::string& path, const Project& project) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) throw HostError(kExitFailure, "cannot write the project " + path);
  f << kMagic << "\n";
  f << "sequence_data " << (project.has_sequence_data ? ToHex(project.sequence_data) : "-") << "\n";
  for (const StoredValue& v : project.values) f << "value " << v.disk_id << " " << v.text << "\n";
  if (!f.flush()) throw HostError(kExitFailure, "cannot write the project " + path);
}

Project ReadProjectFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) throw HostError(kExitBadInput, "cannot read the project " + path);
  std::string line;
  if (!std::getline(f, line) || line != kMagic) throw HostError(kExitBadInput, path + " is not a kova-host project");
  Project project;
  while (std::getline(f, line)) {
    if (line.empty()) continue;
    std::istringstream words(line);
    std::string key;
    words >> key;
    if (key == "sequence_data") {
      std::string hex;
      words >> hex;
      project.has_sequence_data = hex != "-";
      if (project.has_sequence_data) project.sequence_data = FromHex(hex, path);
    } else if (key == "value") {
      StoredValue v;
      if (!(words >> v.disk_id >> v.text)) throw HostError(kExitBadInput, path + ": bad line '" + line + "'");
      project.values.push_back(std::move(v));
    } else {
      throw HostError(kExitBadInput, path + ": unknown line '" + line + "'");
    }
  }
  return project;
}

ProjectOption::ProjectOption(CommandLine& args) : path_(args.Value("project")) {
  if (path_ && std::ifstream(*path_).good()) stored_ = ReadProjectFile(*path_);
}

PF_Err ProjectOption::Start(Session& session, const std::vector<ParamSetting>& settings) {
  return stored_ ? ReopenProject(session, *stored_, settings) : session.Start(settings);
}

PF_Err ProjectOption::Save(Session& session) {
  if (!path_) return PF_Err_NONE;
  PF_Err err = PF_Err_NONE;
  const Project project = SaveProject(session, &err);
  if (!err) WriteProjectFile(*path_, project);
  return err;
}

}  // namespace kova::host

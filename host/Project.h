// A saved project of one effect instance, as a host stores it: every parameter
// value under its disk id, and the flat sequence data. Saving flattens the live
// sequence data first; reopening re-sets it up from the stored bytes.
//
// File form (text, one item a line):
//   KOVA_HOST_PROJECT 2
//   sequence_data HEX            (lowercase hex; "-" when the instance had none)
//   value DISK_ID TEXT           (one per slider, popup, checkbox and colour)
//   end
// A file is read whole or refused: every line must parse and the end line
// must be there (a file cut short has none). Files of version 1, saved before
// the end line, have none and are read without that check. Files are at most 1 MiB, lines at
// most 64 KiB.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/CommandLine.h"
#include "host/ParamStore.h"
#include "host/Session.h"

namespace kova::host {

struct StoredValue {
  A_long disk_id = 0;
  std::string text;  // as ParamSetting takes it
};

struct Project {
  bool has_sequence_data = false;
  std::vector<uint8_t> sequence_data;
  std::vector<StoredValue> values;
};

std::string ToHex(const std::vector<uint8_t>& bytes);

// Flattens the live sequence data (the sequence flatten command) and takes the
// parameter values. *err receives the flatten result; on failure the project
// holds no sequence data.
Project SaveProject(Session& session, PF_Err* err);

// Global set-up, parameter set-up, the stored values, the stored sequence data
// in a new handle with sequence re-set-up (set-up when there is none), then
// `settings` and a panel update. Stops at the first failing command and returns
// its result. Stored values of unknown disk ids throw HostError (bad input).
PF_Err ReopenProject(Session& session, const Project& project, const std::vector<ParamSetting>& settings);

// Written whole or not at all (host/OutputFile.h); throws HostError (bad input).
void WriteProjectFile(const std::string& path, const Project& project);
// Nothing when there is no such file; throws HostError (bad input) when the file
// cannot be read (a folder, a device, no permission, a loop of links) or does
// not parse completely.
std::optional<Project> ReadProjectFile(const std::string& path);

// The --project FILE option of a subcommand: the instance is reopened from FILE
// when it exists (else started fresh) and saved back into it at the end.
class ProjectOption {
 public:
  // Takes --project; reads FILE and checks that it can be written (throws HostError).
  explicit ProjectOption(CommandLine& args);
  // ReopenProject from FILE, else Session::Start.
  PF_Err Start(Session& session, const std::vector<ParamSetting>& settings);
  // Saves into FILE (nothing without --project) and returns the flatten result;
  // the file is written only when flattening succeeded. Throws HostError when
  // the file cannot be written.
  PF_Err Save(Session& session);
  // Throws HostError (bad input) when `output`, named by `option`, is the project file.
  void CheckApartFrom(const std::string& option, const std::string& output) const;

 private:
  std::optional<std::string> path_;
  std::optional<Project> stored_;
};

}  // namespace kova::host

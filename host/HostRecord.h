// What the effect told the host through its callbacks and suites, and what each
// command did, kept for tests and reports.
#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "host/SuiteBroker.h"
#include "platform/ae/EffectAPI.h"

namespace kova::host {

struct CommandRecord {
  int32_t cmd = 0;
  PF_Err result = 0;
  std::vector<SuiteCount> unbalanced;  // suites out of balance when the command returned
  std::vector<int> changed_params;     // values the effect flagged as changed
  int param_index = -1;                // the user-changed-parameter command's parameter,
  PF_ParamDef param_sent{};            // and that parameter as the effect got it
};

struct IteratePass {
  int rows = 0;       // rows of the area
  int rows_done = 0;  // rows that ran to the end
  int threads = 0;
  PF_Err result = 0;
  int columns = 0;  // columns of the area
};

class HostRecord {
 public:
  // Pixel Format suite: the supported formats, in the order they were added.
  void ClearPixelFormats();
  void AddPixelFormat(uint32_t tag);
  std::vector<uint32_t> pixel_formats() const;

  // The version of "PF Utility Suite" through which the effect asked for checked-out
  // frames in the render format (0: never).
  void SetUtilitySuiteVersion(int version);
  int utility_suite_version() const;

  // Plug-in manager registrations ("AEGP Utility Suite").
  void AddAegpRegistration(const std::string& name);
  std::vector<std::string> aegp_registrations() const;

  void AddCommand(CommandRecord record);
  std::vector<CommandRecord> commands() const;
  // True when every command so far left every suite balanced.
  bool AllCommandsBalanced() const;

  void AddIteratePass(const IteratePass& pass);
  std::vector<IteratePass> iterate_passes() const;

 private:
  mutable std::mutex mutex_;
  std::vector<uint32_t> pixel_formats_;
  int utility_suite_version_ = 0;
  std::vector<std::string> aegp_registrations_;
  std::vector<CommandRecord> commands_;
  std::vector<IteratePass> iterate_passes_;
};

}  // namespace kova::host

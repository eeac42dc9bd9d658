// Shared pieces of the integration tests: the built module, a fresh temporary
// folder, and kova-host run as a child process.
#pragma once
#include <string>
#include <vector>

#include "host/ModuleLoader.h"
#include "host/Session.h"

namespace kova::host::test {

inline Module& BuiltModule() {
  static Module module(KOVA_MODULE_PATH);
  return module;
}

// A new empty folder under the system's temporary folder, removed with its files
// when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

struct ExeResult {
  int status = -1;
  std::string out;  // bytes as written
  std::string err;
};
// Runs KOVA_HOST_EXE with these arguments; `env` entries ("NAME=VALUE") are added
// to the environment. A `file_size_limit` of 0 or more caps the size of every
// file the child writes (RLIMIT_FSIZE, with SIGXFSZ ignored so that a write
// beyond it fails with EFBIG instead of ending the process). A `guard_seconds`
// above 0 ends a child that runs longer (status -1): a guard against a hang,
// not a measure of speed.
ExeResult RunHostExe(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                     long file_size_limit = -1, unsigned guard_seconds = 0);

std::string ReadFile(const std::string& path);

// One `render --host premiere` run with TEMP = `folder` writing folder/out.png:
// its exit, the PNG's bytes and the filter's two logs, which are then removed
// (as the PNG is before the run) so that each run reads only its own.
struct PremiereFilterRun {
  int status = -1;
  std::string err;
  std::string picture;
  std::string filterLog, backendLog;
};
PremiereFilterRun RunPremiereFilter(const std::string& folder, const std::vector<std::string>& args);

// Every optional stage off, as "INDEX=VALUE" settings to be stored as saved state
// (some off positions lie outside a slider's range): the settings that give the
// neutral render context of tests/support/NeutralRenderContext.h.
std::vector<std::string> NeutralSettings();

// Starts a session as a host opens a saved project: global, parameter and
// sequence set-up, the settings ("INDEX=VALUE") stored as saved state, then a
// panel update. Failures are reported as test failures.
void StartWithSavedSettings(Session& session, const std::vector<std::string>& settings);

}  // namespace kova::host::test

// The options every subcommand shares, and the module and session they make:
//   --module PATH                the module (default: libkova.so beside kova-host)
//   --host ae|premiere           the host personality (default ae)
//   --threads N                  threads of the iterate suites (default: every core)
//   --gpu opencl|cuda|d3d12|metal|off  the GPU device at index 0 (default off)
//   --without NAME[@VERSION]...  switch a suite off (every version without @VERSION)
//   --verbose                    suite balance, handles and worlds on stderr at the end
#pragma once
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "host/CommandLine.h"
#include "host/ModuleLoader.h"
#include "host/Project.h"
#include "host/Session.h"

namespace kova::host {

inline constexpr const char* kCommonUsage =
    "[--module PATH] [--host ae|premiere] [--threads N] [--gpu opencl|cuda|d3d12|metal|off] "
    "[--without NAME[@VERSION]]... [--verbose]";

struct CliHostOptions {
  std::string module_path;
  HostOptions host;
  std::vector<std::pair<std::string, int32_t>> without;  // name, version (SuiteBroker::kAllVersions)
  bool verbose = false;
};

struct CliHost {
  std::unique_ptr<Module> module;
  std::unique_ptr<Session> session;
  bool verbose = false;
};

// Takes the shared options from the command line (throws HostError on bad values).
CliHostOptions ReadHostOptions(CommandLine& args);
// Loads the module and makes the session (throws HostError).
CliHost OpenCliHost(const CliHostOptions& options);

// Problems the session saw: unbalanced suites, leaked or misused handles, leaked
// worlds and GPU worlds, parameters and layers still checked out, and the GPU
// device objects the effect left behind. Empty when everything is back.
std::vector<std::string> HostProblems(Session& session);
// The problems always, each on a line of its own; the full suite table, handle
// and world counts when verbose.
void ReportHost(Session& session, bool verbose, std::ostream& err);

// The start and end of a subcommand that runs the effect with --project: the
// instance is started (or reopened) through `project`; when that fails the
// session is finished and reported, and HostError (failure) is thrown.
void StartRun(CliHost& host, ProjectOption& project, const std::vector<ParamSetting>& settings, std::ostream& err);
// `result` is what the run's commands returned, `what` names them in the
// message. The project is saved when they succeeded; the session is finished
// and reported; then a project that could not be written throws HostError (bad
// input), a failed command or flatten HostError (failure).
void EndRun(CliHost& host, ProjectOption& project, PF_Err result, const std::string& what, std::ostream& err);

}  // namespace kova::host

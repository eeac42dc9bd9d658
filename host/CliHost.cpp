/*
 * Turns the shared command-line options into a loaded module and a session, and brackets a run of
 * the effect with its start and end. ReadHostOptions fills the options that OpenCliHost consumes,
 * and the resulting CliHost is passed to StartRun and later EndRun. Both work on the one session
 * and call Finish before ReportHost, so the counts that HostProblems gathers are the ones left
 * once the session is over.
 */
#include "host/CliHost.h"

#include <exception>

#include "host/HostError.h"

namespace kova::host {

CliHostOptions ReadHostOptions(CommandLine& args) {
  CliHostOptions o;
  o.module_path = args.Value("module").value_or(DefaultModulePath());
  if (auto host = args.Value("host")) o.host.personality = ParsePersonality(*host);
  if (auto threads = args.Value("threads")) o.host.threads = CommandLine::ToInt("threads", *threads, 1, 1024);
  if (auto gpu = args.Value("gpu")) o.host.gpu = ParseGpuChoice(*gpu);
  for (const std::string& w : args.Values("without")) {
    // The last '@' splits the name from the version, so "A@B@2" switches off version 2 of "A@B". A
    // name without '@' is stored with kAllVersions.
    auto at = w.rfind('@');
    if (at == std::string::npos) {
      o.without.emplace_back(w, SuiteBroker::kAllVersions);
    } else {
      o.without.emplace_back(w.substr(0, at), CommandLine::ToInt("without", w.substr(at + 1), 0, 1 << 20));
    }
  }
  o.verbose = args.Flag("verbose");
  return o;
}

CliHost OpenCliHost(const CliHostOptions& options) {
  CliHost h;
  h.module = std::make_unique<Module>(options.module_path);
  // The session is built on *h.module. The unique_ptr keeps that module at one address when h is
  // handed to the caller, and CliHost declares module before session, so the session is destroyed
  // first.
  h.session = std::make_unique<Session>(*h.module, options.host);
  // Suites are switched off here, before the caller sends the effect its first command through
  // this session.
  for (const auto& w : options.without) h.session->suites().Disable(w.first, w.second);
  h.verbose = options.verbose;
  return h;
}

std::vector<std::string> HostProblems(Session& session) {
  std::vector<std::string> p;
  for (const SuiteCount& c : session.suites().Unbalanced())
    p.push_back("suite \"" + c.name + "\" " + std::to_string(c.version) + " acquired " + std::to_string(c.acquires) +
                " times, released " + std::to_string(c.releases) + " times");
  const HandleStats h = session.handles().stats();
  if (h.live > 0) p.push_back(std::to_string(h.live) + " handle(s) leaked (" + std::to_string(h.live_bytes) + " bytes)");
  for (const std::string& m : session.handles().misuses()) p.push_back(m);
  if (session.worlds().live() > 0) p.push_back(std::to_string(session.worlds().live()) + " world(s) leaked");
  if (session.params().outstanding() != 0)
    p.push_back(std::to_string(session.params().outstanding()) + " parameter checkout(s) not checked in");
  if (session.smart_frames().outstanding() != 0)
    p.push_back(std::to_string(session.smart_frames().outstanding()) + " layer pixel checkout(s) not checked in");
  if (session.pre_render_data_never_freed() != 0)
    p.push_back(std::to_string(session.pre_render_data_never_freed()) + " pre-render data block(s) never freed");
  if (session.layer_audio().outstanding() != 0)
    p.push_back(std::to_string(session.layer_audio().outstanding()) + " layer audio checkout(s) not checked in");
  if (HostGpuDevice* gpu = session.gpu_device())
    for (std::string& l : gpu->Leaks()) p.push_back(std::move(l));
  for (std::string& b : session.gpu_breaches()) p.push_back(std::move(b));
  return p;
}

void ReportHost(Session& session, bool verbose, std::ostream& err) {
  if (verbose) {
    err << "suites (acquired / released / missed):\n";
    for (const SuiteCount& c : session.suites().Counts())
      err << "  " << c.name << " " << c.version << ": " << c.acquires << " / " << c.releases << " / " << c.misses
          << (c.balance() ? "  UNBALANCED" : "") << "\n";
    const HandleStats h = session.handles().stats();
    err << "handles: " << h.allocations << " made, " << h.disposals << " disposed, " << h.live << " live ("
        << h.live_bytes << " bytes)\n";
    err << "worlds live: " << session.worlds().live() << "\n";
    if (HostGpuDevice* gpu = session.gpu_device()) err << "GPU worlds live: " << gpu->live_worlds() << "\n";
  }
  for (const std::string& p : HostProblems(session)) err << "kova-host: " << p << "\n";
}

void StartRun(CliHost& host, ProjectOption& project, const std::vector<ParamSetting>& settings, std::ostream& err) {
  Session& session = *host.session;
  // Any nonzero error takes this branch. The throw keeps the caller from reaching EndRun, so the
  // session has to be finished and reported here.
  if (PF_Err e = project.Start(session, settings)) {
    session.Finish();
    ReportHost(session, host.verbose, err);
    throw HostError(kExitFailure, "setting up the effect failed with error " + std::to_string(e));
  }
}

void EndRun(CliHost& host, ProjectOption& project, PF_Err result, const std::string& what, std::ostream& err) {
  Session& session = *host.session;
  PF_Err save_err = PF_Err_NONE;
  std::exception_ptr save_failure;  // a project that cannot be written; the session still finishes
  try {
    // Saving has the effect flatten its sequence, so it must come before Finish. After a failed
    // run it is skipped, which leaves save_err at PF_Err_NONE and the project unwritten.
    if (!result) save_err = project.Save(session);
  } catch (const HostError&) {
    save_failure = std::current_exception();
  }
  session.Finish();
  ReportHost(session, host.verbose, err);
  // At most one of these three throws applies, because a save is tried only when result is zero.
  // With result 4, for example, both save variables stay empty and the message ends in "returned
  // 4".
  if (save_failure) std::rethrow_exception(save_failure);
  if (result) throw HostError(kExitFailure, what + " returned " + std::to_string(result));
  if (save_err) throw HostError(kExitFailure, "saving the project: sequence flatten returned " + std::to_string(save_err));
}

}  // namespace kova::host

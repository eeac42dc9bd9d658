// kova-host sequence: the sequence-data life cycle of one instance, as JSON.
// Set-up, two panel updates, a save (flatten), then a fresh instance with the
// declared defaults reopened from the flattened bytes (re-set-up):
//   {"setup": HEX, "pushes_first": N, "pushes_second": N, "flattened": HEX,
//    "resetup": HEX, "gpu_name": TEXT}
// HEX is the block's bytes in lowercase hex; N the definitions each panel
// update pushed to the host; TEXT the name the effect gave "Detected GPU".
#include <cstring>

#include "host/CliHost.h"
#include "host/CommandTable.h"
#include "host/HostError.h"
#include "host/Json.h"
#include "host/Project.h"
#include "shell/ParamIndex.h"

namespace kova::host {
namespace {

void Check(PF_Err err, const char* step) {
  if (err) throw HostError(kExitFailure, std::string(step) + " failed with error " + std::to_string(err));
}

// The definitions one panel update pushed.
int PanelUpdatePushes(Session& session) {
  const size_t before = session.params().ui_updates().size();
  Check(session.UpdateParamsUI(), "the panel update");
  return int(session.params().ui_updates().size() - before);
}

}  // namespace

int RunSequence(CommandLine& args, CliStreams& io) {
  CliHostOptions options = ReadHostOptions(args);
  args.Finish();
  Json doc = Json::Object();
  Project saved;
  std::string gpu_name;
  {
    CliHost host = OpenCliHost(options);
    Session& session = *host.session;
    Check(session.GlobalSetup(), "global set-up");
    Check(session.ParamsSetup(), "parameter set-up");
    Check(session.SequenceSetup(), "sequence set-up");
    doc.Set("setup", ToHex(HandleBytes(session.handles(), session.sequence_data())));
    doc.Set("pushes_first", PanelUpdatePushes(session));
    doc.Set("pushes_second", PanelUpdatePushes(session));
    const PF_ParamDef detected = session.params().Get(kParamDetectedGPU);
    gpu_name.assign(detected.name, strnlen(detected.name, sizeof detected.name));
    PF_Err err = PF_Err_NONE;
    saved = SaveProject(session, &err);
    Check(err, "sequence flatten");
    doc.Set("flattened", ToHex(saved.sequence_data));
    session.Finish();
    ReportHost(session, host.verbose, io.err);
  }
  {
    CliHost host = OpenCliHost(options);
    Session& session = *host.session;
    Check(session.GlobalSetup(), "global set-up");
    Check(session.ParamsSetup(), "parameter set-up");
    PF_Handle stored = NewHandleWith(session.handles(), saved.sequence_data);
    if (!stored) throw HostError(kExitFailure, "no handle for the stored sequence data");
    session.AdoptSequenceData(stored);
    Check(session.SequenceResetup(), "sequence re-set-up");
    doc.Set("resetup", ToHex(HandleBytes(session.handles(), session.sequence_data())));
    session.Finish();
    ReportHost(session, host.verbose, io.err);
  }
  doc.Set("gpu_name", gpu_name);
  io.out << doc.Dump(-1) << "\n";
  return 0;
}

}  // namespace kova::host

// kova-host about: the about command's message, written raw.
#include "host/CliHost.h"
#include "host/CommandTable.h"
#include "host/HostError.h"

namespace kova::host {

// Runs global set-up, asks for the message and finishes the session before it looks at the
// command's error. The message reaches io.out only on success, with no newline added, while the
// host's report goes to io.err.
int RunAbout(CommandLine& args, CliStreams& io) {
  CliHostOptions options = ReadHostOptions(args);
  args.Finish();
  CliHost host = OpenCliHost(options);
  Session& session = *host.session;
  PF_Err err = session.GlobalSetup();
  if (err) throw HostError(kExitFailure, "global set-up returned " + std::to_string(err));
  const std::string msg = session.About(&err);
  session.Finish();
  ReportHost(session, host.verbose, io.err);
  if (err) throw HostError(kExitFailure, "the about command returned " + std::to_string(err));
  io.out.write(msg.data(), std::streamsize(msg.size()));
  return 0;
}

}  // namespace kova::host

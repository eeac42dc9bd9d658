/*
 * Picks the subcommand named by the first argument, runs it with the remaining ones and turns the
 * outcome into an exit status. Help that was asked for goes to io.out with status 0; help shown
 * because of a missing or unknown subcommand goes to io.err with kExitBadInput.
 */
#include <exception>

#include "host/CliHost.h"
#include "host/CommandTable.h"
#include "host/HostError.h"

namespace kova::host {
namespace {

void PrintHelp(std::ostream& os) {
  os << "usage: kova-host SUBCOMMAND [OPTIONS]\n\nsubcommands:\n";
  for (const Subcommand& s : Subcommands()) os << "  " << s.name << " " << s.usage << "\n      " << s.summary << "\n";
  os << "\nevery subcommand also takes " << kCommonUsage << "\n";
}

}  // namespace

int RunCli(const std::vector<std::string>& args, CliStreams& io) {
  if (args.empty()) {
    PrintHelp(io.err);
    return kExitBadInput;
  }
  if (args[0] == "help" || args[0] == "--help" || args[0] == "-h") {
    PrintHelp(io.out);
    return 0;
  }
  const Subcommand* sub = FindSubcommand(args[0]);
  if (!sub) {
    io.err << "kova-host: unknown subcommand '" << args[0] << "'\n";
    PrintHelp(io.err);
    return kExitBadInput;
  }
  CommandLine cl(std::vector<std::string>(args.begin() + 1, args.end()));
  if (cl.Flag("help")) {
    io.out << "usage: kova-host " << sub->name << " " << sub->usage << "\n       " << kCommonUsage << "\n";
    return 0;
  }
  // HostError derives from std::exception, so its handler must come first; otherwise its own
  // status would be lost and kExitFailure returned.
  try {
    return sub->run(cl, io);
  } catch (const HostError& e) {
    io.err << "kova-host " << sub->name << ": " << e.what() << "\n";
    return e.status();
  } catch (const std::exception& e) {
    io.err << "kova-host " << sub->name << ": " << e.what() << "\n";
    return kExitFailure;
  }
}

}  // namespace kova::host

// kova-host's subcommands. Each lives in its own file (host/Cmd<Name>.cpp) with a
// run function; host/CommandTable.cpp lists them. To add one: write the file,
// declare its run function and add its line in CommandTable.cpp.
#pragma once
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/CommandLine.h"

namespace kova::host {

struct CliStreams {
  std::ostream& out;
  std::ostream& err;
};

struct Subcommand {
  const char* name;
  const char* usage;    // options after the name
  const char* summary;  // one line
  // Returns the exit status; may throw HostError (its status) or other exceptions (1).
  int (*run)(CommandLine& args, CliStreams& io);
};

std::span<const Subcommand> Subcommands();
const Subcommand* FindSubcommand(std::string_view name);

// The whole command line after the program name; returns the exit status.
int RunCli(const std::vector<std::string>& args, CliStreams& io);

}  // namespace kova::host

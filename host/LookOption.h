// --look N (render, audio): built-in look N picked as a person picks it in the
// effect's "Preset" popup: N is stored in that parameter, then the host sends
// the user-changed-parameter command for it. Repeatable; applied in order after
// the --set values.
#pragma once
#include <ostream>
#include <vector>

#include "host/CliHost.h"
#include "host/CommandLine.h"

namespace kova::host {

// The --look values, in order; a value that is not a whole number throws
// HostError (bad input).
std::vector<int> ReadLookOption(CommandLine& args);

// Picks each look on the started instance. The effect's message goes to `err`
// on a line of its own. A look outside the popup's items throws HostError (bad
// input), a failing command HostError (failure); either way the session is
// finished and reported first.
void PickLooks(CliHost& host, const std::vector<int>& looks, std::ostream& err);

}  // namespace kova::host

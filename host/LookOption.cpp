/*
 * Feeds built-in looks into a session that is already running: the texts become integers first,
 * and later each number is checked against the popup, stored as a parameter value and announced to
 * the effect. Parsing accepts the whole int range because the item count is known only from the
 * session, so looks ahead of a bad one have already been applied.
 */
#include "host/LookOption.h"

#include <climits>
#include <cstring>

#include "host/HostError.h"
#include "shell/ParamIndex.h"

namespace kova::host {
namespace {

[[noreturn]] void Stop(CliHost& host, std::ostream& err, const HostError& e) {
  host.session->Finish();
  ReportHost(*host.session, host.verbose, err);
  throw e;
}

}  // namespace

std::vector<int> ReadLookOption(CommandLine& args) {
  std::vector<int> looks;
  for (const std::string& text : args.Values("look"))
    looks.push_back(CommandLine::ToInt("look", text, INT_MIN, INT_MAX));
  return looks;
}

void PickLooks(CliHost& host, const std::vector<int>& looks, std::ostream& err) {
  Session& session = *host.session;
  for (int look : looks) {
    // Fetched anew for each look, so the check sees what the previous command left.
    const PF_ParamDef preset = session.params().Get(kParamPreset);
    // A parameter of another type counts as having no items, which refuses every look.
    const int items = preset.param_type == PF_Param_POPUP ? preset.u.pd.num_choices : 0;
    if (look < 1 || look > items)
      Stop(host, err, HostError(kExitBadInput, "--look wants an item of the Preset popup, 1 to " +
                                                   std::to_string(items) + ", not " + std::to_string(look)));
    ParamSetting setting;
    setting.index = kParamPreset;
    setting.value = std::to_string(look);
    session.params().Set(setting);
    const CommandResult r = session.UserChangedParam(kParamPreset);
    // The effect may fill the array without a terminator.
    const size_t length = strnlen(r.out.return_msg, sizeof r.out.return_msg);
    if (length > 0) err << std::string(r.out.return_msg, length) << "\n";
    if (r.err)
      Stop(host, err, HostError(kExitFailure, "the user-changed-parameter command for look " + std::to_string(look) +
                                                  " returned " + std::to_string(r.err)));
  }
}

}  // namespace kova::host

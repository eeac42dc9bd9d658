/*
 * Fills the host's return message with two stored texts and the version number; the carriage
 * return starts the second line.
 */
#include "platform/ae/SuiteHandler.h"
#include "shell/EffectIdentity.h"
#include "shell/Handlers.h"
#include "shell/ParamText.h"

namespace kova {

PF_Err About(PF_InData* in_data, PF_OutData* out_data) {
  // Both records are dereferenced below, so null is rejected first.
  if (!in_data || !out_data) return PF_Err_INTERNAL_STRUCT_DAMAGED;
  SuiteHandler suites(in_data->pica_basicP);
  const auto* ansi = suites.Require<PF_ANSISuite1>(kPFANSISuite, kPFANSISuiteVersion1);
  ansi->sprintf(out_data->return_msg, "%s v%d.%d\r%s", GetParamText(1), int(kEffectMajorVersion),
                int(kEffectMinorVersion), GetParamText(2));
  return PF_Err_NONE;
}

}  // namespace kova

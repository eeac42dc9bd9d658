// "PF Utility Suite" 9 and 4, and "AEGP Utility Suite" 7.
#include "host/CurrentCall.h"
#include "host/HostSuites.h"
#include "host/Session.h"

namespace kova::host {
namespace {

// The call itself does not say which suite version it came through, so the number is fixed by the
// template argument and each table gets its own instance.
template <int Version>
PF_Err WantsMatchingFormat(PF_ProgPtr effect_ref) {
  Session* s = SessionFor(effect_ref);
  if (!s) return PF_Err_BAD_CALLBACK_PARAM;
  s->record().SetUtilitySuiteVersion(Version);
  return PF_Err_NONE;
}

// There is no effect reference here, so the current session is used.
PF_Err RegisterWithAegp(void*, const char* name, AEGP_PluginID* id) {
  Session* s = CurrentSession();
  if (!s || !name) return PF_Err_BAD_CALLBACK_PARAM;
  s->record().AddAegpRegistration(name);
  // The id is the size of the registration list after the add, so a first registration gets 1
  // rather than 0. A caller may pass null if it does not want the id.
  if (id) *id = AEGP_PluginID(s->record().aegp_registrations().size());
  return PF_Err_NONE;
}

const PF_UtilitySuite kUtility9{WantsMatchingFormat<9>};
const PF_UtilitySuite kUtility4{WantsMatchingFormat<4>};
const AEGP_UtilitySuite7 kAegpUtility{RegisterWithAegp};

}  // namespace

const PF_UtilitySuite* UtilitySuite9() { return &kUtility9; }
const PF_UtilitySuite* UtilitySuite4() { return &kUtility4; }
const AEGP_UtilitySuite7* AegpUtilitySuite7() { return &kAegpUtility; }

}  // namespace kova::host

/*
 * Passes a parameter's UI update to the params of the session behind effect_ref and returns their
 * result; an unknown session or a null definition is refused first.
 */
#include "host/CurrentCall.h"
#include "host/HostSuites.h"
#include "host/Session.h"

namespace kova::host {
namespace {

PF_Err UpdateParamUI(PF_ProgPtr effect_ref, PF_ParamIndex index, const PF_ParamDef* def) {
  Session* s = SessionFor(effect_ref);
  if (!s || !def) return PF_Err_BAD_CALLBACK_PARAM;
  return s->params().UpdateUI(index, *def);
}

const PF_ParamUtilsSuite2 kParamUtils{UpdateParamUI};

}  // namespace

const PF_ParamUtilsSuite2* ParamUtilsSuite2() { return &kParamUtils; }

}  // namespace kova::host

/*
 * Answers the global set-up command with the effect's version and the capability flags for the
 * running host. Premiere is then told which pixel formats the effect takes, while After Effects
 * gets the effect registered by name through its AEGP utility suite. The Premiere branch returns
 * early, so the two never mix.
 */
#include "platform/ae/SuiteHandler.h"
#include "shell/EffectIdentity.h"
#include "shell/Handlers.h"

namespace kova {
namespace {

constexpr uint32_t kPremiereFormats[] = {kFmtBGRA8, kFmtBGRA16, kFmtBGRA32, kFmtBGRA32Linear, kFmtVUYA8, kFmtVUYA32};

void DeclarePremiereFormats(PF_InData* in_data) {
  {
    ScopedSuite<PF_PixelFormatSuite1> pfs(in_data->pica_basicP, kPFPixelFormatSuite, kPFPixelFormatSuiteVersion1);
    if (pfs) {
      // Clearing first leaves just the formats added below, whatever was listed before.
      pfs->ClearSupportedPixelFormats(in_data->effect_ref);
      for (uint32_t fmt : kPremiereFormats) pfs->AddSupportedPixelFormat(in_data->effect_ref, fmt);
    }
  }
  // Version 9 is tried first and version 4 only when it is unavailable; both make the same
  // request, so one is enough.
  ScopedSuite<PF_UtilitySuite> util9(in_data->pica_basicP, kPFUtilitySuite, kPFUtilitySuiteVersion9);
  if (util9) {
    util9->EffectWantsCheckedOutFramesToMatchRenderPixelFormat(in_data->effect_ref);
    return;
  }
  ScopedSuite<PF_UtilitySuite> util4(in_data->pica_basicP, kPFUtilitySuite, kPFUtilitySuiteVersion4);
  if (util4) util4->EffectWantsCheckedOutFramesToMatchRenderPixelFormat(in_data->effect_ref);
}

}  // namespace

PF_Err GlobalSetup(PF_InData* in_data, PF_OutData* out_data) {
  if (!in_data || !out_data) return PF_Err_INTERNAL_STRUCT_DAMAGED;
  out_data->my_version = kEffectVersion;
  if (IsPremiere(in_data)) {
    out_data->out_flags = kPremiereOutFlags;
    out_data->out_flags2 = kPremiereOutFlags2;
    // The suites are reached through pica_basicP; without it the formats go undeclared and set-up
    // still succeeds.
    if (in_data->pica_basicP) DeclarePremiereFormats(in_data);
    return PF_Err_NONE;
  }
  out_data->out_flags = kAEOutFlags;
  out_data->out_flags2 = kAEOutFlags2;
  SuiteHandler suites(in_data->pica_basicP);
  const auto* aegp = suites.Require<AEGP_UtilitySuite7>(kAEGPUtilitySuite, kAEGPUtilitySuiteVersion7);
  AEGP_PluginID id = 0;
  aegp->AEGP_RegisterWithAEGP(nullptr, kEffectName, &id);
  return PF_Err_NONE;
}

}  // namespace kova

/*
 * Reacts to a change of one parameter: the index in the host's extra record selects a handler,
 * which works on a Command bundling the host records, the ANSI suite and the replaceable services.
 * Handlers that change parameter values apply them to the array the host passed in, then request a
 * new render and a panel update. Outcomes reach the user as text in the output record's message,
 * with an error flag where needed, and not through the returned code.
 */
#include "shell/UserChangedParam.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/ae/SuiteHandler.h"
#include "platform/winui/WinUser.h"
#include "presets/ApplyBuiltinPreset.h"
#include "presets/PresetFile.h"
#include "presets/PresetFileDialogs.h"
#include "presets/PresetNameList.h"
#include "shell/Handlers.h"
#include "shell/LinkAddresses.h"
#include "shell/ParamTable.h"

namespace kova {
namespace {

// Both are needed after a preset: the new values change the picture, and the panel update greys
// out controls according to switches the preset may have flipped.
constexpr A_long kRerenderAndUpdate = PF_OutFlag_FORCE_RERENDER | PF_OutFlag_SEND_UPDATE_PARAMS_UI;

// One command's context: the records, the ANSI suite and the services.
struct Command {
  PF_InData* in;
  PF_OutData* out;
  PF_ParamDef** params;
  const PF_ANSISuite1* ansi;
  // Held by reference, so the services must outlive the Command.
  const UserChangedServices& services;

  PF_ParamDef* Param(int index) const { return params ? params[index] : nullptr; }

  // The message through the ANSI suite, as an argument (never as the format),
  // cut to what the 256-byte buffer holds.
  void Say(const char* text) const {
    char bounded[sizeof out->return_msg];
    const size_t n = std::min(std::strlen(text), sizeof bounded - 1);
    std::memcpy(bounded, text, n);
    bounded[n] = '\0';
    ansi->sprintf(out->return_msg, "%s", bounded);
  }
  void SayError(const char* text) const {
    Say(text);
    out->out_flags |= PF_OutFlag_DISPLAY_ERROR_MESSAGE;
  }
  void SayPreset(const std::string& name) const {
    char bounded[sizeof out->return_msg];
    std::snprintf(bounded, sizeof bounded, "Preset: %s", name.c_str());
    ansi->sprintf(out->return_msg, "%s", bounded);
  }

  // "Preset" back to "Custom" when it is there and a popup.
  void ResetPresetPopup() const {
    // The value lies in a union, so the popup member is touched only once the type is confirmed.
    PF_ParamDef* p = Param(kParamPreset);
    if (!p || p->param_type != PF_Param_POPUP) return;
    p->u.pd.value = kPresetCustom;
    // Tells the host that the value was changed here; without the mark it need not take up the
    // write.
    p->uu.change_flags = PF_ChangeFlag_CHANGED_VALUE;
  }
};

// The list is in preset order, with preset number 1 at position 0.
std::vector<std::string> PresetNames() {
  std::vector<std::string> names;
  SplitPresetNames(PresetNameList, names);
  return names;
}

void OpenLink(const Command& c, int index) {
  if (c.services.open_address(LinkAddress(index))) return;
  char text[64];
  std::snprintf(text, sizeof text, "Failed to open %s", ParamRowAt(index).name);
  c.SayError(text);
}

void RunLibrary(const Command& c) {
  const std::vector<std::string> names = PresetNames();
  const PF_ParamDef* preset = c.Param(kParamPreset);
  const int start = preset && preset->param_type == PF_Param_POPUP ? preset->u.pd.value : kPresetCustom;
  HWND owner = GetForegroundWindow();
  // Windows can report no foreground window, for instance while activation is moving; the calling
  // thread's active window is tried then.
  if (owner == nullptr) owner = GetActiveWindow();
  const int applied = c.services.open_preset_library(c.in, owner, names, start, c.params);
  // Numbers run from 1 to the count of names. With 40 names, 0 and 41 both end here, leaving
  // values, flags and message untouched.
  if (applied < 1 || applied > static_cast<int>(names.size())) return;
  ApplyBuiltinPreset(c.params, applied);
  c.ResetPresetPopup();
  c.out->out_flags |= kRerenderAndUpdate;
  std::snprintf(c.out->return_msg, sizeof c.out->return_msg, "Preset: %s", names[applied - 1].c_str());
}

void Export(const Command& c) {
  FileDialogPath path;
  if (!c.services.file_dialog(c.in->pica_basicP, kPresetSaveDialog, path)) return;
  // Each value checked out into a definition of its own, at the current time.
  std::array<PF_ParamDef, kParamCount> defs{};
  // Entries start null and are filled only by a successful check-out, so a null marks a skipped or
  // failed parameter and the check-in loop can pass over it.
  std::array<PF_ParamDef*, kParamCount> table{};
  for (int index = kParamFirstDeclared; index <= kParamLastDeclared; ++index) {
    // These three are the buttons for the library, export and load, which hold no setting to save.
    if (index == kParamKOVALibrary || index == kParamExportKOVA || index == kParamLoadKOVA) continue;
    if (!c.in->inter.checkout_param) break;
    if (c.in->inter.checkout_param(c.in->effect_ref, index, c.in->current_time, c.in->time_step, c.in->time_scale,
                                   &defs[index]) == PF_Err_NONE)
      table[index] = &defs[index];
  }
  // Saving comes before the check-in because the table points at definitions that are still
  // checked out from the host.
  const bool saved = SavePresetFile(path, table.data());
  for (PF_ParamDef* def : table)
    if (def && c.in->inter.checkin_param) c.in->inter.checkin_param(c.in->effect_ref, def);
  if (saved) c.Say("Exported .kova preset");
  else c.SayError("Failed to export .kova preset");
}

void Load(const Command& c) {
  FileDialogPath path;
  if (!c.services.file_dialog(c.in->pica_basicP, kPresetOpenDialog, path)) return;
  // A failed load returns before the popup reset and the render request; only the error message is
  // set.
  if (!LoadPresetFile(path, c.params, c.out)) {
    c.SayError("Failed to load .kova preset");
    return;
  }
  c.ResetPresetPopup();
  c.out->out_flags |= kRerenderAndUpdate;
  c.Say("Loaded .kova preset");
}

void PickPreset(const Command& c) {
  const PF_ParamDef* preset = c.Param(kParamPreset);
  // A missing or non-popup parameter counts as "Custom", so no preset is applied.
  const int v = preset && preset->param_type == PF_Param_POPUP ? preset->u.pd.value : kPresetCustom;
  if (v > kPresetCustom) {
    ApplyBuiltinPreset(c.params, v);
    c.ResetPresetPopup();
    const std::vector<std::string> names = PresetNames();
    // Item v has its name at v - 1, so item 3 reads names[2]; an item beyond the list gets no
    // message.
    if (static_cast<int>(names.size()) >= v) c.SayPreset(names[v - 1]);
  }
  // Requested for "Custom" as well, not just after a preset was applied.
  c.out->out_flags |= kRerenderAndUpdate;
}

}  // namespace

PF_Err UserChangedParamWith(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[], void* extra,
                            const UserChangedServices& services) {
  if (!in_data || !out_data) return PF_Err_INTERNAL_STRUCT_DAMAGED;
  SuiteHandler suites(in_data->pica_basicP);
  // The message helpers call through this pointer without testing it, so it is fetched before any
  // handler can run.
  const auto* ansi = suites.Require<PF_ANSISuite1>(kPFANSISuite, kPFANSISuiteVersion1);
  // Without the extra record the changed parameter is unknown, so there is nothing to do and that
  // is no error.
  if (!extra) return PF_Err_NONE;
  const Command c{in_data, out_data, params, ansi, services};
  const int index = static_cast<const PF_UserChangedParamExtra*>(extra)->param_index;
  switch (index) {
    case kParamProductPage:
    case kParamSite:
    case kParamGetSupport: OpenLink(c, index); break;
    case kParamKOVALibrary: RunLibrary(c); break;
    case kParamExportKOVA: Export(c); break;
    case kParamLoadKOVA: Load(c); break;
    case kParamPreset: PickPreset(c); break;
    case kParamAudioSafetyWarning: c.SayError(kAudioSafetyWarning); break;
    default: break;
  }
  return PF_Err_NONE;
}

PF_Err UserChangedParam(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[], void* extra) {
  // The temporary services object lives until the call has returned, which keeps the reference
  // inside the Command valid.
  return UserChangedParamWith(in_data, out_data, params, extra, UserChangedServices{});
}

}  // namespace kova

// The parameter panel update: keeps the hidden preset popup disabled, restores
// the Audio group's names, names the "Detected GPU" button after the machine's
// adapter, greys out the controls whose switch is off, and folds every float
// slider once per instance. Every definition it changes is pushed to the host
// when the Param Utils suite is there.
#include "shell/ParamsUI.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/ae/SuiteHandler.h"
#include "platform/text/Utf.h"
#include "shell/EffectIdentity.h"
#include "shell/GPUAdapterName.h"
#include "shell/Handlers.h"
#include "shell/ParamIndex.h"
#include "shell/ParamText.h"
#include "shell/SequencePanelFlag.h"

namespace kova {
namespace {

constexpr size_t kNameMaxBytes = sizeof(PF_ParamDef::name) - 1;

// The Audio group's names, restored at every update.
struct PanelName {
  KOVAParamIndex index;
  int32_t textId;
};
constexpr PanelName kAudioNames[] = {
    {kParamAudioGroup, 18},    {kParamAudioEffects, 117}, {kParamAudioSafetyWarning, 118},
    {kParamMasterVolume, 125}, {kParamMasterPitch, 126},  {kParamMainsHum, 127},
    {kParamFlybackWhine, 128}, {kParamDistortion, 129},   {kParamLowpassFilter, 130},
    {kParamStaticNoise, 131},
};

// The enable/disable switches: parameters first..last are disabled exactly when
// the switch is in the named state, in this order.
enum class DisableWhen { kOff, kOn, kNever };
struct PanelSwitch {
  KOVAParamIndex control;  // a checkbox; unused for kNever
  DisableWhen when;
  KOVAParamIndex first, last;
};
constexpr PanelSwitch kSwitches[] = {
    {kParamScreenMask, DisableWhen::kOff, kParamMaskShape, kParamMaskResamplingHQ},
    {kParamConvergence, DisableWhen::kOff, kParamConvergenceStrength, kParamConvergenceDriftSpeed},
    {kParamAutoMaskPitch, DisableWhen::kOn, kParamMaskPitch, kParamMaskSharpness},
    {kParamAutoMaskPitch, DisableWhen::kOff, kParamCalibrateMaskFromContent, kParamResetCalibration},
    {kParamInput, DisableWhen::kNever, kParamBackgroundMode, kParamBackgroundMode},
    {kParamCameraShutter, DisableWhen::kOff, kParamShutterType, kParamShutterFlicker},
    {kParamDynamicResolutionScaling, DisableWhen::kOff, kParamDRSScale, kParamDRSScale},
    {kParamPhosphorPersistenceEnable, DisableWhen::kOff, kParamPhosphorEmulation, kParamPhosphorEmulation},
    {kParamPhosphorPersistenceEnable, DisableWhen::kOff, kParamDecayR, kParamAfterglowGain},
    {kParamAudioEffects, DisableWhen::kOff, kParamAudioSafetyWarning, kParamStaticNoise},
    {kParamAudioReactive, DisableWhen::kOff, kParamAudioLayer, kParamAudioLayer},
};

// The definitions that came with the command and the host's push call.
class Panel {
 public:
  Panel(PF_InData* in_data, PF_ParamDef** params, const PF_ParamUtilsSuite2* utils)
      : ref_(in_data->effect_ref), params_(params), utils_(utils) {
    const A_long n = in_data->num_params;
    count_ = n > 0 ? std::min<A_long>(n, kParamCount) : kParamCount;
  }

  PF_ParamDef* At(int index) const { return index > 0 && index < count_ ? params_[index] : nullptr; }

  void Push(int index) const {
    if (utils_ && utils_->PF_UpdateParamUI) utils_->PF_UpdateParamUI(ref_, index, params_[index]);
  }

  // Sets or clears the disabled bit; pushes when the flags changed.
  void SetParamDisabled(int index, bool disable) const {
    PF_ParamDef* p = At(index);
    if (!p) return;
    const A_long flags = disable ? (p->ui_flags | PF_PUI_DISABLED) : (p->ui_flags & ~A_long(PF_PUI_DISABLED));
    if (flags == p->ui_flags) return;
    p->ui_flags = flags;
    Push(index);
  }

  // Writes `text` (cut to the name field) as the name when it differs; pushes then.
  void SetName(int index, std::string_view text) const {
    PF_ParamDef* p = At(index);
    if (!p || text.empty()) return;
    const std::string_view name = Utf8Prefix(text, kNameMaxBytes);
    if (std::string_view(p->name, strnlen(p->name, sizeof p->name)) == name) return;
    std::memcpy(p->name, name.data(), name.size());
    p->name[name.size()] = '\0';
    Push(index);
  }

  bool SwitchOn(int index) const {
    const PF_ParamDef* p = At(index);
    return p && p->u.bd.value != 0;
  }

  void Fold(int index) const {
    PF_ParamDef* p = At(index);
    if (!p || p->param_type != PF_Param_FLOAT_SLIDER || (p->flags & PF_ParamFlag_START_COLLAPSED)) return;
    p->flags |= PF_ParamFlag_START_COLLAPSED;
    Push(index);
  }

 private:
  PF_ProgPtr ref_;
  PF_ParamDef** params_;
  const PF_ParamUtilsSuite2* utils_;
  A_long count_;
};

bool Disables(const Panel& panel, const PanelSwitch& s) {
  switch (s.when) {
    case DisableWhen::kOff: return !panel.SwitchOn(s.control);
    case DisableWhen::kOn: return panel.SwitchOn(s.control);
    case DisableWhen::kNever: return false;
  }
  return false;
}

}  // namespace

PF_Err UpdateParamsUIWith(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                          const AdapterSource& adapters) {
  if (!in_data || !in_data->pica_basicP || !params) return PF_Err_INTERNAL_STRUCT_DAMAGED;
  SuiteHandler suites(in_data->pica_basicP);
  const Panel panel(in_data, params,
                    suites.TryAcquire<PF_ParamUtilsSuite2>(kPFParamUtilsSuite, kPFParamUtilsSuiteVersion2));

  panel.SetParamDisabled(kParamPreset, true);
  for (const PanelName& n : kAudioNames) panel.SetName(n.index, GetParamText(n.textId));
  if (IsPremiere(in_data)) panel.SetParamDisabled(kParamGPURendering, false);
  if (panel.At(kParamDetectedGPU)) {
    panel.SetName(kParamDetectedGPU, GetGPUAdapterName(adapters));
    panel.SetParamDisabled(kParamDetectedGPU, true);
  }
  for (const PanelSwitch& s : kSwitches) {
    const bool disable = Disables(panel, s);
    for (int i = s.first; i <= s.last; ++i) panel.SetParamDisabled(i, disable);
  }
  if (ClaimFirstPanelUpdate(in_data, out_data))
    for (int i = kParamFirstDeclared; i <= kParamLastDeclared; ++i) panel.Fold(i);
  return PF_Err_NONE;
}

PF_Err UpdateParamsUI(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[]) {
  return UpdateParamsUIWith(in_data, out_data, params, SystemAdapterSource());
}

}  // namespace kova

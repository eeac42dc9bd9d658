// The user-changed-parameter command (13): the link buttons, the preset
// library, preset export and load, the hidden Preset popup and the audio
// warning, with the services it reaches outside the effect made replaceable.
#pragma once
#include "platform/ae/EffectAPI.h"
#include "platform/os/FileDialog.h"
#include "platform/os/OpenAddress.h"
#include "presets/PresetLibrary.h"

namespace kova {

struct UserChangedServices {
  OpenAddressFunction open_address = OpenAddress;
  FileDialogFunction file_dialog = RunFileDialog;
  OpenPresetLibraryFunction open_preset_library = OpenPresetLibrary;
};

// The text the "Audio Safety Warning" button shows (277 characters; the
// message buffer takes its first 255).
inline constexpr char kAudioSafetyWarning[] =
    "WARNING: High Frequency Audio\r\r"
    "This plugin generates high-frequency sounds (15kHz+) simulating CRT flyback transformers.\r"
    "Prolonged exposure may cause discomfort or headaches.\r"
    "Use low volume when tweaking parameters.\r\r"
    "If you experience discomfort, disable the 'Whine' parameter.";

// UserChangedParam with the given services.
PF_Err UserChangedParamWith(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[], void* extra,
                            const UserChangedServices& services);

}  // namespace kova

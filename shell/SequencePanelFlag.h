// The panel update's once-per-instance switch, kept in the sequence data.
#pragma once
#include "platform/ae/EffectAPI.h"

namespace kova {

// Takes the instance's block (the input record's handle, else the output
// record's) and, when its UI-initialised flag is 0, sets it to 1 and returns
// true. False when the flag was already 1, or there is no full block that can
// be locked.
bool ClaimFirstPanelUpdate(PF_InData* in_data, PF_OutData* out_data);

}  // namespace kova

// How kova-host's editing host answers a Video Segment parameter read from a
// parameter as the run holds it: sliders as 64-bit floats, popups as 32-bit
// integers holding the 0-based item, checkboxes as booleans, the colour as a
// 64-bit integer of 16 bits a channel (v x 257: red in bits 32-47, green 16-31,
// blue 0-15). Layers, groups and buttons have no answer.
#pragma once

#include "platform/ae/EffectAPI.h"
#include "platform/premiere/PrGPUFilterSuites.h"

namespace kova::host {

// False (and `out` untouched) for a parameter without an answer.
bool PremiereSegmentAnswer(const PF_ParamDef& def, PrParam* out);

}  // namespace kova::host

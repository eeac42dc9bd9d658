// The neutral ground of the library preview: before the preview applies a look
// to its private copy of the parameters, 86 parameters the look's base values
// mostly leave alone (screen mask, keystone and rotation, quality switches,
// camera, power state, the glitch, signal-degradation and circuit-bending
// groups) go back to their declared defaults, "Color" to full white.
#pragma once
#include "platform/ae/EffectAPI.h"

namespace kova {

// `params`: the 226 records by parameter index (may be null; null records are
// skipped). Values are stored by each parameter's declared kind without a type
// check; no change flag is set (the copy never goes back to the host).
void ResetPreviewBaseParams(PF_ParamDef* const params[]);

}  // namespace kova

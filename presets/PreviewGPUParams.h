// The GPU parameter block of the library preview, read from a parameter array
// (the preview's private copy, its look already applied) instead of from host
// check-outs. It differs from the effect host's block where the preview needs
// it: the glitch master scales the faults, the camera values are held to their
// ranges, the field-shift and sparkle fields of the built-in looks are set, and
// the picture-level feedback is applied at once with the fixed level 0.25.
#pragma once
#include "gpu/KOVA_Shared.h"
#include "platform/ae/EffectAPI.h"

namespace kova {

// `params`: the 226 records by parameter index (a record may be null: it reads
// as zeros); `in_data` may be null; width and height are the preview image's.
// Nothing happens when `params` or `block` is null.
void BuildPreviewGPUParams(const PF_InData* in_data, PF_ParamDef* const params[], int width, int height,
                           KOVAGPUParams* block);

}  // namespace kova

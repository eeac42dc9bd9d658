// The pass-through copy from the input image to the output image that every
// render path falls back on when rendering fails or is not possible.
#pragma once
#include "platform/ae/EffectAPI.h"
#include "platform/ae/SuiteHandler.h"

namespace kova {

// Effect host (no input record, or an application id other than 'PrMr'): the
// world transform suite's copy of the whole images (the suite comes from
// `suites`, which raises 516 when it is missing); when that copy fails, a
// conversion into the destination's depth, or a raw row copy when the two
// images have the same other tag.
// Editing host: the common area is copied row by row when the two frames have
// the same tag (or a tag cannot be read), else converted pixel by pixel through
// the editing-host pixel codecs.
// Results: 0; 516 for a null image or pixel pointer; 512 when a frame's row
// pitch cannot hold the pixels of its format (nothing is written then).
PF_Err CopyInputToOutput(const PF_InData* in_data, SuiteHandler& suites, PF_EffectWorld* src, PF_EffectWorld* dst);

}  // namespace kova

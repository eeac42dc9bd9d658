// Conversions between the effect host's ARGB images of different depths. The
// source depth is found with QueryWorldPixelFormat; the destination is the
// function's own depth. The common area (minimum width and height) is converted,
// each row addressed with its own image's pitch; the rest of the destination is
// left as it was.
//
// Results: 0; 516 (PF_Err_BAD_CALLBACK_PARAM) for a null image or pixel pointer;
// 512 (PF_Err_INTERNAL_STRUCT_DAMAGED) when an image is not of the depth the
// conversion takes it to be: a host-named destination format of another depth,
// a deep (16-bit) destination for the 8-bit or float conversion, or a row pitch
// too small for the pixels of that depth. Nothing is written then.
#pragma once
#include "platform/ae/EffectAPI.h"

namespace kova {

PF_Err ConvertWorldTo8(const PF_InData* in_data, const PF_EffectWorld* src, PF_EffectWorld* dst);
PF_Err ConvertWorldTo16(const PF_InData* in_data, const PF_EffectWorld* src, PF_EffectWorld* dst);
PF_Err ConvertWorldToFloat(const PF_InData* in_data, const PF_EffectWorld* src, PF_EffectWorld* dst);

}  // namespace kova

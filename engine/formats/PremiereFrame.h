// Import of an editing-host frame (BGRA or VUYA in 8-bit, 16-bit or float) into
// an ARGB working image, and export of a working image back into such a frame.
// A working image is a scratch image whose depth is read from its pitch: exactly
// 16 x width is float, exactly 8 x width is 16-bit, anything else 8-bit.
//
// The frame's tag is asked of "PF Pixel Format Suite" 1. When it is read, every
// pixel goes through DecodePremierePixel / EncodePremierePixel; when it is not,
// the frame is taken as an ARGB image of the depth its pitch suggests and the
// channels are converted one for one in memory order.
//
// Both convert the common area (minimum width and height), each row addressed
// with its own image's pitch, and leave the rest as it was. Results: 0; 516 when
// in_data, an image or a pixel pointer is null; 512 when a row pitch cannot hold
// the pixels of the depth it is read or written at (nothing is written then).
#pragma once
#include "platform/ae/EffectAPI.h"

namespace kova {

PF_Err ImportPremiereFrame(const PF_InData* in_data, const PF_EffectWorld* frame, PF_EffectWorld* work);
PF_Err ExportPremiereFrame(const PF_InData* in_data, const PF_EffectWorld* work, PF_EffectWorld* frame);

}  // namespace kova

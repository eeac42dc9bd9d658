// The library preview: the current source frame (the layer in the effect host,
// the last frame the GPU filter saw in the editing host, else the built-in test
// card) shrunk to at most 960 pixels and rendered with one look on a private
// copy of the parameters, on the GPU when "GPU Rendering" asks for it and a
// source exists, else (or when the GPU fails) on the CPU. Both the source and
// the result become 32-bit bitmaps of the library's record. Runs on the host's
// UI thread.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/ae/EffectAPI.h"
#include "platform/winui/WinGdi.h"
#include "presets/PresetLibraryState.h"

namespace kova {

// Nothing when a pointer is null or preset <= 0. Every exception of the render
// is swallowed; when the previewed preset changed, the view's zoom goes back to
// 1 and its pan to 0.
void PreviewPreset(PF_InData* in_data, PF_ParamDef* params[], KOVAPresetLibraryState* state, int preset);

// Renders `preset` into the processed bitmap and the unprocessed source into the
// source bitmap. Nothing when a pointer is null, preset <= 0, or the processed
// bitmap already shows `preset`. A failed CPU render leaves the unprocessed
// source in the processed bitmap and `previewed_preset` at 0 (none), so the next
// choice of the same preset renders again.
void RenderLibPreview(PF_InData* in_data, PF_ParamDef* params[], int preset, BITMAPINFO* processed_header,
                      std::vector<uint8_t>* processed_pixels, int* processed_width, int* processed_height,
                      int* previewed_preset, BITMAPINFO* source_header, std::vector<uint8_t>* source_pixels,
                      int* source_width, int* source_height);

// The preview's size for a source of w x h: unchanged when neither side exceeds
// 960, else scaled so that the longer side is 960 (each side at least 1).
void PreviewSize(int32_t w, int32_t h, int32_t* out_w, int32_t* out_h);

}  // namespace kova

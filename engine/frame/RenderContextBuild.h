// Building the frame's KOVARenderContext from the effect's parameters: every
// field the pixel kernels read, from the parameter copy through the refresh
// mode, the geometry fit, the preset switches, the custom glitch settings, the
// tube physics and the auto mask pitch to the per-frame derivations. The frame
// driver calls it; tests call it to inspect the context of a frame.
#pragma once
#include <cstdint>

#include "engine/frame/KOVARenderContext.h"
#include "engine/frame/LayerCheckout.h"
#include "platform/ae/EffectAPI.h"

namespace kova {

// The output's depth: its format tag ('argb' when the query gives nothing),
// float for 'ae32', deep (16-bit or float) for 'ae16', the deep world flag or float.
struct OutputKind {
  uint32_t format = 0;
  bool isFloat = false;
  bool isDeep = false;
};
OutputKind ClassifyOutput(const PF_InData* in_data, const PF_EffectWorld* output);

// One frame as the driver was asked for it.
struct FrameRequest {
  PF_InData* in_data = nullptr;
  PF_ParamDef** params = nullptr;  // the 226 entries of the host's array
  PF_EffectWorld* input = nullptr;  // has pixels, width and height at least 1
  PF_EffectWorld* output = nullptr;
  int smart = 0;
  uint64_t origin = 0;  // x in the low 32 bits, y in the high 32 bits
  OutputKind out;
};

// Fills a zero-filled context for the frame. The trail frame (one frame before
// the current time, when "Phosphor Persistence (Trails)" is above 0) stays
// checked out in `trail`, which the caller keeps for the length of the pass.
void BuildRenderContext(const FrameRequest& req, ParamCheckout& trail, KOVARenderContext& ctx);

// The refresh mode of a "Refresh Rate" item: item - 1 clamped to 0..3 (0 Auto).
int32_t RefreshModeOfItem(int32_t item);

// What the parameter copy makes of a parameter array, as a frame of Custom
// settings gets it: every field read from a parameter, the gain, mask and
// vignette, and the custom glitch settings scaled by the array's own glitch
// master (without the audio reaction, which needs a frame).
void CopyParameterFields(PF_ParamDef* const params[], KOVARenderContext& ctx);

// The rows the host's progress is reported over: for a smart render 0 and the
// output height; otherwise from the extent hint's top (at least 0) for its height,
// the output height when that is not positive.
struct ProgressRows {
  int32_t start = 0;
  int32_t count = 0;
};
ProgressRows FrameProgressRows(const FrameRequest& req);

// The shutter speed in milliseconds of item 1..11 of "Shutter Speed" (1/60 to
// 1/8000), the item clamped to that range; single-precision values.
double ShutterSpeedMsOfItem(int32_t item);

}  // namespace kova

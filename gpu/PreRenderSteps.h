// The pieces of the effect host's smart pre-render that stand on their own:
// the input margin of a geometry, the source time of the glitch time jitter,
// and the frame's GPU parameter block.
#pragma once
#include <cstdint>

#include "engine/frame/KOVARenderContext.h"
#include "gpu/BlockFieldRules.h"
#include "gpu/KOVA_Shared.h"
#include "platform/ae/EffectAPI.h"

namespace kova {

inline constexpr int32_t kInputPadMin = 64;
inline constexpr int32_t kInputPadMax = 1024;

// The pixels the input request grows by on every side for an output request of
// width x height: how far the tube geometry of `ctx` maps twelve edge and
// diagonal screen points beyond the picture, plus 64, held to 0..1024. A point
// that maps to no finite place pads by the whole 1024.
int32_t InputPadOfGeometry(const KOVARenderContext& ctx, int64_t width, int64_t height);

// The time the source layer is checked out at: the current time, moved by up to
// `jitter` frames (a hash of the frame number) when `jitter` is above 0.01.
A_long JitteredSourceTime(A_long current_time, A_long time_step, float jitter);

// The scratch context of the geometry fit, read from the parameters at the
// current time; its fitScale is the sanitised fit of that geometry.
void FillFitContext(const PF_InData* in_data, KOVARenderContext& ctx);

// Every field of the frame's block, read from the parameters at the current time
// (the source analyses at `source_time`); `hasRefLayer` stays 0.
void FillEffectHostBlock(const PF_InData* in_data, A_long source_time, float fit_scale, KOVAGPUParams& block);

// The fields every block builder derives alike from its parameters (the host's
// check-outs or a parameter array), once the table's fields are in: sigma from
// the look read so far, shutterSpeedMs, convStrength, edgeMode, downsampleScale
// (Internal Resolution raised by Dynamic Resolution Scaling), quality, and the
// colour-temperature factors ctR, ctG, ctB.
void FillSharedDerivedFields(const BlockParamSource& params, KOVAGPUParams& block);

// "Fast Mode" on: quality at most 1 and sigma x 0.7.
void ApplyFastMode(const BlockParamSource& params, KOVAGPUParams& block);

// The frame's length in milliseconds: 1000 x time step / time scale; 16.6667
// without a host record or with a time scale of 0.
float FrameMsOf(const PF_InData* in_data);

}  // namespace kova

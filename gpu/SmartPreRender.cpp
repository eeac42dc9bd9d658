// The effect host's smart pre-render: the frame's GPU parameter block handed to
// the host, the input request widened by the tube's overshoot, the source layer
// checked out (at the glitch-jittered time) and the reflection layer, and
// whether the GPU may render the frame.
#include <algorithm>
#include <climits>
#include <cmath>
#include <new>

#include "engine/base/FloatToInt.h"
#include "engine/base/HashPolynomial.h"
#include "engine/base/HostTime.h"
#include "engine/formats/WorldPixelFormat.h"
#include "engine/frame/LayerCheckout.h"
#include "engine/frame/RenderContextBuild.h"
#include "engine/frame/SourceAnalysis.h"
#include "engine/stages/TubeGeometry.h"
#include "gpu/BlockDerivations.h"
#include "gpu/BlockFieldRules.h"
#include "gpu/BlockPresetOverrides.h"
#include "gpu/ParamReaders.h"
#include "gpu/PreRenderSteps.h"
#include "shell/Handlers.h"
#include "shell/ParamIndex.h"

namespace kova {
namespace {

// The smart render checks the source pixels out and in under this same id, so the two must change
// together.
constexpr A_long kSourceCheckoutId = 0;
constexpr A_long kReflectionCheckoutId = 50;
constexpr A_long kReflectionReach = 100000;  // the reflection layer is asked for whole

// The host receives this as a plain function with an untyped pointer, so the cast must name the
// type that SmartPreRender allocates.
void DeletePreRenderBlock(void* data) { delete static_cast<KOVAGPUParams*>(data); }

// Step 1: the GPU may render every effect-host frame; in the editing host only
// while "GPU Rendering" is on or cannot be read.
bool GPURenderPossible(const PF_InData* in_data) {
  if (!IsPremiere(in_data)) return true;
  PF_ParamDef def;
  // def holds nothing usable after a failed read, so the failure is tested first and the value is
  // then never looked at.
  return !ReadParamDef(in_data, kParamGPURendering, &def) || def.u.bd.value != 0;
}

// Takes a 64-bit value so that the caller's sum cannot wrap before it is limited: a left edge at
// INT32_MIN less a pad of 10 stays at INT32_MIN.
A_long SaturatedLong(int64_t v) { return A_long(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// A source layer checked out at `time` as a parameter, with pixels; null when
// the check-out failed or gave none. Its depth code is its own pixel format's.
PF_EffectWorld* SourceWorldAt(const PF_InData* in_data, A_long time, ParamCheckout& holder, int32_t* depth) {
  // The check-out lives in the caller's holder, which must outlast every use of the returned
  // world.
  if (!holder.Checkout(in_data, kParamInput, time, in_data->time_step, in_data->time_scale)) return nullptr;
  PF_EffectWorld* world = holder.layer();
  if (!world) return nullptr;
  uint32_t tag = kFmtARGB8;
  QueryWorldPixelFormat(in_data, world, &tag);
  *depth = SourceDepthOfFormat(tag);
  return world;
}

// Auto Mask Pitch: the source's own mask, when measured within range.
void EstimateMaskAt(const PF_InData* in_data, A_long time, KOVAGPUParams& block) {
  ParamCheckout source;
  int32_t depth = kSourceDepth8;
  PF_EffectWorld* world = SourceWorldAt(in_data, time, source, &depth);
  if (!world) return;
  // The estimate starts from the block's present values. Pitch and sharpness are then judged
  // separately, so one can be taken while the other keeps its parameter value; a NaN fails both
  // range tests.
  double pitch = block.maskPitch, sharpness = block.maskSharpness;
  EstimateMaskFromSource(world, world->width, world->height, depth, pitch, sharpness);
  if (pitch >= 2.0 && pitch <= 6.0) block.maskPitch = float(pitch);
  if (sharpness >= 0.08 && sharpness <= 0.3) block.maskSharpness = float(sharpness);
}

// Refresh mode 0 (Auto): the standard of the source at the current time, 1
// (NTSC) when it cannot be read.
int32_t DetectStandardNow(const PF_InData* in_data) {
  ParamCheckout source;
  int32_t depth = kSourceDepth8;
  PF_EffectWorld* world = SourceWorldAt(in_data, in_data->current_time, source, &depth);
  return world ? DetectVideoStandard(world, world->width, world->height, depth) : 1;
}

void SetTint(const PF_InData* in_data, KOVAGPUParams& block) {
  PF_ParamDef def;
  if (!ReadParamDef(in_data, kParamColor, &def)) {
    block.tintR = block.tintG = block.tintB = 1.0f;
    return;
  }
  // The colour has 8-bit channels, so 255 gives 1 and 128 gives 0.502. An unreadable colour is
  // taken as white above.
  block.tintR = def.u.cd.value.red / 255.0f;
  block.tintG = def.u.cd.value.green / 255.0f;
  block.tintB = def.u.cd.value.blue / 255.0f;
}

// The output request rectangle within the source's largest result.
PF_LRect ClipToMaxResult(const PF_LRect& request, const PF_LRect& max) {
  PF_LRect r{std::max(request.left, max.left), std::max(request.top, max.top), std::min(request.right, max.right),
             std::min(request.bottom, max.bottom)};
  // Rectangles that do not meet would give a negative size. A request spanning 0 to 100 against a
  // maximum of 200 to 300 has left 200 and right 100; right is raised to 200, which leaves an
  // empty rectangle.
  r.right = std::max(r.right, r.left);
  r.bottom = std::max(r.bottom, r.top);
  return r;
}

}  // namespace

// Needs the rule-filled fields in the block already, since the beam sigma is worked out from the
// block itself. The popup fallbacks given here are only requests to the source: SegmentParams, for
// one, ignores them and reads item 1 on failure.
void FillSharedDerivedFields(const BlockParamSource& p, KOVAGPUParams& block) {
  block.sigma = BlockBeamSigma(block);
  block.shutterSpeedMs = float(ShutterSpeedMsOfItem(p.Popup(kParamShutterSpeed, 1)));
  // With the checkbox off, the strength is 0 whatever the slider holds.
  block.convStrength = p.Checkbox(kParamConvergence) ? p.Slider(kParamConvergenceStrength) : 0.0f;
  block.edgeMode = float(std::clamp(p.Popup(kParamBackgroundMode, 2), 1, 3));
  block.downsampleScale = BlockDownsampleScale(p.Popup(kParamInternalResolution, 1),
                                               p.Checkbox(kParamDynamicResolutionScaling), p.Slider(kParamDRSScale));
  block.quality = float(p.Popup(kParamQualityPreset, 1));
  SetBlockColourTemperature(p.Popup(kParamColorTemperature, 1), block);
}

// Kept out of FillSharedDerivedFields so that FillEffectHostBlock can run it after the preset
// overrides, on the fields the look has settled.
void ApplyFastMode(const BlockParamSource& p, KOVAGPUParams& block) {
  if (p.Checkbox(kParamFastMode)) ApplyBlockFastMode(block);
}

// Finds how many extra source pixels the warp may reach for. Twelve points of the frame, in
// coordinates from -1 to 1, go through MapCurvature, and the furthest overshoot past 1 on each
// axis is scaled by half the frame size. For 1920 x 1080, overshoots of 0.0625 and 0.03125 give 60
// and 16.875 pixels, so the margin is 60 before kInputPadMin is added.
int32_t InputPadOfGeometry(const KOVARenderContext& ctx, int64_t width, int64_t height) {
  static constexpr float kPoints[12][2] = {{1, 1},           {-1, 1},          {1, -1},          {-1, -1},
                                           {1, 0},           {-1, 0},          {0, 1},           {0, -1},
                                           {0.7071f, 0.7071f}, {-0.7071f, 0.7071f}, {0.7071f, -0.7071f},
                                           {-0.7071f, -0.7071f}};
  // Starting from 0 means that points mapped inside the frame cannot make the margin negative.
  float ox = 0.0f, oy = 0.0f;
  for (const auto& p : kPoints) {
    float x = 0.0f, y = 0.0f;
    MapCurvature(ctx, p[0], p[1], x, y);
    // A NaN would slip through std::max unnoticed and leave the margin too small, so a broken
    // mapping asks for the largest pad.
    if (!std::isfinite(x) || !std::isfinite(y)) return kInputPadMax;
    ox = std::max(ox, std::fabs(x) - 1.0f);
    oy = std::max(oy, std::fabs(y) - 1.0f);
  }
  const double margin = std::ceil(std::max(double(ox) * 0.5 * double(width), double(oy) * 0.5 * double(height)));
  const int64_t pad = int64_t(CeilToInt32(margin)) + kInputPadMin;
  return int32_t(std::clamp<int64_t>(pad, 0, kInputPadMax));
}

// Moves the source time by up to `jitter` frames either way. The hash is seeded with the frame
// number, so rendering a frame again picks the same source time. At time 1000 with step 100 and
// jitter 2, a hash of 0.75 shifts by 0.25 x 2 x 2 x 100 = 100, giving 1100.
A_long JitteredSourceTime(A_long current_time, A_long time_step, float jitter) {
  // Written as a negated test so that a NaN jitter also leaves the time alone.
  if (!(jitter > 0.01f)) return current_time;
  // A step below 1 is caught here, before it can divide by zero.
  const int32_t frame = time_step < 1 ? 0 : current_time / time_step;
  const float h = HashPolynomialUnit((uint32_t(frame) * 73856093u) ^ 0xEBB7C1B6u);
  const double shift = (double(h) - 0.5) * 2.0 * double(jitter) * double(time_step);
  // Added as unsigned because signed overflow is undefined; the sum wraps instead.
  return A_long(uint32_t(current_time) + uint32_t(TruncToInt32(shift)));
}

// Builds just enough of a render context from the parameters to run the geometry before any frame
// is rendered. SmartPreRender uses it twice: for the input pad and for the fit scale stored in the
// block.
void FillFitContext(const PF_InData* in_data, KOVARenderContext& ctx) {
  ctx = KOVARenderContext{};
  ctx.curvature = ReadParamFloat(in_data, kParamCRTCurvature);
  ctx.gainMul = 1.0f + ReadParamFloat(in_data, kParamGain) / 100.0f;
  ctx.bloom = ReadParamFloat(in_data, kParamBloom);
  ctx.beamGain = ReadParamFloat(in_data, kParamBeamSpreadGain);
  const float opacity = ReadParamFloat(in_data, kParamScanlineOpacity);
  ctx.scanOpacity = opacity;
  ctx.scanOpacityN = opacity / 100.0f;
  ctx.breathingStr = ReadParamFloat(in_data, kParamLuminanceBreathing);
  ctx.apl = 0.25;
  ctx.breathingScale = 1.0;
  ctx.tubeShape = ReadParamIntDefault(in_data, kParamTubeShape, 1);
  ctx.barrelPin = ReadParamFloat(in_data, kParamBarrelPincushion);
  ctx.keystoneH = ReadParamFloat(in_data, kParamKeystoneHorizontal);
  ctx.keystoneV = ReadParamFloat(in_data, kParamKeystoneVertical);
  ctx.rotation = ReadParamFloat(in_data, kParamScreenRotation);
  ctx.glassTilt = ReadParamFloat(in_data, kParamGlassTilt);
  ctx.hLinearity = ReadParamFloat(in_data, kParamHorizontalLinearity);
  ctx.vLinearity = ReadParamFloat(in_data, kParamVerticalLinearity);
  ctx.overscan = ReadParamFloat(in_data, kParamOverscan);
  ctx.edgeMode = std::clamp(ReadParamIntDefault(in_data, kParamBackgroundMode, 2), 1, 3);
  // The scale is neutral while ComputeFitScale works on this same context; its cleaned result then
  // replaces the 1.
  ctx.fitScale = 1.0;
  ctx.fitScale = SanitizeFitScale(ComputeFitScale(ctx));
}

// The order of the steps matters: rule fields first, then what is derived from them, then the
// measured mask and refresh mode, the glitch plan, the preset, fast mode, and the tube derivation
// on the final values. `source_time` serves the mask estimate alone; the other reads and the time
// fields use the current time.
void FillEffectHostBlock(const PF_InData* in_data, A_long source_time, float fit_scale, KOVAGPUParams& block) {
  const CheckedOutParams params(in_data);
  block = KOVAGPUParams{};
  FillBlockByRules(params, block);
  FillSharedDerivedFields(params, block);
  block.fitScale = fit_scale;
  if (ReadParamBool(in_data, kParamAutoMaskPitch)) EstimateMaskAt(in_data, source_time, block);

  int32_t mode = RefreshModeOfItem(ReadParamInt(in_data, kParamRefreshRate));
  if (mode == 0) mode = DetectStandardNow(in_data);
  block.refreshRate = float(mode);

  block.timeValue = float(in_data->current_time);
  block.timeScale = float(in_data->time_scale);
  block.time = BlockSeconds(block.timeValue, block.timeScale);
  block.frameMs = FrameMsOf(in_data);
  block.rfEnabled = block.rfStrength > 0.0001f ? 1.0f : 0.0f;
  PlanGlitchEvent(&block);  // after the refresh mode, posterizeFPS and the time fields
  SetTint(in_data, block);

  // A stored built-in look replaces its fields after the reads, before the tube derivation.
  ApplyBlockPresetOverrides(ReadParamInt(in_data, kParamPreset), block);

  ApplyFastMode(params, block);
  // Not known yet: SmartPreRender sets it once it has tried to check out the reflection layer.
  block.hasRefLayer = 0.0f;
  const PF_RationalScale ds = in_data->downsample_x;
  // A half-resolution preview, 1/2, gives 0.5; a zero denominator or a numerator not above 0
  // counts as full size.
  block.ssRenderScale = (ds.den != 0 && ds.num > 0) ? float(double(ds.num) / double(ds.den)) : 1.0f;
  block.ssOutputWidth = float(in_data->width);
  block.ssOutputHeight = float(in_data->height);
  block.halationThreshold = 50.0f;
  block.halationRadius = 100.0f;
  DeriveTubeParamsGPU(&block);
}

// Step over scale is the frame's length in seconds, so 1001 / 30000 gives 33.3667 ms.
float FrameMsOf(const PF_InData* in_data) {
  if (!in_data || in_data->time_scale == 0) return 16.6667f;
  return float(1000.0 * double(in_data->time_step) / double(in_data->time_scale));
}

PF_Err SmartPreRender(PF_InData* in_data, PF_OutData*, void* extra) {
  PF_PreRenderExtra* ex = static_cast<PF_PreRenderExtra*>(extra);
  if (!in_data || !ex || !ex->input || !ex->output || !ex->cb || !ex->cb->checkout_layer)
    return PF_Err_INTERNAL_STRUCT_DAMAGED;
  PF_PreRenderOutput& out = *ex->output;
  const PF_RenderRequest& request = ex->input->output_request;
  const A_long now = in_data->current_time;

  if (GPURenderPossible(in_data)) out.flags |= PF_RenderOutputFlag_GPU_RENDER_POSSIBLE;

  KOVARenderContext fit{};
  FillFitContext(in_data, fit);

  // The subtraction is done in 64 bits, as the two edges of a very large request can lie further
  // apart than 32 bits hold.
  const int64_t pad = InputPadOfGeometry(fit, int64_t(request.rect.right) - request.rect.left,
                                         int64_t(request.rect.bottom) - request.rect.top);
  PF_RenderRequest input_request = request;
  input_request.rect = PF_LRect{SaturatedLong(request.rect.left - pad), SaturatedLong(request.rect.top - pad),
                                SaturatedLong(request.rect.right + pad), SaturatedLong(request.rect.bottom + pad)};
  input_request.preserve_rgb_of_zero_alpha = 1;

  const A_long source_time =
      JitteredSourceTime(now, in_data->time_step, ReadParamFloat(in_data, kParamGlitchTimeJitter));

  // Running out of memory is not an error here: the frame goes on without a block, which is why
  // each later use tests the pointer.
  KOVAGPUParams* block = new (std::nothrow) KOVAGPUParams{};
  if (block) {
    FillEffectHostBlock(in_data, source_time, float(fit.fitScale), *block);
    // From here the host frees the block through the function stored beside it, unless the error
    // path below takes it back.
    out.pre_render_data = block;
    out.delete_pre_render_data_func = DeletePreRenderBlock;
  }

  const PF_PreRenderCallbacks& cb = *ex->cb;
  PF_CheckoutResult source{};
  PF_Err err = cb.checkout_layer(in_data->effect_ref, kParamInput, kSourceCheckoutId, &input_request, source_time,
                                 in_data->time_step, in_data->time_scale, &source);
  // The jittered time may fail where the current one works, so the source is asked for again
  // without jitter. When the times are equal, the second call would only repeat the first.
  if (err != PF_Err_NONE && source_time != now) {
    source = PF_CheckoutResult{};
    err = cb.checkout_layer(in_data->effect_ref, kParamInput, kSourceCheckoutId, &input_request, now,
                            in_data->time_step, in_data->time_scale, &source);
  }

  PF_RenderRequest reflection_request = request;
  reflection_request.rect = PF_LRect{-kReflectionReach, -kReflectionReach, kReflectionReach, kReflectionReach};
  reflection_request.preserve_rgb_of_zero_alpha = 1;
  PF_CheckoutResult reflection{};
  // A failure here does not fail the frame; it is recorded as hasRefLayer 0.
  const PF_Err reflection_err =
      cb.checkout_layer(in_data->effect_ref, kParamReflectionMap, kReflectionCheckoutId, &reflection_request, now,
                        in_data->time_step, in_data->time_scale, &reflection);
  if (block) block->hasRefLayer = reflection_err == PF_Err_NONE ? 1.0f : 0.0f;

  if (err != PF_Err_NONE) {
    if (block) {
      // Both fields are cleared before the delete, so the host holds no pointer to a block already
      // freed.
      out.pre_render_data = nullptr;
      out.delete_pre_render_data_func = nullptr;
      DeletePreRenderBlock(block);
    }
    return err;
  }
  out.result_rect = ClipToMaxResult(request.rect, source.max_result_rect);
  out.max_result_rect = source.max_result_rect;
  return PF_Err_NONE;
}

}  // namespace kova

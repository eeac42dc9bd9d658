#include "engine/frame/RenderContextBuild.h"

#include <algorithm>
#include <cmath>

#include "engine/base/FloatToInt.h"
#include "engine/base/HostTime.h"
#include "engine/stages/MaskPattern.h"
#include "engine/frame/PerFrameValues.h"
#include "engine/kernels/PixelEntry.h"
#include "engine/frame/PreparedSource.h"
#include "engine/frame/RenderInternal.h"
#include "engine/frame/RenderPresetSwitches.h"
#include "engine/base/Samplers.h"
#include "engine/formats/ScratchWorld.h"
#include "engine/frame/SourceAnalysis.h"
#include "engine/stages/TubeGeometry.h"
#include "engine/frame/TubePhysics.h"
#include "engine/formats/WorldAccess.h"
#include "engine/formats/WorldPixelFormat.h"
#include "shell/ParamIndex.h"
#include "shell/ParamValues.h"

namespace kova {
namespace {

// Parameter values as the host hands them; an entry the host did not pass reads
// as a zero-filled record.
struct ParamReader {
  PF_ParamDef* const* params;
  double F(int32_t i) const { return FloatParamOr(params, i, 0.0); }
  int32_t P(int32_t i) const { return PopupParamOr(params, i, 0); }
  bool C(int32_t i) const { return CheckboxParamOr(params, i, false); }
  PF_Pixel Color(int32_t i) const {
    const PF_ParamDef* p = ParamAt(params, i);
    return p ? p->u.cd.value : PF_Pixel{};
  }
  PF_EffectWorld* Layer(int32_t i) const {
    PF_ParamDef* p = params ? params[i] : nullptr;
    return p ? &p->u.ld : nullptr;
  }
};

// Refresh Rate mode: item − 1 clamped to 0..3 (0 Auto).
int32_t RefreshModeParam(const ParamReader& p) { return RefreshModeOfItem(p.P(kParamRefreshRate)); }

int32_t DetectDepthForOutput(const OutputKind& out) {
  return out.isFloat ? kSourceDepthFloat : (out.isDeep ? kSourceDepth16 : kSourceDepth8);
}

// The fields copied straight from their parameters: all but the custom glitch
// fields (ApplyCustomGlitch), the circuit-bending modes, and the tube physics
// and power state (CopyTubePhysicsAndPower); gain, mask and vignette follow in
// CopyGainMaskAndVignette.
void CopyParameters(const ParamReader& p, KOVARenderContext& ctx) {
  // Picture, beam and camera
  ctx.curvature = p.F(kParamCRTCurvature);
  ctx.phosphor = p.F(kParamPhosphorPersistence);
  ctx.colorTempMode = p.P(kParamColorTemperature);
  ctx.maskType = p.P(kParamMaskType);
  ctx.maskModel = p.P(kParamMaskModel);
  ctx.noise = p.F(kParamSignalNoise);
  ctx.scanThickness = p.F(kParamScanlineThickness);
  ctx.scanOpacity = p.F(kParamScanlineOpacity);
  ctx.quality = p.P(kParamQualityPreset);
  ctx.connType = std::clamp(p.P(kParamConnectionType), 1, 4);
  ctx.drsEnabled = p.C(kParamDynamicResolutionScaling);
  ctx.drsScalePercent = TruncToInt32(p.F(kParamDRSScale));
  ctx.colorBleed = p.F(kParamColorBleed);
  ctx.bloom = p.F(kParamBloom);
  ctx.glow = p.F(kParamGlow);
  ctx.crtGamma = p.F(kParamCRTGamma);
  ctx.outputGamma = p.F(kParamOutputGamma);
  ctx.diffusion = p.F(kParamDiffusion);
  ctx.posterizeFPS = p.F(kParamTemporalPosterize);
  ctx.shutterEnabled = p.C(kParamCameraShutter);
  ctx.shutterType = std::clamp(p.P(kParamShutterType), 1, 2);
  ctx.shutterSpeedMs = ShutterSpeedMsOfItem(p.P(kParamShutterSpeed));
  ctx.shutterReadoutMs = p.F(kParamReadoutTime);
  const double phase = p.F(kParamShutterPhase);
  ctx.shutterPhase = !(phase >= 0.0) ? 0.0 : std::min(phase, 360.0);
  ctx.shutterStrength = p.F(kParamShutterStrength);
  ctx.shutterFlicker = p.F(kParamShutterFlicker);
  ctx.isoGain = p.F(kParamISOGain);
  ctx.sensorNoise = p.F(kParamSensorNoise);
  ctx.wbKelvin = p.F(kParamWhiteBalance);
  ctx.exposureCompEV = p.F(kParamExposureCompensation);
  ctx.fastMode = p.C(kParamFastMode);
  ctx.voltageRippleStrength = p.F(kParamVoltageRippleStrength);
  ctx.voltageRippleFreq = p.F(kParamVoltageRippleFrequency);
  ctx.voltageSagCoupling = p.F(kParamVoltageSagCoupling);

  // Geometry, convergence and signal
  ctx.hLinearity = p.F(kParamHorizontalLinearity);
  ctx.vLinearity = p.F(kParamVerticalLinearity);
  ctx.tubeShape = p.P(kParamTubeShape);
  ctx.barrelPin = p.F(kParamBarrelPincushion);
  ctx.keystoneH = p.F(kParamKeystoneHorizontal);
  ctx.keystoneV = p.F(kParamKeystoneVertical);
  ctx.rotation = p.F(kParamScreenRotation);
  ctx.proConvX = p.F(kParamManualConvergenceX);
  ctx.proConvY = p.F(kParamManualConvergenceY);
  ctx.dynamicFocus = p.F(kParamDynamicFocus);
  ctx.astigmatism = p.F(kParamAstigmatism);
  ctx.svmStrength = p.F(kParamSVMStrength);
  ctx.persistence = p.F(kParamPhosphorPersistenceTrails);
  ctx.phaseError = p.F(kParamPhaseError);
  ctx.surfReflection = p.F(kParamScreenReflection);
  ctx.surfGlare = p.F(kParamScreenGlare);
  ctx.breathingStr = p.F(kParamLuminanceBreathing);
  ctx.combQuality = p.F(kParamCombFilterQuality);
  ctx.ycDelay = p.F(kParamYCDelay);

  // De-gauss, circuit-bending frequency and speed, phosphor type, glass
  ctx.deGaussState = p.F(kParamDeGauss);
  ctx.bendScale = p.F(kParamBendFrequency);
  ctx.bendSpeed = p.F(kParamBendSpeed);
  ctx.phosphorType = p.P(kParamPhosphorEmulation);
  ctx.glassDirt = p.F(kParamGlassDirt);
  ctx.glassScratches = p.F(kParamGlassScratches);

  // Internal resolution and motion blur
  ctx.internalResolution = p.P(kParamInternalResolution);
  ctx.motionBlur = p.F(kParamMotionBlur);

  // Picture controls, convergence, screen mask, background
  ctx.glitchIntensity = p.F(kParamGlitchIntensity);
  ctx.maskPitch = p.F(kParamMaskPitch);
  ctx.maskSharpness = p.F(kParamMaskSharpness);
  ctx.sharpness = p.F(kParamPeaking);
  ctx.edgeBrightness = p.F(kParamEdgeBrightness);
  const PF_Pixel tint = p.Color(kParamColor);
  ctx.tintR = tint.red / 255.0;
  ctx.tintG = tint.green / 255.0;
  ctx.tintB = tint.blue / 255.0;
  ctx.chromAberr = p.F(kParamChromaticAberration);
  ctx.verticalCA = p.F(kParamVerticalAberrationRatio);
  ctx.jitter = p.F(kParamScanlineJitterAmount);
  ctx.jitterFreq = p.F(kParamScanlineJitterFrequency);
  ctx.dropoutRate = p.F(kParamDropoutRate);
  ctx.dropoutDarken = p.F(kParamDropoutDarken);
  ctx.fringeStrength = p.F(kParamFringeStrength);
  ctx.reflectivity = p.F(kParamGlassReflectivity);
  ctx.glassTilt = p.F(kParamGlassTilt);
  ctx.beamGain = p.F(kParamBeamSpreadGain);
  ctx.beamSkirtGain = p.F(kParamBeamSkirtGain);
  ctx.tieWireCount = std::clamp(p.P(kParamTieWireCount) - 1, 0, 3);
  ctx.tieWireDark = p.F(kParamTieWireDarkness);
  ctx.convStrength = p.F(kParamConvergenceStrength);
  ctx.convAngle = p.F(kParamConvergenceAngle);
  ctx.convSpeed = p.F(kParamConvergenceDriftSpeed);
  ctx.screenMaskEnabled = p.C(kParamScreenMask);
  ctx.screenMaskShape = p.P(kParamMaskShape);
  ctx.screenMaskSoftness = p.F(kParamMaskSoftness);
  ctx.screenMaskScale = p.F(kParamMaskScale);
  ctx.screenMaskMode = std::clamp(p.P(kParamMaskMode), 1, 2);
  ctx.screenMaskHQ = p.C(kParamMaskResamplingHQ);
  ctx.overscan = p.F(kParamOverscan);
  ctx.edgeMode = std::clamp(p.P(kParamBackgroundMode), 1, 3);

  // Phosphor persistence (read again with the per-frame derivations)
  ctx.phosphorEnable = p.C(kParamPhosphorPersistenceEnable);
  ctx.phosphorDecayR = p.F(kParamDecayR);
  ctx.phosphorDecayG = p.F(kParamDecayG);
  ctx.phosphorDecayB = p.F(kParamDecayB);
  ctx.afterglowGain = p.F(kParamAfterglowGain);

  // Signal faults that are not custom glitch settings
  ctx.signalLoss = p.F(kParamSignalLoss);
  ctx.blueScreenEnable = p.C(kParamBlueScreenOnSignalLoss);
  ctx.wireSeed = TruncToInt32(p.F(kParamWireSeed));
  ctx.hBlankPercent = p.F(kParamHBlank);
  ctx.vBlankLines = TruncToInt32(p.F(kParamVBlank));
  ctx.retraceLeakRate = p.F(kParamRetraceLeakRate);
  ctx.retraceLeakGain = p.F(kParamRetraceLeakGain);

  // Reflection map: the layer world of its parameter, used in place.
  ctx.reflWorld = p.Layer(kParamReflectionMap);
}

// Audio reaction: the level of the centre pixel of the audio layer at
// the current time, read in the layer's own depth (a float layer as floats).
float AudioLayerLevel(const PF_InData* in_data, bool* measured) {
  *measured = false;
  ParamCheckout layer;
  if (!layer.Checkout(in_data, kParamAudioLayer, in_data->current_time, in_data->time_step, in_data->time_scale))
    return 0.0f;
  const PF_EffectWorld* w = layer.layer();
  if (!w) return 0.0f;
  uint32_t tag = kFmtARGB8;
  QueryWorldPixelFormat(in_data, w, &tag);
  // An editing-host frame is read through its format, imported in its working depth.
  ScratchWorld imported(in_data);
  if (ImportEditingHostFrame(in_data, w, tag, imported)) w = imported.world();
  const float x = float(w->width) * 0.5f, y = float(w->height) * 0.5f;
  const uint32_t depth = ReadDepthOf(tag, *w);
  float level;
  if (depth == kFmtARGB32) {
    const PF_PixelFloat s = SampleBilinearFloat(w, w->width, w->height, x, y);
    level = (s.red + s.green + s.blue) / 3.0f;
  } else if (depth == kFmtARGB16) {
    const PF_Pixel16 s = SampleBilinear16(w, w->width, w->height, x, y);
    level = float(int32_t(s.red) + s.green + s.blue) / 98304.0f;
  } else {
    const PF_Pixel8 s = SampleBilinear8(w, w->width, w->height, x, y);
    level = float(int32_t(s.red) + s.green + s.blue) / 765.0f;
  }
  *measured = true;
  return level;
}

// The glitch master: "Glitch Intensity" / 100, moved by the audio
// layer's level when Audio Reactive is on (and the level could be measured).
float GlitchMaster(const PF_InData* in_data, const ParamReader& p) {
  float master = float(p.F(kParamGlitchIntensity) / 100.0);
  if (in_data && p.C(kParamAudioReactive)) {
    bool measured = false;
    const float level = AudioLayerLevel(in_data, &measured);
    if (measured) master = master * (level * 2.5f + 0.2f);
  }
  return master;
}

// The custom glitch settings, scaled by the glitch master.
void ApplyCustomGlitch(const ParamReader& p, float master, KOVARenderContext& ctx) {
  const double m = master;
  ctx.tearStrength = m * p.F(kParamSyncTearStrength);
  ctx.tearDensity = m * p.F(kParamSyncTearDensity);
  ctx.tearSpeed = m * p.F(kParamSyncTearSpeed);
  ctx.rollSpeed = p.F(kParamRollSpeed);
  ctx.glitchTimeJitter = p.F(kParamGlitchTimeJitter);
  ctx.audioReactive = p.C(kParamAudioReactive);
  ctx.humStrength = m * p.F(kParamPowerRippleStrength);
  ctx.humFreq = p.F(kParamRippleFrequency);
  ctx.humSpeed = m * p.F(kParamRippleSpeed);
  ctx.rfStrength = m * p.F(kParamRFStrength);
  ctx.rfFreq = p.F(kParamRFFrequency);
  ctx.rfAngle = p.F(kParamRFAngle);
  ctx.ghostStrength = ctx.ghostOffX = ctx.ghostOffY = 0.0;
  ctx.fieldShift = ctx.sparkleRate = ctx.sparkleGain = 0.0;
  ctx.wireStrength = m * p.F(kParamBadWireStrength);
  ctx.wireNoise = m * p.F(kParamWireNoise);
  ctx.wireDropouts = m * p.F(kParamWireLooseContact);
  ctx.wireSpeed = p.F(kParamWireFluctuationSpeed);
  ctx.dotCrawlStrength = m * p.F(kParamDotCrawlStrength);
  ctx.dotCrawlFreq = p.F(kParamDotCrawlFrequency);
  ctx.dotCrawlSpeed = m * p.F(kParamDotCrawlSpeed);
  ctx.headSwitchStrength = m * p.F(kParamHeadSwitchNoise);
  ctx.headSwitchHeight = p.F(kParamHeadSwitchHeight);
  ctx.warpStrength = m * p.F(kParamWarpStrength);
  ctx.warpFreqY = p.F(kParamWarpFrequencyY);
  ctx.warpSpeed = m * p.F(kParamWarpSpeed);
  ctx.warpStripesX = p.F(kParamWarpStripesX);
  ctx.syncChewStrength = m * p.F(kParamSyncEdgeChewStrength);
  ctx.syncChewWidth = p.F(kParamSyncEdgeWidth);
  ctx.ifBarStrength = m * p.F(kParamMainsHumBarsStrength);
  ctx.ifBarFreq = p.F(kParamMainsHumBarsFrequency);
  ctx.ifBarSpeed = m * p.F(kParamMainsHumBarsSpeed);
  ctx.tearEnabled = ctx.tearStrength > 0.0001 && ctx.tearDensity > 0.0001;
  ctx.rollEnabled = std::fabs(ctx.rollSpeed) > 0.001;
  ctx.humEnabled = ctx.humStrength > 0.0001;
  ctx.rfEnabled = ctx.rfStrength > 0.0001;
  ctx.fieldShiftEnabled = ctx.ghostEnabled = ctx.sparkleEnabled = false;
}

// Gain, mask and vignette (read again after the first preset switch).
void CopyGainMaskAndVignette(const ParamReader& p, KOVARenderContext& ctx) {
  ctx.gainMul = 1.0 + p.F(kParamGain) / 100.0;
  ctx.maskType = p.P(kParamMaskType);
  ctx.maskPitch = p.F(kParamMaskPitch);
  ctx.maskSharpness = p.F(kParamMaskSharpness);
  ctx.vignette = p.F(kParamVignette);
}

// Tube physics and power state.
void CopyTubePhysicsAndPower(const ParamReader& p, KOVARenderContext& ctx) {
  ctx.focusBreathing = p.F(kParamFocusBreathing);
  ctx.vertBandwidth = p.F(kParamVerticalBandwidth);
  ctx.phosphorUnevenness = p.F(kParamPhosphorUnevenness);
  ctx.pincushion = p.F(kParamPincushion);
  ctx.gridBiasDrift = p.F(kParamGridBiasDrift);
  ctx.beamDiffraction = p.F(kParamBeamDiffraction);
  ctx.tubeAging = p.F(kParamTubeAging);
  ctx.magRipple = p.F(kParamMagneticRipple);
  ctx.dynamicGamma = p.F(kParamDynamicGamma);
  ctx.channelSag = p.F(kParamChannelSag);
  ctx.halation = p.F(kParamHalation);
  ctx.interlaceMode = p.P(kParamInterlaceMode) - 1;
  ctx.powerMode = p.P(kParamPowerMode) - 1;
  ctx.powerProgress = p.F(kParamPowerProgress);
  ctx.warmupGlow = p.F(kParamWarmUpGlow);
  ctx.collapseStyle = p.P(kParamCollapseStyle) - 1;
  ctx.staticNoise = p.F(kParamStaticOnNoSignal);
}

// 1000 × time_step / time_scale (signed step, unsigned scale); 16.66667 below 1,
// for a reversed step and for a time scale of 0.
double FrameMilliseconds(A_long time_step, A_u_long time_scale) {
  if (time_scale == 0) return 16.66667;
  const double ms = 1000.0 * double(time_step) / double(time_scale);
  return ms >= 1.0 ? ms : 16.66667;
}

}  // namespace

int32_t RefreshModeOfItem(int32_t item) { return std::clamp(item, 1, 4) - 1; }

void CopyParameterFields(PF_ParamDef* const params[], KOVARenderContext& ctx) {
  const ParamReader p{params};
  CopyParameters(p, ctx);
  CopyGainMaskAndVignette(p, ctx);
  ApplyCustomGlitch(p, GlitchMaster(nullptr, p), ctx);
}

OutputKind ClassifyOutput(const PF_InData* in_data, const PF_EffectWorld* output) {
  OutputKind k;
  k.format = kFmtARGB8;
  if (!QueryWorldPixelFormat(in_data, output, &k.format)) k.format = kFmtARGB8;
  k.isFloat = k.format == kFmtARGB32;
  // A world named 'ae16' holds 16-bit pixels whatever its flags say.
  k.isDeep = k.isFloat || k.format == kFmtARGB16 || (output && (output->world_flags & PF_WorldFlag_DEEP));
  return k;
}

double ShutterSpeedMsOfItem(int32_t item) {
  static constexpr float kDenominators[11] = {60, 90, 120, 180, 250, 320, 500, 1000, 2000, 4000, 8000};
  return double(1000.0f / kDenominators[std::clamp(item, 1, 11) - 1]);
}

ProgressRows FrameProgressRows(const FrameRequest& req) {
  ProgressRows rows;
  const PF_EffectWorld& out = *req.output;
  if (req.smart) {
    rows.count = out.height;
    return rows;
  }
  rows.start = std::max(0, out.extent_hint.top);
  const int64_t h = int64_t(out.extent_hint.bottom) - int64_t(out.extent_hint.top);
  rows.count = h > 0 ? int32_t(std::min<int64_t>(h, out.height)) : out.height;
  return rows;
}

void BuildRenderContext(const FrameRequest& req, ParamCheckout& trail, KOVARenderContext& ctx) {
  PF_InData* in = req.in_data;
  const ParamReader p{req.params};

  // Frame and host.
  ctx.outputOriginX = OriginX(req.origin);
  ctx.outputOriginY = OriginY(req.origin);
  ctx.isPremiere = IsPremiereHost(in);
  ctx.useWorldOrigin = req.smart != 0;
  ctx.srcWorld = req.input;
  ctx.width = req.input->width;
  ctx.height = req.input->height;

  // Parameter copy.
  CopyParameters(p, ctx);

  // Refresh Rate; Auto decided from the source at once (the auto mask pitch
  // below sets the same reading again: the source does not change in between).
  const int32_t refreshMode = RefreshModeParam(p);
  const int32_t detectDepth = DetectDepthForOutput(req.out);
  const int32_t detectedStandard =
      refreshMode != 0 ? 0 : DetectVideoStandard(ctx.srcWorld, ctx.width, ctx.height, detectDepth);
  ctx.refreshRate = refreshMode != 0 ? refreshMode : detectedStandard;

  // Trail frame, one frame earlier at the host's own time.
  if (p.F(kParamPhosphorPersistenceTrails) > 0.0 &&
      trail.Checkout(in, kParamInput, HostTimeStepsBack(in->current_time, in->time_step, 1), in->time_step, in->time_scale)) {
    ctx.trailWorld = &trail.def().u.ld;
    ctx.trailValid = true;
    uint32_t tag = kFmtARGB8;
    QueryWorldPixelFormat(in, ctx.trailWorld, &tag);
    ctx.trailFormat = int32_t(tag);
  }

  // Geometry fit from the user's geometry alone.
  ctx.fitScale = SanitizeFitScale(ComputeFitScale(ctx));

  // First preset switch.
  const int32_t preset = p.P(kParamPreset);
  if (preset > 1) ApplyPresetSwitchFirst(ctx, preset);

  // Time, gain, mask and vignette.
  ctx.timeValue = in->current_time;
  ctx.timeScale = int32_t(in->time_scale);
  ctx.frameMs = FrameMilliseconds(in->time_step, in->time_scale);
  CopyGainMaskAndVignette(p, ctx);

  // Second preset switch (its common glitch block runs for Custom too).
  ApplyPresetSwitchSecond(ctx, preset);

  // Custom glitch settings.
  if (preset == 1) ApplyCustomGlitch(p, GlitchMaster(in, p), ctx);

  // Mains frequency.
  if (ctx.refreshRate != 1) {
    ctx.humStrength *= 1.1;
    ctx.humSpeed *= 1.1;
  }

  // Circuit bending, for every preset value.
  ctx.bendMode = p.P(kParamBendMode);
  ctx.bendAmount = p.F(kParamBendAmount);
  ctx.bendDCOffset = p.F(kParamDCBias);
  ctx.bendScramble = p.F(kParamFrequencyScramble);
  ctx.bendTexture = p.F(kParamBendPattern);
  ctx.bendDecay = p.F(kParamFeedbackDecay);

  // Glitch Time Jitter moves the effect time (not the trail frame's).
  ApplyGlitchTimeJitter(ctx);

  // Tube physics and power state, then the third preset switch.
  CopyTubePhysicsAndPower(p, ctx);
  if (preset > 1) ApplyPresetSwitchThird(ctx, preset);

  // Derived tube values.
  DeriveTubeParams(ctx);

  // Auto mask pitch.
  if (p.C(kParamAutoMaskPitch)) {
    if (refreshMode == 0) ctx.refreshRate = detectedStandard;
    double pitch = ctx.maskPitch, sharpness = ctx.maskSharpness;
    EstimateMaskFromSource(ctx.srcWorld, ctx.width, ctx.height, SourceDepthOf(req.out.isFloat, ctx.srcWorld), pitch,
                           sharpness);
    if (pitch >= 2.0 && pitch <= 6.0) ctx.maskPitch = pitch;
    if (sharpness >= 0.08 && sharpness <= 0.3) ctx.maskSharpness = sharpness;
  }

  // Per-frame derivations.
  PerFrameInputs derived;
  derived.floatOutput = req.out.isFloat;
  derived.fastMode = p.C(kParamFastMode);
  derived.phosphor.enable = p.C(kParamPhosphorPersistenceEnable);
  derived.phosphor.decayR = p.F(kParamDecayR);
  derived.phosphor.decayG = p.F(kParamDecayG);
  derived.phosphor.decayB = p.F(kParamDecayB);
  derived.phosphor.afterglowGain = p.F(kParamAfterglowGain);
  DerivePerFrameValues(ctx, derived);

  // The frame's times and the source's views, once for every pixel of the pass.
  PrepareFrameTimes(ctx);
  PrepareMoireDrift(ctx);
  PrepareSourceView(ctx);
}

}  // namespace kova

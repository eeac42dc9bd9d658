/*
 * Defines the 16-bit kernel's stages and the table that fixes their order. Each entry pairs a
 * one-pixel function with a span form that must leave the states the same. Stage 13 takes the
 * first colour at (fx, fy), so the stages that displace the position stand before it and those
 * that work on R, G, B after it. Stages pass results on through the pixel state, such as tubeR,
 * lineGain, the neighbour samples and maskAlpha, so moving one can leave a later one reading a
 * value not yet written. Many functions here just fix the options of a shared template for this
 * kernel.
 */
#include "engine/kernels/PixelStages16.h"

#include <algorithm>
#include <cmath>

#include "engine/stages/BeamDeflection.h"
#include "engine/stages/BeamSkirt.h"
#include "engine/kernels/BeamSkirtTrailSpans.h"
#include "engine/stages/BeamSpot.h"
#include "engine/stages/CameraShutterChannels.h"
#include "engine/stages/ColourEncoding.h"
#include "engine/kernels/CompositeDecodeSpan.h"
#include "engine/stages/ColourReclamp.h"
#include "engine/stages/ChromaticAberration.h"
#include "engine/stages/CircuitBendColour.h"
#include "engine/stages/ColourTemperature.h"
#include "engine/stages/FinalComposition.h"
#include "engine/kernels/GlareEncodingSpans.h"
#include "engine/stages/FlickerAmounts.h"
#include "engine/stages/GlassGlare.h"
#include "engine/stages/GlassReflection.h"
#include "engine/stages/GlitchWindow.h"
#include "engine/stages/Glow16.h"
#include "engine/kernels/GlowSpans.h"
#include "engine/stages/GrainToGamma.h"
#include "engine/stages/Halation.h"
#include "engine/stages/HighlightKnee.h"
#include "engine/kernels/LineGainSpans16.h"
#include "engine/stages/HighlightRolloff.h"
#include "engine/stages/InlineExposure.h"
#include "engine/stages/InterferenceBurst.h"
#include "engine/stages/Interlace.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/stages/LineBlend.h"
#include "engine/stages/LineDisplacement.h"
#include "engine/stages/LineGain.h"
#include "engine/stages/LineNoise.h"
#include "engine/stages/LocalVignette.h"
#include "engine/stages/NeighbourSamples.h"
#include "engine/stages/NoiseGlow.h"
#include "engine/stages/PhosphorGrain.h"
#include "engine/stages/PhosphorMask.h"
#if KOVA_HAVE_HWY
#include "engine/kernels/SignalNoiseSpan.h"
#include "engine/lanes/PhosphorMaskLanes.h"
#endif
#include "engine/stages/PhosphorTrail.h"
#include "engine/kernels/PixelOutput.h"
#include "engine/base/PixelShared.h"
#include "engine/kernels/PixelStagesOwn16.h"
#include "engine/kernels/RowDrawSpans.h"
#include "engine/stages/PowerCycle.h"
#include "engine/stages/RfColour.h"
#include "engine/stages/ScanlineProfile.h"
#include "engine/stages/ScreenMask.h"
#include "engine/stages/SignalPath.h"
#include "engine/kernels/SignalPathSpan.h"
#include "engine/stages/SmearRfBand.h"
#include "engine/stages/SourceBlends.h"
#include "engine/kernels/StageSpans16.h"
#include "engine/stages/SyncDisturbance.h"
#include "engine/kernels/TubeGeometrySpan.h"
#include "engine/stages/TubeFace.h"
#include "engine/stages/TubePowerEffects.h"
#include "engine/stages/WiringGlitch.h"

namespace kova {

namespace {

// The mask's span form: its lanes where the engine has Highway.
#if KOVA_HAVE_HWY
constexpr auto kPhosphorMask16Span = PhosphorMask16Lanes;
#else
// A null span form makes RunStageOverSpan call the one-pixel mask on each state in turn.
constexpr void (*kPhosphorMask16Span)(const KOVARenderContext&, PixelState*, int32_t) = nullptr;
#endif

using K = Kernel16;

// The tube radius the temperature, vignette and mask read (the 8-bit kernel
// writes it in its radial defocus, which this kernel does not run).
inline void SetTubeRadius(PixelState& s) { s.tubeR = std::sqrt(s.tubeX * s.tubeX + s.tubeY * s.tubeY); }

// Grows with the reduction, 6 at d = 1 and 12 at d = 2, since neighbouring output pixels lie d
// full-resolution columns apart.
inline float FadeOverSixD16(const PixelState& s) { return 6.0f * float(s.d); }

// The radius comes last because it is taken from the tubeX and tubeY that the geometry has just
// written.
void TubeGeometry(const KOVARenderContext& ctx, PixelState& s) {
  TubeGeometryWith(PrepareTubeCoordinates(ctx, /*breathing=*/false), PrepareTubeShape(ctx), s, FadeOverSixD16(s));
  SetTubeRadius(s);
}

// The shared span code leaves the radius to this second pass. Without it tubeR would hold no
// defined value, since BeginPixel gives it none.
void TubeGeometrySpan16(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  TubeGeometryOverSpan(ctx, s, n, /*breathing=*/false, FadeOverSixD16);
  for (int32_t i = 0; i < n; ++i) SetTubeRadius(s[i]);
}

// The three steps work on one state in turn, so their order is part of the result.
void LineDisplacements(const KOVARenderContext& ctx, PixelState& s) {
  HeadSwitching<K>(ctx, s);
  WarpDisplacement(ctx, s);
  CircuitBendDisplacement<K>(ctx, s);
}

// The wiring state, tear and vertical bounce as the 8-bit kernel's; this
// kernel's own flagging and line shift.
void WiringGlitch(const KOVARenderContext& ctx, PixelState& s) { WiringAndGlitch<K>(ctx, s, GlitchEventSet::kPlain); }

// The roll's clock is the posterised tBase, while the field shift below gets the plain t:
// posterising makes the roll step and leaves the shift's clock running.
void Roll(const KOVARenderContext& ctx, PixelState& s) { VerticalRoll<K>(ctx, s, s.tBase); }
void Shift(const KOVARenderContext& ctx, PixelState& s) { FieldShift(ctx, s, s.t); }

// On spans TearJitterSwayNoiseSpan16 stands in for this function, so a step added, dropped or
// moved here has to be matched there.
void TearJitterSwayNoise(const KOVARenderContext& ctx, PixelState& s) {
  SyncTear<K>(ctx, s);
  LineJitter<K>(ctx, s);
  WarpSway(ctx, s);
  SyncNoise<K>(ctx, s);
}

void ChewAndBand(const KOVARenderContext& ctx, PixelState& s) {
  SyncChew<K>(ctx, s, s.t);
  HeadSwitchBand<K>(ctx, s, s.t);
}

// The pixel and span forms both read this constant, which keeps their push of 0.35 and its edge
// weighting equal.
constexpr RfSpikePush kRfSpikePush16{0.35f, /*edgeWeighted=*/true};
void Spikes(const KOVARenderContext& ctx, PixelState& s) { RfSpikes<K>(ctx, s, s.t, kRfSpikePush16); }
// The member pointer tells the shared code which field holds the time, so each pixel's own t is
// used, as in Spikes.
void SpikesSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  RfSpikesOverSpan<K>(ctx, s, n, &PixelState::t, kRfSpikePush16);
}

void Quantise(const KOVARenderContext& ctx, PixelState& s) { ResolutionQuantise(ctx, s); }
// The offset is on whatever the settings say; the unused context is there to fit the table's
// function type.
void AlwaysFieldOffset(const KOVARenderContext&, PixelState& s) { FieldOffset(s, /*on=*/true); }

// The border fade stands last so that it covers the displacement of all three steps before it.
void JitterAndDeflection(const KOVARenderContext& ctx, PixelState& s) {
  QualityJitter<K>(ctx, s);
  BloomDeflection(ctx, s);
  ScanVelocityModulation<K>(ctx, s);
  FadeDisplacementAtBorder(s);
}

void FocusRadius(const KOVARenderContext& ctx, PixelState& s) { SetFocusRadius(ctx, s, /*withDrift=*/false); }

// Replaces the black that BeginPixel set with the colour read at the displaced position.
// centerSample matters much later: DecideAlpha tests its alpha, and one left at the neutral 0
// would make the pixel transparent outside the editing host.
void SpotAndCentre(const KOVARenderContext& ctx, PixelState& s) {
  const BeamColour c = MainPathColourPlain<K>(ctx, s, s.fx, s.fy, CompositeLinePhase(s));
  s.R = c.r;
  s.G = c.g;
  s.B = c.b;
  s.centerSample = CenterSamplePlain<K>(ctx, s);
}

// For the composite connections with the prepared view: the span's decode
// from reads made together, each pixel's centre sample its centre read (the
// bilinear sample, as the pixels have no reduction).
void SpotAndCentreSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  // The result says whether the shared decode handled the span. The callback stores each pixel's
  // centre read, because this path does not go through SpotAndCentre, which would set centerSample
  // itself.
  const bool decoded = DecodeCompositeSpanFromReads<K, /*handC0=*/false>(
      ctx, s, n, [](PixelState& p, const WorkPixel& c) { p.centerSample = c; });
  // Starting over is harmless: SpotAndCentre assigns the colour and the centre sample outright and
  // adds nothing to earlier values.
  if (!decoded)
    for (int32_t i = 0; i < n; ++i) SpotAndCentre(ctx, s[i]);
}

// The ghost looks up the picture at positions of its own through this callback. It uses the same
// colour function as the beam spot, so the echo is decoded like the main image.
void Ghost(const KOVARenderContext& ctx, PixelState& s) {
  ApplyGhost(ctx, s, [&](float gx, float gy, float phase) { return MainPathColourPlain<K>(ctx, s, gx, gy, phase); });
}

// The steps change the same state one after another, each starting from what the last one left.
void SignalPath(const KOVARenderContext& ctx, PixelState& s) {
  Ghost(ctx, s);
  ApplyChromaSmear<K>(ctx, s);
  ApplyRinging<K>(ctx, s);
  ApplyCompositePhaseJitter<K>(ctx, s);
  ApplyLeftEdgeTint(ctx, s);
  ApplyCurvatureFringe<K>(ctx, s);
}

// Hands over two one-pixel functions, Ghost alone and SignalPath as a whole. A step added to
// SignalPath does not thereby reach the span code, yet both forms must end alike.
void SignalPathSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  SignalPathOverSpan<K>(ctx, s, n, Ghost, /*withEdgeBrightness=*/false, SignalPath);
}

void BendColours(const KOVARenderContext& ctx, PixelState& s) { ApplyBendColoursDeep<K>(ctx, s); }

// On spans HalationToRfBandSpan16 takes this function's place, so the order of the five steps and
// the switched-off phase rotation must hold in both.
void HalationToRfBand(const KOVARenderContext& ctx, PixelState& s) {
  ApplyHalation<K>(ctx, s);
  ApplyInlineExposure<K>(ctx, s);
  ApplyInterferenceBurst<K>(ctx, s, InterferenceBurstChance(ctx, s), /*rotatePhaseError=*/false);
  ApplyBeamSmear<K>(ctx, s);
  ApplyRfBand<K>(ctx, s);
}

// One set of options for Encoding and EncodingSpan, so the two forms cannot come to differ in
// them.
constexpr DotCrawlOptions kDotCrawl16{/*edgeFactor=*/false, /*gateOnPercent=*/true};

void Encoding(const KOVARenderContext& ctx, PixelState& s) { EncodeDecodeColour<K>(ctx, s, s.t, kDotCrawl16); }
void EncodingSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  EncodeDecodeColourOverSpan<K>(ctx, s, n, kDotCrawl16);
}

void PowerEffects(const KOVARenderContext& ctx, PixelState& s) {
  // The luma is worked out before the call begins, so it belongs to the incoming colour even if R,
  // G and B are then rewritten through the pointers.
  ApplyTubePowerEffects(ctx, ScanlineRow(ctx, s), ScanlineRows(ctx), L709(s.R, s.G, s.B), &s.R, &s.G, &s.B);
}

// The profile applied to the colour at once, half a line down on odd fields
// (refresh modes 1 to 3); lineGain stays 1.
ScanlineProfileOptions ScanlineProfileOptions16(const KOVARenderContext& ctx, const PixelState& s) {
  const bool resolvedMode = ctx.refreshRate >= 1 && ctx.refreshRate <= 3;
  // At a fieldRate of 60, t = 0.51 gives field 30, which is even and gets no shift; t = 0.52 gives
  // 31.2, so field 31, odd, shifted by 0.5. Testing the low bit also works for negative fields,
  // where % 2 would give -1.
  const bool oddField = (FloorToInt32(s.t * s.fieldRate) & 1) != 0;
  return ScanlineProfileOptions{resolvedMode && oddField ? 0.5f : 0.0f, /*applyAtOnce=*/true};
}
void ScanlineProfile(const KOVARenderContext& ctx, PixelState& s) {
  ApplyScanlineProfile(ctx, s, ScanlineRow(ctx, s), ScanlineProfileOptions16(ctx, s));
}
// Row and options come through callbacks, so the shared code works with the very values
// ScanlineProfile passes for the same pixel.
void ScanlineProfileSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  ScanlineProfileOverSpan(
      ctx, s, n, [&](const PixelState& p) { return ScanlineRow(ctx, p); },
      [&](const PixelState& p) { return ScanlineProfileOptions16(ctx, p); });
}

void Interlace(const KOVARenderContext& ctx, PixelState& s) {
  // The three colour pointers point into the same state that is passed last, so a write through
  // one of them is at once visible through the other.
  ApplyInterlace16(ctx, ctx.srcWorld, ctx.width, ctx.height, s.fx, s.fy, s.py, s.d, &s.R, &s.G, &s.B, &s);
}

void HeadSwitchModulation(const KOVARenderContext& ctx, PixelState& s) { HeadSwitchScanModulation(ctx, s, s.t); }

// The warp's stripes on the line gain, by the fresh source gradient around
// (fx, fy): scale 0.02, at most 0.2.
void WarpModulation(const KOVARenderContext& ctx, PixelState& s) {
  // Tested before the gradient, so no source is read for it while the warp is off. The negated
  // form also returns on a NaN strength.
  if (!(ctx.warpStrength > 0.0001)) return;
  WarpScanModulation(ctx, s, SourceCrossGradient<K>(ctx, s, s.fx, s.fy), 0.02f, 0.2f);
}

void HumRippleSag(const KOVARenderContext& ctx, PixelState& s) {
  HumBars(ctx, s);
  RippleGhost<K>(ctx, s);
  PictureLevelSag(ctx, s);
}

void LineDropouts(const KOVARenderContext& ctx, PixelState& s) { Dropouts<K>(ctx, s, s.t, /*withWireDrop=*/false); }
// The callback gives a writable reference to pixel p's lineGain, so the dropouts act on the gain
// and not on the colour. The stage therefore has to come before the ripple, which applies the line
// gain.
void LineDropoutsSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  DropoutsOverSpan<K>(ctx, s, n, /*withWireDrop=*/false, [s](int32_t p) -> float& { return s[p].lineGain; });
}
void SparkleDots(const KOVARenderContext& ctx, PixelState& s) { Sparkles<K>(ctx, s, s.t); }
void Ripple(const KOVARenderContext& ctx, PixelState& s) { ApplyRippleAndLineGain(ctx, s, s.t); }
void Knee(const KOVARenderContext& ctx, PixelState& s) { HighlightKnee(ctx, s); }
void BeamSkirt(const KOVARenderContext& ctx, PixelState& s) {
  ApplyBeamSkirt<K>(ctx, s, PixelSourceCross<K>(ctx, s, s.fx, s.fy), kBeamSkirt16);
}
// The span's crosses not kept taken together, then the far taps.
void BeamSkirtSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  BeamSkirtTrailSpanReads reads;
  // The crosses must be in place before the skirt that works from them. Null means that no
  // separate copy is wanted, unlike in AberrationAndFringeSpan, which passes an array to fill.
  TakeSpanCrosses<K>(ctx, s, n, reads, nullptr);
  ApplyBeamSkirtOverSpan<K>(ctx, s, n, reads, kBeamSkirt16);
}
void Diffusion(const KOVARenderContext& ctx, PixelState& s) { ApplyDiffusion<K>(ctx, s); }
void DiffusionSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  // Scratch for this call alone: nothing the beam skirt stage read is carried over to here.
  BeamSkirtTrailSpanReads reads;
  ApplyDiffusionOverSpan<K>(ctx, s, n, reads);
}
// The neighbour samples around (fx, fy); with chromatic aberration on, the edge
// gradient from them, the aberration with both shifts three times as large, then
// the fringe: red pushed by the horizontal red step, blue pulled by the blue one.
void AberrationAndFringe(const KOVARenderContext& ctx, PixelState& s) {
  // Set even when both effects are off, because the glass glare takes its contrast from these
  // samples ten stages later.
  SetNeighbourSamples(s, PixelSourceCross<K>(ctx, s, s.fx, s.fy));
  // With the aberration off edgeGrad keeps its earlier value, the 0 from BeginPixel if no stage
  // has written it.
  if (ctx.chromAberr > 0.0001) s.edgeGrad = NeighbourEdgeGradient(s);
  ApplyChromaticAberration<K>(ctx, s, 3.0f);
  const float f = float(ctx.fringeStrength) / 100.0f;
  if (!(ctx.fringeStrength > 0.0001)) return;
  // At a fringeStrength of 50, f is 0.5, so a red step of 0.1 from left to right adds 0.1 × 0.5 ×
  // 2 = 0.1 to red. The result is not clamped here and may leave 0..1.
  s.R += (s.nR.r - s.nL.r) * f * 2.0f;
  s.B -= (s.nR.b - s.nL.b) * f * 2.0f;
}
void AberrationAndFringeSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  BeamSkirtTrailSpanReads reads;
  SourceCross cross[kPixelSpanWidth];
  TakeSpanCrosses<K>(ctx, s, n, reads, cross);
  // The samples and the gradient of the whole span are set before the shared aberration call,
  // which keeps the order each pixel has in AberrationAndFringe.
  for (int32_t i = 0; i < n; ++i) {
    SetNeighbourSamples(s[i], cross[i]);
    if (ctx.chromAberr > 0.0001) s[i].edgeGrad = NeighbourEdgeGradient(s[i]);
  }
  ApplyChromaticAberrationOverSpan<K>(ctx, s, n, reads, 3.0f);
  const float f = float(ctx.fringeStrength) / 100.0f;
  // The gate depends on the context alone, so one test serves the whole span.
  if (!(ctx.fringeStrength > 0.0001)) return;
  for (int32_t i = 0; i < n; ++i) {
    s[i].R += (s[i].nR.r - s[i].nL.r) * f * 2.0f;
    s[i].B -= (s[i].nR.b - s[i].nL.b) * f * 2.0f;
  }
}

// Single pixels darkened at a tenth of the line dropouts' chance.
void PixelDropouts(const KOVARenderContext& ctx, PixelState& s) {
  if (!(ctx.dropoutRate > 0.0001)) return;
  // Multiplied as unsigned so that a large time value wraps instead of overflowing. Taking the
  // time into the hash makes the darkened pixels change from frame to frame.
  const int32_t c = int32_t(100u * uint32_t(ctx.timeValue));
  // A dropoutRate of 50 gives 0.5 × 0.1 = 0.05, about one pixel in twenty if the hash is spread
  // evenly over 0..1.
  if (!(K::H(ctx, s.px, s.py, c) < float(ctx.dropoutRate) / 100.0f * 0.1f)) return;
  // A dropoutDarken of 25 leaves three quarters of the colour, and 100 leaves black.
  const float k = 1.0f - float(ctx.dropoutDarken) / 100.0f;
  s.R *= k;
  s.G *= k;
  s.B *= k;
}

// Differs from SecondPhosphorTrail in the afterglow rule alone. Each of the two has its own span
// function in the table, so a rule changed here must be changed there too.
void PhosphorTrail(const KOVARenderContext& ctx, PixelState& s) {
  ApplyPhosphorTrail(ctx, s, AfterglowRule::kLiftDark);
}

void SecondPhosphorTrail(const KOVARenderContext& ctx, PixelState& s) {
  ApplyPhosphorTrail(ctx, s, AfterglowRule::kNone);
}

// Uses the posterised time. The table's span form is handed no time, so the choice of tBase has to
// be kept the same in both places.
void RfColour(const KOVARenderContext& ctx, PixelState& s) { ApplyRfColour(ctx, s, s.tBase); }
void Reclamp(const KOVARenderContext&, PixelState& s) { ReclampLumaYIQ(s); }

void VignetteShutter(const KOVARenderContext& ctx, PixelState& s) {
  ApplyLocalVignette<K>(ctx, s);
  ApplyCameraShutter(ctx, s);
}
// The temperature comes first, so the vignette and the shutter work on the corrected colour.
void TemperatureVignetteShutter(const KOVARenderContext& ctx, PixelState& s) {
  ApplyColourTemperature(ctx, s);
  VignetteShutter(ctx, s);
}

// Both glare forms call this, the span form once it is given as a callback, so each pixel's own t
// is used and the refresh flicker stays off in both.
GlassGlareOptions GlareOptions16(const PixelState& s) { return GlassGlareOptions{s.t, /*refreshFlicker=*/false}; }
void GlassGlare(const KOVARenderContext& ctx, PixelState& s) {
  ApplyGlassGlare(ctx, s, NeighbourContrast(s), GlareOptions16(s));
}
void GlassGlareSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  // Holds one contrast a pixel at the index of its state, so n must not exceed kPixelSpanWidth;
  // RenderSpanOf passes at most that many.
  float g[kPixelSpanWidth];
  for (int32_t i = 0; i < n; ++i) g[i] = NeighbourContrast(s[i]);
  GlassGlareOverSpan(ctx, s, n, g, GlareOptions16);
}
void PhosphorGrain(const KOVARenderContext& ctx, PixelState& s) { ApplyPhosphorGrain<K>(ctx, s, kPhosphorGrainTaps16); }
void SignalNoise(const KOVARenderContext& ctx, PixelState& s) {
  AddSignalNoise<K>(ctx, s, SignalNoiseAmount(ctx, s), kSignalNoiseHashes16);
}
#if KOVA_HAVE_HWY
// The noise in lanes while the pixels' amounts agree (this kernel's hashes unseeded).
void SignalNoiseSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  SignalNoiseOverSpanBy<K>(ctx, s, n, kSignalNoiseHashes16, /*seed=*/0,
                           [&](const PixelState& p) { return SignalNoiseAmount(ctx, p); });
}
#else
// Null sends the stage through the one-pixel SignalNoise when there are no lanes.
constexpr void (*SignalNoiseSpan)(const KOVARenderContext&, PixelState*, int32_t) = nullptr;
#endif
void SpeckleAndGlints(const KOVARenderContext& ctx, PixelState& s) {
  // Both steps read vignetteGain, for which BeginPixel sets no neutral value, so an earlier stage
  // must have written it.
  ApplyGlassSpeckle<K>(ctx, s, s.vignetteGain);
  AddScratchGlints<K>(ctx, s, s.vignetteGain);
}

void TieWires(const KOVARenderContext& ctx, PixelState& s) { ApplyTieWires(ctx, s); }
// Works at the 16-bit full scale because the coverage it may write to maskAlpha becomes the output
// alpha in stage 57, and so must come before that stage.
void ScreenMask(const KOVARenderContext& ctx, PixelState& s) { ApplyScreenMask(ctx, s, kFull16); }

// The flicker and RF-pattern amounts, then the lift of dark areas by the
// flicker: each channel + (1 - L709) × 0.15 × noiseFlicker, clamped to 0..1.
inline void LiftByFlicker(PixelState& s) {
  // Taken once from the colour before any channel changes, so all three rise equally. A luma of
  // 0.2 with noiseFlicker 0.5 gives 0.8 × 0.15 × 0.5 = 0.06; at luma 1 the lift is 0.
  const float lift = (1.0f - L709(s.R, s.G, s.B)) * 0.15f * s.noiseFlicker;
  s.R = Clamp01(s.R + lift);
  s.G = Clamp01(s.G + lift);
  s.B = Clamp01(s.B + lift);
}
void FlickerAndLift(const KOVARenderContext& ctx, PixelState& s) {
  // Has to be written before the lift, which would otherwise see the neutral 0 and do nothing.
  // rfPattern plays no part in the lift and is just stored in the state.
  s.noiseFlicker = NoiseFlickerAmount(ctx, s);
  s.rfPattern = RfPatternAmount(ctx, s);
  LiftByFlicker(s);
}
// The span's amounts as the 8-bit kernel's glare group takes them, then the lift.
void FlickerAndLiftSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  FlickerAmountsOverSpan(ctx, s, n);
  // A second pass is enough, since a pixel's lift reads and writes its own state alone.
  for (int32_t i = 0; i < n; ++i) LiftByFlicker(s[i]);
}

void RefreshFlicker(const KOVARenderContext& ctx, PixelState& s) {
  ApplyRefreshFlickerGain<K>(ctx, s, /*withShutterFlicker=*/false);
}
void Glow(const KOVARenderContext& ctx, PixelState& s) { ApplyGlow16(ctx, s); }
// The span's nine taps a pixel read together through the shared view.
void GlowSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  const float g = float(ctx.glow) / 100.0f;
  // Must agree with what ApplyGlow16 decides for itself, or the two forms would part. A glow of 50
  // gives g = 0.5; a NaN also returns.
  if (!(g > 0.001f) || ctx.fastMode) return;
  // Without one view that serves the whole span, the pixels go through ApplyGlow16 one by one
  // below.
  if (const SamplerView* view = SpanSourceView<K::Depth>(ctx, s, n)) {
    Glow16OverSpan<K>(ctx, *view, s, n, g);
    return;
  }
  for (int32_t i = 0; i < n; ++i) ApplyGlow16(ctx, s[i]);
}
void CurvatureShading(const KOVARenderContext& ctx, PixelState& s) { ApplyCurvatureShading(ctx, s); }

// The glass's reflectivity band alone (no glass gate), skipped in fast mode.
void ReflectivityBand(const KOVARenderContext& ctx, PixelState& s) {
  const float rf = float(ctx.reflectivity) / 100.0f;
  // The limit applies to the fraction, so a reflectivity of about 0.01 percent or less counts as
  // off.
  if (ctx.fastMode || !(rf > 0.0001f)) return;
  AddReflectivityBand(s, rf, GlassTiltOf(ctx, s));
}

void GlitchWindow(const KOVARenderContext& ctx, PixelState& s) { ApplyGlitchWindow(ctx, s); }
void GlitchWindowSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  // Asked once here, so a span costs a single test while the window is off.
  if (!GlitchWindowOn(ctx)) return;
  for (int32_t i = 0; i < n; ++i) ApplyGlitchWindow(ctx, s[i]);
}

void GlowSpread(const KOVARenderContext& ctx, PixelState& s) {
  // GlowSpreadSpan makes the same fast-mode test at its top, which is why its loop may call
  // ApplyGlowSpread directly.
  if (!ctx.fastMode) ApplyGlowSpread<K>(ctx, s);
}

void GlowSpreadSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  if (ctx.fastMode) return;
  const float d = GlowSpreadAmount(ctx);
  // Leaves before the view is looked up when there is nothing to spread; a NaN amount leaves here
  // as well.
  if (!(d > 0.0001f)) return;
  if (const SamplerView* view = SpanSourceView<K::Depth>(ctx, s, n)) {
    GlowSpreadOverSpan<K>(ctx, *view, s, n, d);
    return;
  }
  for (int32_t i = 0; i < n; ++i) ApplyGlowSpread<K>(ctx, s[i]);
}

// Stages 58 to 61 still run on pixels whose colour is zeroed here, the trail add among them.
void Alpha(const KOVARenderContext& ctx, PixelState& s) { DecideAlpha(ctx.isPremiere, kFull16, s); }
void Rolloff(const KOVARenderContext& ctx, PixelState& s) { CompressHighlights(ctx, s); }
void GrainToGammas(const KOVARenderContext& ctx, PixelState& s) { ApplyGrainPhysicsExposureGammas<K>(ctx, s); }
void GrainToGammasSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  GrainPhysicsExposureGammasOverSpan<K>(ctx, s, n);
}
void Trail(const KOVARenderContext& ctx, PixelState& s) { AddTrail(ctx, s); }

// The mask multiplies last, so whatever the power cycle leaves outside the mask is cut as well.
// The float kernel ends with the same two calls in the same order.
void PowerCycleAndMask(const KOVARenderContext& ctx, PixelState& s) {
  ApplyPowerCycle(ctx, s.px, s.py, s.nx, s.ny, &s.R, &s.G, &s.B);
  ApplyScreenMaskMultiply(ctx, s);
}

// A stage runs over the whole span before the next begins, so a row's place in the table decides
// when it runs. EachPixel wraps the one-pixel function itself and so cannot differ from it; a span
// function of its own has to be kept in step by hand. A stage may read just the fields that
// BeginPixel or a stage above it has written, because the rest of the state is left unset.
constexpr PixelStage16 kStages[] = {
    {1, "tube geometry", TubeGeometry, TubeGeometrySpan16},
    {2, "line displacement", LineDisplacements, EachPixel<LineDisplacements>},
    {3, "wiring and glitch", WiringGlitch, WiringGlitchSpan16},
    {4, "vertical roll", Roll, EachPixel<Roll>},
    {5, "field shift", Shift, EachPixel<Shift>},
    {6, "sync tear, jitter, sway and noise", TearJitterSwayNoise, TearJitterSwayNoiseSpan16},
    {7, "sync chew and head-switch band", ChewAndBand, EachPixel<ChewAndBand>},
    {8, "RF spikes", Spikes, SpikesSpan},
    {9, "resolution quantise", Quantise, EachPixel<Quantise>},
    {10, "field offset", AlwaysFieldOffset, EachPixel<AlwaysFieldOffset>},
    {11, "quality jitter and deflection", JitterAndDeflection, JitterAndDeflectionSpan16},
    {12, "focus radius", FocusRadius, EachPixel<FocusRadius>},
    {13, "beam spot", SpotAndCentre, SpotAndCentreSpan},
    {14, "signal path", SignalPath, SignalPathSpan},
    {15, "circuit-bend colours", BendColours, EachPixel<BendColours>},
    {16, "edge brightness and sharpness", ApplyEdgeBrightnessSharpness16, EachPixel<ApplyEdgeBrightnessSharpness16>},
    {17, "signal loss", ApplySignalLoss16, EachPixel<ApplySignalLoss16>},
    {18, "phosphor trail", PhosphorTrail, PhosphorTrailLiftDarkOverSpan},
    {19, "halation to RF band", HalationToRfBand, HalationToRfBandSpan16},
    {20, "colour encoding", Encoding, EncodingSpan},
    {21, "tube power effects", PowerEffects, TubePowerEffectsSpan16},
    {22, "scanline profile", ScanlineProfile, ScanlineProfileSpan},
    {23, "interlace", Interlace, EachPixel<Interlace>},
    {24, "trail smear and highlight tint", ApplyTrailSmearHighlightTint16, EachPixel<ApplyTrailSmearHighlightTint16>},
    {25, "head-switch scan modulation", HeadSwitchModulation, EachPixel<HeadSwitchModulation>},
    {26, "warp scan modulation", WarpModulation, EachPixel<WarpModulation>},
    {27, "hum bars, ripple ghost, sag", HumRippleSag, HumRippleSagSpan16},
    {28, "dropouts", LineDropouts, LineDropoutsSpan},
    {29, "sparkles", SparkleDots, EachPixel<SparkleDots>},
    {30, "ripple", Ripple, RippleAtTSpan16},
    {31, "highlight knee", Knee, HighlightKneeSpan16},
    {32, "beam skirt", BeamSkirt, BeamSkirtSpan},
    {33, "diffusion", Diffusion, DiffusionSpan},
    {34, "highlight smear", ApplyHighlightSmear16, ApplyHighlightSmear16OverSpan},
    {35, "chromatic aberration and fringe", AberrationAndFringe, AberrationAndFringeSpan},
    {36, "second dropouts", PixelDropouts, EachPixel<PixelDropouts>},
    {37, "RF colour", RfColour, RfColourAtBaseTimeOverSpan},
    {38, "second phosphor trail", SecondPhosphorTrail, PhosphorTrailPlainOverSpan},
    {39, "colour bleed, comb and second encoding", ApplyColourBleedSecondEncoding16,
     ApplyColourBleedSecondEncoding16OverSpan},
    {40, "YIQ re-clamp", Reclamp, EachPixel<Reclamp>},
    {41, "phosphor mask", ApplyPhosphorMask16, kPhosphorMask16Span},
    {42, "temperature, vignette, shutter", TemperatureVignetteShutter, TemperatureVignetteShutterSpan16},
    {43, "tie wires", TieWires, TieWiresSpan16},
    {44, "screen mask", ScreenMask, ScreenMaskSpan16},
    {45, "glass glare", GlassGlare, GlassGlareSpan},
    {46, "phosphor grain", PhosphorGrain, EachPixel<PhosphorGrain>},
    {47, "mask stripe ripple", ApplyMaskStripeRipple16, ApplyMaskStripeRipple16OverSpan},
    {48, "flicker amounts and lift", FlickerAndLift, FlickerAndLiftSpan},
    {49, "signal noise", SignalNoise, SignalNoiseSpan},
    {50, "refresh flicker and gain", RefreshFlicker, RefreshFlickerSpan16},
    {51, "glow", Glow, GlowSpan},
    {52, "curvature shading", CurvatureShading, CurvatureShadingSpan16},
    {53, "reflectivity band", ReflectivityBand, ReflectivityBandSpan16},
    {54, "glass speckle and glints", SpeckleAndGlints, EachPixel<SpeckleAndGlints>},
    {55, "glitch window", GlitchWindow, GlitchWindowSpan},
    {56, "glow spread", GlowSpread, GlowSpreadSpan},
    {57, "alpha decision", Alpha, EachPixel<Alpha>},
    {58, "highlight rolloff", Rolloff, EachPixel<Rolloff>},
    {59, "grain to gammas", GrainToGammas, GrainToGammasSpan},
    {60, "trail add", Trail, EachPixel<Trail>},
    {61, "power cycle and screen-mask multiply", PowerCycleAndMask, EachPixel<PowerCycleAndMask>},
};

}  // namespace

// The table has static storage, so the returned view stays valid for the life of the program and
// callers need no copy.
std::span<const PixelStage16> PixelStages16() { return kStages; }

}  // namespace kova

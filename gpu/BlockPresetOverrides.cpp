/*
 * Keeps one constant list of field and value pairs per preset and writes the chosen list over an
 * already filled block. Field names become block indices at compile time, so applying a preset is
 * a bounds check and a run of indexed stores. Fields that a list does not name keep the value they
 * had, which makes the result depend on the block passed in. The overrides must therefore follow
 * FillBlockByRules, which would otherwise overwrite most of them.
 */
#include "gpu/BlockPresetOverrides.h"

#include "gpu/BlockFieldRules.h"

namespace kova {
namespace {

// Being consteval, it can run only in the compiler: O("vignette", 40) is stored as index 1 and 40.
consteval BlockOverride O(const char* field, float value) {
  const int i = BlockFieldIndex(field);
  // Reaching a throw during constant evaluation is a compile error, so a mistyped name stops the
  // build. Without it, -1 would turn into a huge index when ApplyBlockPresetOverrides converts it
  // to size_t.
  if (i < 0) throw "no such block field";
  return {int16_t(i), value};
}

// clang-format off
constexpr BlockOverride kConsumer80s[] = {
    O("maskType", 1), O("maskPitch", 4), O("maskSharpness", 0.15f), O("scanOpacity", 0.85f), O("scanOpacityN", 0.85f),
    O("curvature", 15), O("bloom", 15), O("glow", 10), O("noise", 8), O("blackLevel", 6), O("halation", 18),
    O("ringing", 10), O("cornerBlur", 15), O("interlaceMode", 2)};
// Values are in the block's own form, after the field rules: 0.92 matches a slider at 92, and
// interlaceMode 1 matches popup item 2.
constexpr BlockOverride kTrinitron90s[] = {
    O("maskType", 2), O("maskPitch", 3), O("maskSharpness", 0.25f), O("scanOpacity", 0.92f), O("scanOpacityN", 0.92f),
    O("curvature", 5), O("bloom", 5), O("glow", 3), O("sharpness", 20), O("blackLevel", 3), O("halation", 12),
    O("ringing", 14), O("cornerBlur", 8), O("interlaceMode", 1)};
// A gainMul of 1.2 is already the multiplier, equal to a gain slider at 20.
constexpr BlockOverride kArcade240p[] = {
    O("maskType", 3), O("maskPitch", 5), O("scanOpacity", 0.95f), O("scanOpacityN", 0.95f), O("scanThickness", 1.4f),
    O("bloom", 25), O("glow", 15), O("gainMul", 1.2f), O("blackLevel", 5), O("halation", 22), O("ringing", 8),
    O("cornerBlur", 10), O("burnIn", 18)};
constexpr BlockOverride kBroadcastPVM[] = {
    O("maskType", 2), O("maskPitch", 2.5f), O("maskSharpness", 0.3f), O("scanOpacity", 0.9f), O("scanOpacityN", 0.9f),
    O("curvature", 2), O("bloom", 2), O("noise", 1), O("blackLevel", 2), O("halation", 8), O("ringing", 6),
    O("cornerBlur", 5), O("interlaceMode", 1)};
constexpr BlockOverride kVintage70s[] = {
    O("maskType", 1), O("maskPitch", 5), O("curvature", 35), O("vignette", 40), O("noise", 15),
    O("scanOpacity", 0.7f), O("scanOpacityN", 0.7f), O("colorBleed", 20), O("blackLevel", 8), O("halation", 20),
    O("ringing", 15), O("cornerBlur", 22), O("interlaceMode", 2)};
constexpr BlockOverride kBroadcastFail[] = {
    O("signalLoss", 40), O("tearStrength", 15), O("noise", 30), O("blackLevel", 4), O("ringing", 12),
    O("interlaceMode", 2)};
constexpr BlockOverride kRFHell[] = {
    O("connType", 1), O("noise", 50), O("blackLevel", 5), O("ringing", 20), O("halation", 10)};
constexpr BlockOverride kInterlaceDrift[] = {
    O("jitter", 2), O("jitterFreq", 0.5f), O("interlaceMode", 2), O("ringing", 8)};
constexpr BlockOverride kVHSTrackingTear[] = {
    O("tearStrength", 8), O("tearDensity", 2), O("noise", 12), O("blackLevel", 4), O("ringing", 6)};
constexpr BlockOverride kNTSCBuzzLines[] = {O("humStrength", 20)};
// The field rules leave tintB to the builder, so this must be written after the builder has
// derived it.
constexpr BlockOverride kBlueGunFailure[] = {O("tintB", 0.2f)};
constexpr BlockOverride kGhostEchoTrails[] = {
    O("phosphor", 80), O("phosphorDecayR", 200), O("phosphorDecayG", 200), O("phosphorDecayB", 200),
    O("halation", 15), O("blackLevel", 3)};
constexpr BlockOverride kNoSignal[] = {O("signalLoss", 100), O("noise", 20), O("blackLevel", 8)};
// clang-format on

// Index: the Preset value; 12 "PAL Tuning Wobble" replaces nothing here.
constexpr std::span<const BlockOverride> kByPreset[] = {
    {}, {}, kConsumer80s, kTrinitron90s, kArcade240p, kBroadcastPVM, kVintage70s, kBroadcastFail,
    kRFHell, kInterlaceDrift, kVHSTrackingTear, kNTSCBuzzLines, {}, kBlueGunFailure, kGhostEchoTrails, kNoSignal};

}  // namespace

std::span<const BlockOverride> BlockPresetOverrides(int32_t preset) {
  // Both bounds are tested before indexing; 16 or -1 gives an empty span, just as the empty
  // entries do.
  if (preset < 0 || preset >= int32_t(std::size(kByPreset))) return {};
  return kByPreset[preset];
}

// Plain assignments, so repeating a preset changes nothing, but applying a second one does not
// undo the first.
void ApplyBlockPresetOverrides(int32_t preset, KOVAGPUParams& block) {
  for (const BlockOverride& o : BlockPresetOverrides(preset)) SetKOVAGPUParamsValue(block, size_t(o.field), o.value);
}

}  // namespace kova

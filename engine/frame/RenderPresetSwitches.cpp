/*
 * Keeps named field values for the built-in looks and writes them over the render context in three
 * passes. The name lists are resolved once, on first use, into constant tables shared by later
 * calls, so a frame only writes ready values. Presets 2..15 take their lists from here, split
 * between the first and second pass; other values get a block of defaults and then their stored
 * row. A later pass overwrites an earlier one where their fields coincide, so the order matters:
 * the quality set by the first pass is replaced by the second for looks 2..6.
 */
#include "engine/frame/RenderPresetSwitches.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

#include "engine/frame/ContextFieldValues.h"
#include "engine/frame/StoredLooks.h"

namespace kova {
namespace {

// clang-format off
// The first switch: fields of the classic looks 2..15 laid in before the time,
// gain and mask of the frame are read.
constexpr LookField kFirst2[] = {{"connType", 1}, {"astigmatism", 20}, {"glow", 10}};
constexpr LookField kFirst3[] = {{"connType", 3}, {"astigmatism", 5}, {"glow", 3}, {"sharpness", 20}};
constexpr LookField kFirst4[] = {{"connType", 4}, {"astigmatism", 15}, {"glow", 15}};
// Zero is written like any other value: it clears an astigmatism the frame already carries, where
// leaving the field out would keep it.
constexpr LookField kFirst5[] = {{"connType", 4}, {"astigmatism", 0}};
constexpr LookField kFirst6[] = {{"connType", 1}, {"astigmatism", 30}};
constexpr LookField kFirst7[] = {{"noise", 30}, {"signalLoss", 40}};
constexpr LookField kFirst8[] = {{"connType", 1}, {"astigmatism", 15}, {"noise", 50}};
// The second list of look 9 has no jitter fields, so both values have to be set here.
constexpr LookField kFirst9[] = {{"jitter", 2}, {"jitterFreq", 0.5}};
constexpr LookField kFirst10[] = {{"noise", 12}};
// Lasts through the second pass because kClassicGlitchBase leaves the dot crawl fields alone;
// kCommonGlitch would set the strength back to 0.
constexpr LookField kFirst11[] = {{"dotCrawlStrength", 50}};
constexpr LookField kFirst12[] = {{"refreshRate", 2}, {"phaseError", 25}};
constexpr LookField kFirst13[] = {{"tintB", 0.2}};
constexpr LookField kFirst14[] = {{"phosphor", 80}};
// The last two fields are the ones kCommonSignalLoss clears. The classic branch of the second pass
// does not write that block, which is what lets 100 and 1 stay.
constexpr LookField kFirst15[] = {{"noise", 20}, {"signalLoss", 100}, {"blueScreenEnable", 1}};

// The common glitch block: every preset value outside 2..15 (Custom included)
// starts its glitch settings here.
constexpr LookField kCommonGlitch[] = {
    {"tearEnabled", 0}, {"rollEnabled", 0}, {"fieldShiftEnabled", 0}, {"humEnabled", 0}, {"rfEnabled", 0},
    {"ghostEnabled", 0}, {"sparkleEnabled", 0},
    {"tearStrength", 0}, {"tearDensity", 0}, {"tearSpeed", 0}, {"rollSpeed", 0},
    {"humStrength", 0}, {"humFreq", 1}, {"humSpeed", 0}, {"rfStrength", 0}, {"rfFreq", 12}, {"rfAngle", 0},
    {"ghostStrength", 0}, {"ghostOffX", 0}, {"ghostOffY", 0}, {"fieldShift", 0}, {"sparkleRate", 0}, {"sparkleGain", 0},
    {"dotCrawlStrength", 0}, {"dotCrawlFreq", 3}, {"dotCrawlSpeed", 1},
    {"headSwitchStrength", 0}, {"headSwitchHeight", 10},
    {"warpStrength", 0}, {"warpFreqY", 3}, {"warpSpeed", 1}, {"warpStripesX", 12},
    {"syncChewStrength", 0}, {"syncChewWidth", 12},
    {"ifBarStrength", 0}, {"ifBarFreq", 2.5}, {"ifBarSpeed", 0.9},
    {"glitchTimeJitter", 0},
    {"wireStrength", 0}, {"wireNoise", 0}, {"wireDropouts", 0}, {"wireSpeed", 50},
};
// Kept from parameters 135 and 136 for Custom, cleared for every other value.
constexpr LookField kCommonSignalLoss[] = {{"signalLoss", 0}, {"blueScreenEnable", 0}};

// Before a classic look's own values: its sync faults start from nothing.
constexpr LookField kClassicGlitchBase[] = {
    {"tearEnabled", 0}, {"rollEnabled", 0}, {"fieldShiftEnabled", 0}, {"humEnabled", 0}, {"rfEnabled", 0},
    {"ghostEnabled", 0}, {"sparkleEnabled", 0},
    {"tearStrength", 0}, {"tearDensity", 0}, {"tearSpeed", 0}, {"rollSpeed", 0},
    {"humStrength", 0}, {"humFreq", 1}, {"humSpeed", 0}, {"rfStrength", 0}, {"rfFreq", 12}, {"rfAngle", 0},
    {"ghostStrength", 0}, {"ghostOffX", 0}, {"ghostOffY", 0}, {"fieldShift", 0}, {"sparkleRate", 0}, {"sparkleGain", 0},
};

// The second switch's classic looks 2..15, each its own values.
constexpr LookField kClassic2[] = {
    {"quality", 2}, {"scanOpacity", 65}, {"curvature", 30}, {"bloom", 30}, {"colorTempMode", 3}, {"noise", 12},
    {"vignette", 15}, {"scanThickness", 1.2}, {"colorBleed", 25}, {"refreshRate", 1}, {"tieWireDark", 0},
    {"overscan", 6}, {"hLinearity", 6}, {"vLinearity", 8}, {"voltageRippleStrength", 20}, {"voltageRippleFreq", 2},
    {"voltageSagCoupling", 35}, {"hBlankPercent", 10}, {"vBlankLines", 42}, {"retraceLeakRate", 8},
    {"retraceLeakGain", 32}, {"chromAberr", 0.8}, {"verticalCA", 0.5}, {"jitter", 0.2}, {"jitterFreq", 2},
    {"dropoutRate", 0.2}, {"dropoutDarken", 20}, {"fringeStrength", 40}, {"reflectivity", 8}, {"glassTilt", 2},
    {"beamGain", 0.8}, {"tieWireCount", 0},
};
// glitchTimeJitter is listed because the classic base does not reset it. The other classic looks
// leave it out and so keep whatever the frame holds.
constexpr LookField kClassic3[] = {
    {"quality", 3}, {"scanOpacity", 55}, {"curvature", 18}, {"bloom", 20}, {"colorTempMode", 2}, {"vignette", 12},
    {"scanThickness", 1.1}, {"colorBleed", 15}, {"noise", 8}, {"glitchTimeJitter", 0}, {"tieWireDark", 8},
    {"overscan", 4}, {"hLinearity", 4}, {"vLinearity", 6}, {"voltageRippleStrength", 12}, {"voltageRippleFreq", 1.6},
    {"voltageSagCoupling", 25}, {"hBlankPercent", 8}, {"vBlankLines", 40}, {"retraceLeakRate", 4},
    {"retraceLeakGain", 24}, {"chromAberr", 0.5}, {"verticalCA", 0.4}, {"jitter", 0.1}, {"jitterFreq", 1.5},
    {"dropoutRate", 0.1}, {"reflectivity", 10}, {"glassTilt", 0}, {"beamGain", 0.9}, {"refreshRate", 1},
    {"dropoutDarken", 15}, {"fringeStrength", 30}, {"tieWireCount", 2},
};
constexpr LookField kClassic4[] = {
    {"quality", 2}, {"scanThickness", 2}, {"scanOpacity", 70}, {"bloom", 40}, {"colorTempMode", 1}, {"vignette", 20},
    {"colorBleed", 35}, {"noise", 10}, {"refreshRate", 1}, {"curvature", 22}, {"tieWireDark", 0}, {"overscan", 7},
    {"hLinearity", 8}, {"vLinearity", 10}, {"voltageRippleStrength", 24}, {"voltageRippleFreq", 2.6},
    {"voltageSagCoupling", 40}, {"hBlankPercent", 12}, {"vBlankLines", 46}, {"retraceLeakRate", 12},
    {"retraceLeakGain", 38}, {"chromAberr", 0.9}, {"verticalCA", 0.6}, {"jitter", 0.3}, {"jitterFreq", 2.5},
    {"dropoutRate", 0.3}, {"dropoutDarken", 22}, {"fringeStrength", 45}, {"reflectivity", 12}, {"glassTilt", 3},
    {"beamGain", 0.85}, {"tieWireCount", 0},
};
constexpr LookField kClassic5[] = {
    {"quality", 3}, {"scanOpacity", 50}, {"curvature", 10}, {"bloom", 15}, {"noise", 6}, {"colorTempMode", 2},
    {"vignette", 10}, {"scanThickness", 1}, {"colorBleed", 8}, {"tieWireDark", 6}, {"overscan", 2}, {"hLinearity", 2},
    {"vLinearity", 3}, {"voltageRippleStrength", 8}, {"voltageRippleFreq", 1.2}, {"voltageSagCoupling", 18},
    {"hBlankPercent", 6}, {"vBlankLines", 38}, {"retraceLeakRate", 2}, {"retraceLeakGain", 18}, {"chromAberr", 0.4},
    {"verticalCA", 0.3}, {"jitter", 0.1}, {"jitterFreq", 1.2}, {"dropoutRate", 0.05}, {"reflectivity", 14},
    {"glassTilt", 0}, {"beamGain", 1}, {"refreshRate", 1}, {"dropoutDarken", 10}, {"fringeStrength", 25},
    {"tieWireCount", 2},
};
// Looks 2..6 switch on none of the sync faults the base turns off. The ifBar fields are outside
// the base, so a look that needs them, as this one does, must give all three itself.
constexpr LookField kClassic6[] = {
    {"quality", 2}, {"curvature", 35}, {"vignette", 25}, {"noise", 14}, {"scanOpacity", 65}, {"colorBleed", 30},
    {"colorTempMode", 1}, {"scanThickness", 1.6}, {"bloom", 35}, {"refreshRate", 2}, {"tieWireCount", 0},
    {"tieWireDark", 0}, {"overscan", 8}, {"hLinearity", 10}, {"vLinearity", 12}, {"voltageRippleStrength", 28},
    {"voltageRippleFreq", 2.2}, {"voltageSagCoupling", 45}, {"chromAberr", 1}, {"verticalCA", 0.7}, {"jitter", 0.4},
    {"jitterFreq", 2.2}, {"dropoutRate", 0.4}, {"dropoutDarken", 28}, {"fringeStrength", 50}, {"reflectivity", 9},
    {"glassTilt", 1}, {"beamGain", 0.8}, {"ifBarStrength", 60}, {"ifBarFreq", 3}, {"ifBarSpeed", 1},
};
// The warp fields are zeroed here because the base does not reset them; without these entries a
// warp set on the frame would show through. chromAberr, fringeStrength, dropoutRate and
// dropoutDarken are minimums for this look, not fixed values.
constexpr LookField kClassic7[] = {
    {"tearStrength", 4}, {"tearEnabled", 1}, {"rollEnabled", 1}, {"fieldShiftEnabled", 1}, {"humEnabled", 1},
    {"tearDensity", 4}, {"tearSpeed", 1}, {"rollSpeed", 2}, {"humFreq", 0.8}, {"rfStrength", 10}, {"rfFreq", 8},
    {"rfAngle", 10}, {"fieldShift", 1.4}, {"chromAberr", 8}, {"fringeStrength", 45}, {"dropoutRate", 10},
    {"dropoutDarken", 55}, {"warpStrength", 0}, {"warpFreqY", 0}, {"warpSpeed", 0}, {"warpStripesX", 0},
    {"syncChewStrength", 40}, {"syncChewWidth", 12}, {"ifBarStrength", 40}, {"ifBarFreq", 2.5}, {"ifBarSpeed", 0.8},
    {"wireStrength", 30}, {"wireNoise", 20}, {"wireDropouts", 15}, {"wireSpeed", 60},
};
constexpr LookField kClassic8[] = {
    {"rfEnabled", 1}, {"rfStrength", 65}, {"tearEnabled", 1}, {"fieldShiftEnabled", 1}, {"humEnabled", 1},
    {"tearStrength", 6}, {"tearDensity", 7}, {"tearSpeed", 1.2}, {"humFreq", 1.4}, {"rfFreq", 18}, {"rfAngle", 25},
    {"fieldShift", 0.8}, {"chromAberr", 10}, {"fringeStrength", 50}, {"dropoutRate", 4}, {"dropoutDarken", 35},
    {"wireStrength", 10}, {"wireNoise", 60}, {"wireDropouts", 5}, {"wireSpeed", 80},
};
// Example of the layering: the base sets tearStrength to 0 and rfFreq to 12, then this list makes
// them 2 and 10, while ghostStrength, not listed, stays at 0.
constexpr LookField kClassic9[] = {
    {"tearEnabled", 1}, {"fieldShiftEnabled", 1}, {"tearStrength", 2}, {"tearDensity", 3}, {"tearSpeed", 0.6},
    {"rfFreq", 10}, {"fieldShift", 2}, {"chromAberr", 6}, {"fringeStrength", 35},
};
// Written outright, unlike looks 7..9: a frame with chromAberr 5 drops to 1.2 here, where look 7
// would raise it to 8.
constexpr LookField kClassic10[] = {
    {"tearStrength", 16}, {"tearDensity", 14}, {"tearEnabled", 1}, {"rollEnabled", 1}, {"fieldShiftEnabled", 1},
    {"humEnabled", 1}, {"tearSpeed", 4}, {"rollSpeed", -1.5}, {"rfFreq", 10}, {"rfAngle", -5}, {"fieldShift", 2.4},
    {"sparkleRate", 0.4}, {"sparkleGain", 0.03}, {"chromAberr", 1.2}, {"verticalCA", 0.5}, {"jitter", 0.9},
    {"jitterFreq", 2.8}, {"dropoutRate", 1.8}, {"dropoutDarken", 50}, {"fringeStrength", 55}, {"reflectivity", 12},
    {"humFreq", 0.9}, {"rfStrength", 15},
};
constexpr LookField kClassic11[] = {
    {"humEnabled", 1}, {"fieldShiftEnabled", 1}, {"rfEnabled", 1}, {"rollSpeed", 0.4}, {"rfFreq", 16},
    {"rfAngle", 18}, {"fieldShift", 1}, {"chromAberr", 1}, {"verticalCA", 0.6}, {"jitter", 0.6}, {"jitterFreq", 2.5},
    {"dropoutRate", 0.8}, {"dropoutDarken", 35}, {"fringeStrength", 40}, {"humFreq", 2}, {"rfStrength", 45},
};
constexpr LookField kClassic12[] = {
    {"rollEnabled", 1}, {"fieldShiftEnabled", 1}, {"humEnabled", 1}, {"rollSpeed", -2.2}, {"rfFreq", 6},
    {"rfAngle", 5}, {"fieldShift", 1.6}, {"chromAberr", 0.8}, {"verticalCA", 0.7}, {"jitter", 0.7}, {"jitterFreq", 2},
    {"dropoutRate", 0.6}, {"dropoutDarken", 30}, {"fringeStrength", 38}, {"humFreq", 0.5}, {"rfStrength", 8},
};
constexpr LookField kClassic13[] = {
    {"tearEnabled", 1}, {"fieldShiftEnabled", 1}, {"rfEnabled", 1}, {"tearStrength", 5}, {"tearDensity", 6},
    {"tearSpeed", 0.9}, {"rfFreq", 20}, {"rfAngle", 15}, {"fieldShift", 1.2}, {"chromAberr", 2.5},
    {"verticalCA", 0.2}, {"jitter", 0.4}, {"jitterFreq", 1.2}, {"dropoutRate", 0.5}, {"dropoutDarken", 25},
    {"fringeStrength", 70}, {"wireStrength", 8}, {"wireNoise", 5}, {"wireDropouts", 2}, {"wireSpeed", 5},
    {"rfStrength", 55},
};
// Of the faults switched off by the base, only the field shift comes back; tear, roll, hum, rf,
// ghost and sparkle stay off.
constexpr LookField kClassic14[] = {
    {"fieldShiftEnabled", 1}, {"fieldShift", 0.6}, {"chromAberr", 1.1}, {"verticalCA", 0.4}, {"jitter", 0.2},
    {"jitterFreq", 1.8}, {"dropoutRate", 0.3}, {"dropoutDarken", 20}, {"fringeStrength", 50},
};
constexpr LookField kClassic15[] = {
    {"tearEnabled", 1}, {"rollEnabled", 1}, {"fieldShiftEnabled", 1}, {"tearStrength", 5}, {"tearDensity", 5},
    {"tearSpeed", 0.8}, {"rollSpeed", -1.8}, {"fieldShift", 1.2}, {"chromAberr", 6}, {"fringeStrength", 35},
    {"dropoutRate", 3}, {"dropoutDarken", 40}, {"warpStrength", 0}, {"warpFreqY", 0}, {"warpSpeed", 0},
    {"warpStripesX", 0}, {"syncChewStrength", 65}, {"syncChewWidth", 14}, {"ifBarStrength", 80}, {"ifBarFreq", 2},
    {"ifBarSpeed", 1.2}, {"wireStrength", 50}, {"wireNoise", 30}, {"wireDropouts", 40}, {"wireSpeed", 90},
};

// The third switch: halation and interlace of looks 2..150.
struct ThirdValues {
  int32_t v;
  double halation;     // < 0: not set
  // 0 is a real mode and is written, as for look 4; only a negative number leaves the context's
  // mode alone.
  int32_t interlace;   // < 0: not set
};
// Each preset value has at most one row. A preset without a row, such as 10..13 or 15, keeps the
// halation and interlace it already has.
constexpr ThirdValues kThird[] = {
    {2, 18, 2}, {3, 12, 1}, {4, 22, 0}, {5, 8, 1}, {6, 20, 2}, {7, -1, 2}, {8, 10, -1}, {9, -1, 2}, {14, 15, -1},
    {16, 5, 1}, {17, 14, 1}, {30, 20, -1}, {31, 30, -1}, {32, 16, -1}, {62, 10, -1}, {63, 10, -1},
    {80, 12, 2}, {81, 16, 2}, {82, 25, -1}, {83, -1, 2}, {84, 6, 1}, {85, 18, -1}, {86, -1, 2}, {87, 6, -1},
    {103, 10, 2}, {104, 8, 2}, {105, 4, 1}, {106, 6, 1}, {107, 18, -1}, {108, 14, 2}, {109, 20, 2}, {110, 22, 2},
    {111, 14, 2}, {112, 12, 2}, {113, 8, 2}, {114, -1, 2}, {115, 10, 2}, {116, 12, -1}, {117, 14, -1},
    {118, 28, -1}, {119, 14, -1}, {120, 22, -1}, {126, -1, 2}, {145, 8, -1}, {146, 10, -1}, {148, -1, 2},
    {150, 18, -1},
};
// clang-format on

struct Classic {
  int32_t v;
  // Views of the constant arrays above, which live as long as the program, so the spans cannot
  // dangle.
  std::span<const LookField> first, second;
  bool raiseFringe;   // chromAberr and fringeStrength only raised
  bool raiseDropout;  // dropoutRate and dropoutDarken only raised
};
// Needs one row for each value from kFirstClassic to kLastClassic. A value left out would still
// count as classic but find empty tables, and so get only the base values.
constexpr Classic kClassics[] = {
    {2, kFirst2, kClassic2, false, false},   {3, kFirst3, kClassic3, false, false},
    {4, kFirst4, kClassic4, false, false},   {5, kFirst5, kClassic5, false, false},
    {6, kFirst6, kClassic6, false, false},   {7, kFirst7, kClassic7, true, true},
    {8, kFirst8, kClassic8, true, true},     {9, kFirst9, kClassic9, true, false},
    {10, kFirst10, kClassic10, false, false}, {11, kFirst11, kClassic11, false, false},
    {12, kFirst12, kClassic12, false, false}, {13, kFirst13, kClassic13, false, false},
    {14, kFirst14, kClassic14, false, false}, {15, kFirst15, kClassic15, true, true},
};
// These bounds choose the branch in the switches and size the tables. A row of kClassics with a
// value above kLastClassic would index past the arrays in Tables.
constexpr int32_t kFirstClassic = 2, kLastClassic = 15;

// A resolved classic value, with whether it is only raised.
struct ClassicValue {
  ResolvedFieldValue value;
  bool raiseOnly;
};

// Indexed directly by preset value, so entries 0 and 1 exist but stay empty.
struct Tables {
  std::vector<ResolvedFieldValue> first[kLastClassic + 1];
  std::vector<ClassicValue> second[kLastClassic + 1];
  std::vector<ResolvedFieldValue> commonGlitch, commonSignalLoss, classicBase;

  Tables() {
    commonGlitch = ResolveLookFields(kCommonGlitch);
    commonSignalLoss = ResolveLookFields(kCommonSignalLoss);
    classicBase = ResolveLookFields(kClassicGlitchBase);
    for (const Classic& c : kClassics) {
      first[c.v] = ResolveLookFields(c.first);
      for (const ResolvedFieldValue& r : ResolveLookFields(c.second)) {
        const char* name = r.field->name;
        // The raise-only fields are recognised by name. If one is renamed in the field table and
        // not here, the match is lost and its value is written outright, with no error.
        const bool fringe = std::strcmp(name, "chromAberr") == 0 || std::strcmp(name, "fringeStrength") == 0;
        const bool dropout = std::strcmp(name, "dropoutRate") == 0 || std::strcmp(name, "dropoutDarken") == 0;
        second[c.v].push_back({r, (fringe && c.raiseFringe) || (dropout && c.raiseDropout)});
      }
    }
  }
};

// The local static is built by the first caller, and the language makes other threads wait until
// it is complete. It is constant afterwards, so renders can read it without a lock.
const Tables& T() {
  static const Tables tables;
  return tables;
}

bool IsClassic(int32_t v) { return v >= kFirstClassic && v <= kLastClassic; }

}  // namespace

void ApplyPresetSwitchFirst(KOVARenderContext& ctx, int32_t preset) {
  if (preset <= 1) return;
  // A starting value for all looks: 3 and 5 raise it to 3 in the second pass, while 7..15 have no
  // quality entry there.
  ctx.quality = 2;
  if (IsClassic(preset)) WriteFieldValues(ctx, T().first[preset]);
}

// Has no early return for values of 1 or below: they take the non-classic path, down to the
// StoredLookRow call.
void ApplyPresetSwitchSecond(KOVARenderContext& ctx, int32_t preset) {
  const Tables& t = T();
  if (IsClassic(preset)) {
    // Must come before the look's own values, or it would wipe them. It holds none of the four
    // raise-only fields, so the comparison below still sees the frame's own values.
    WriteFieldValues(ctx, t.classicBase);
    for (const ClassicValue& c : t.second[preset]) {
      if (c.raiseOnly) {
        // The look's value is a floor: a larger value of the frame stays.
        double look = 0;
        // Reads the resolved bytes as a double, so only fields stored as double may be marked
        // raise-only.
        std::memcpy(&look, c.value.bytes, sizeof look);
        // Decided field by field. For look 7, a frame with dropoutRate 12 and dropoutDarken 30
        // keeps 12, since the look asks for 10, and is raised to 55 for the other.
        if (FieldAsDouble(ctx, *c.value.field) >= look) continue;
      }
      WriteFieldValue(ctx, c.value);
    }
    // Going on would undo the first pass: the common blocks would clear the signalLoss 40 of look
    // 7 and the dotCrawlStrength 50 of look 11.
    return;
  }
  // Defaults first, so that a field the stored row carries replaces its default and one it lacks
  // does not keep a leftover from the frame.
  WriteFieldValues(ctx, t.commonGlitch);
  if (preset != 1) WriteFieldValues(ctx, t.commonSignalLoss);
  WriteFieldValues(ctx, StoredLookRow(preset));
}

void ApplyPresetSwitchThird(KOVARenderContext& ctx, int32_t preset) {
  if (preset <= 1) return;
  // Halation and interlace are tested separately, so a row can set just one: look 7 changes only
  // the interlace mode, look 8 only the halation.
  for (const ThirdValues& r : kThird) {
    if (r.v != preset) continue;
    if (r.halation >= 0) ctx.halation = r.halation;
    if (r.interlace >= 0) ctx.interlaceMode = r.interlace;
  }
}

}  // namespace kova

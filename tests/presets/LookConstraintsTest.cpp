// Rules every built-in look in the table keeps, run over the whole table. A rule
// about a named look applies as soon as that look is in the table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ReferenceLooks.h"
#include "presets/BuiltinLooks.h"
#include "presets/PresetNameList.h"
#include "presets/PresetResets.h"

namespace kova::test {
namespace {

// Runs a table of named rules over every built-in look and reports each breach with the look's
// number and the rule's words. A rule is a function that returns an empty string when the look
// keeps it and a short note on the first breach otherwise, so the last test only compares with "".
// The rules share small lookups: list membership, a look's entry for a parameter, and the
// parameters the reference looks write. What one look alone cannot show has its own test:
// numbering, the size of that parameter set, the average entry count, and two looks ending in the
// same values.
bool Among(int n, const std::vector<int>& list) { return std::find(list.begin(), list.end(), n) != list.end(); }

// Gives the first entry for the parameter, or null when the look does not write it. The pointer
// refers into look.entries, so it is good only as long as the look is. A second entry for the same
// parameter would go unseen here; the rule on double writes catches that.
const LookEntry* EntryOf(const BuiltinLook& look, int param) {
  for (const LookEntry& e : look.entries)
    if (e.param == param) return &e;
  return nullptr;
}

// The parameters the reference looks write together.
const std::set<int>& Universe() {
  // Built once, on first use, because a rule asks for it for each entry of each look.
  static const std::set<int> universe = [] {
    std::set<int> s;
    for (const ReferenceLook& look : Reference().looks)
      for (const ReferenceValue& v : look.values) s.insert(v.index);
    return s;
  }();
  return universe;
}

// The values beyond a slider's range that looks store on purpose: the
// parameter, the looks, and the range their values lie in.
struct BeyondRange {
  int param;
  std::vector<int> looks;
  // Both ends are allowed; with lo equal to hi the stored value must match that number exactly.
  double lo, hi;
};
// A parameter may have several rows, but a look should stand in only one of them: the search below
// returns the first match, so a second row for the same pair would never be checked.
const BeyondRange kBeyondRange[] = {
    {kParamBeamSpreadGain, {2, 3, 4, 5, 6, 16, 17, 25, 72, 73, 77, 78, 79, 86, 102, 105, 106, 107, 108, 110}, 6, 45},
    {kParamMaskSharpness, {22, 79, 90, 93, 100, 145}, 0.32, 0.32},
    {kParamMaskSharpness, {102, 106, 146}, 0.35, 0.35},
    {kParamMaskSharpness, {105}, 0.4, 0.4},
    {kParamDropoutRate, {122}, 8, 8},
    {kParamDropoutRate, {129}, 18, 18},
    {kParamConvergenceStrength, {130}, 35, 35},
    {kParamSyncTearStrength, {136}, 25, 25},
    {kParamSyncEdgeWidth, {136}, 50, 50},
};

const BeyondRange* BeyondRangeCase(int param, int look) {
  for (const BeyondRange& b : kBeyondRange)
    if (b.param == param && Among(look, b.looks)) return &b;
  return nullptr;
}

struct ColorCase {
  int look;
  LookColor color;
};
const ColorCase kColorLooks[] = {
    {13, Blue(0.2)}, {97, Rgb(0.55, 1, 0.58)}, {98, Rgb(0.85, 0.92, 1.05)},
    {116, Rgb(0.15, 1, 0.25)}, {146, Rgb(0.2, 1, 0.3)},
};

// Each rule gives "" when the look keeps it, else what is wrong.
struct Rule {
  const char* words;
  // Sees one look at a time; a rule that compares looks with each other needs a test of its own.
  std::function<std::string(const BuiltinLook&)> check;
};

const Rule kRules[] = {
    {"a preset's own list names between 1 and 47 parameters",
     [](const BuiltinLook& look) {
       const size_t n = look.entries.size();
       return n >= 1 && n <= 47 ? "" : std::to_string(n) + " values";
     }},
    {"no preset writes the same parameter twice",
     [](const BuiltinLook& look) {
       std::set<int> seen;
       for (const LookEntry& e : look.entries)
         if (!seen.insert(e.param).second) return "parameter " + std::to_string(e.param) + " twice";
       // Must be a std::string and not "": all returns of a lambda without a declared return type
       // have to deduce the same type, and the other return is a std::string.
       return std::string();
     }},
    {"across all presets the own lists write 120 different parameters",
     [](const BuiltinLook& look) {
       // Only membership is checked here. The count of 120 is held by the separate test on
       // Universe(), so both are needed for the rule as worded.
       for (const LookEntry& e : look.entries)
         if (!Universe().count(e.param)) return "parameter " + std::to_string(e.param) + " outside the 120";
       return std::string();
     }},
    {"popup values are 1-based item numbers; checkboxes are on or off",
     [](const BuiltinLook& look) {
       for (const LookEntry& e : look.entries) {
         const ParamRow& row = ParamRowAt(e.param);
         // The cast drops the fraction, so 2.5 becomes 2 and no longer compares equal. For a popup
         // of 3 items this leaves 1, 2 and 3 as the accepted values.
         const bool whole = e.value == static_cast<int>(e.value);
         if (row.kind == ParamKind::kPopup && !(whole && e.value >= 1 && e.value <= row.items))
           return "popup " + std::to_string(e.param) + " item " + std::to_string(e.value);
         if (row.kind == ParamKind::kCheckbox && e.value != 0 && e.value != 1)
           return "checkbox " + std::to_string(e.param) + " = " + std::to_string(e.value);
       }
       return std::string();
     }},
    {"values beyond the slider range only where listed, and written as they stand",
     [](const BuiltinLook& look) {
       for (const LookEntry& e : look.entries) {
         const ParamRow& row = ParamRowAt(e.param);
         if (row.kind != ParamKind::kFloat) continue;
         const bool inside = e.value >= row.min && e.value <= row.max;
         const BeyondRange* listed = BeyondRangeCase(e.param, look.number);
         // The ordinary case. A value inside the range that is also listed goes on to the check
         // below and fails there, which keeps the list free of rows no longer needed.
         if (inside && !listed) continue;
         if (!listed) return "parameter " + std::to_string(e.param) + " = " + std::to_string(e.value) + " beyond range";
         // For look 122 the dropout rate passes only if 8 lies outside the slider's range and the
         // stored value is 8; 7.9 or a value within the range is reported.
         if (inside || e.value < listed->lo || e.value > listed->hi)
           return "parameter " + std::to_string(e.param) + " = " + std::to_string(e.value) + ", not the listed value";
       }
       // The loop above sees only entries that exist, so a listed look that no longer writes its
       // parameter has to be found from the list's side.
       for (const BeyondRange& b : kBeyondRange)
         if (Among(look.number, b.looks) && !EntryOf(look, b.param))
           return "listed value of parameter " + std::to_string(b.param) + " missing";
       return std::string();
     }},
    {"\"Refresh Rate\" is written by presets 12, 19, 91, 101, 124 and 125, always with 3 \"PAL 50 Hz\"",
     [](const BuiltinLook& look) {
       const LookEntry* e = EntryOf(look, kParamRefreshRate);
       const bool named = Among(look.number, {12, 19, 91, 101, 124, 125});
       // Checks both directions at once: a named look without the entry is "missing", any other
       // look with it is "written".
       if (named != (e != nullptr)) return std::string(named ? "missing" : "written");
       return !e || e->value == 3 ? std::string() : "item " + std::to_string(e->value);
     }},
    {"the colour parameter is written by presets 13, 97, 98, 116 and 146 only, with their values",
     [](const BuiltinLook& look) {
       const LookEntry* e = EntryOf(look, kParamColor);
       const ColorCase* named = nullptr;
       for (const ColorCase& c : kColorLooks)
         if (c.look == look.number) named = &c;
       if ((named != nullptr) != (e != nullptr)) return std::string(named ? "missing" : "written");
       if (!e) return std::string();
       // Both pointers are set from here on: the two returns above handle a mismatch and the case
       // where neither exists.
       const LookColor& a = e->color;
       const LookColor& b = named->color;
       // The channel masks must be equal, then only channels in the mask are compared, exactly.
       // The number held in a channel outside the mask does not matter.
       const bool same = a.channels == b.channels && (!(a.channels & LookColor::kRed) || a.red == b.red) &&
                         (!(a.channels & LookColor::kGreen) || a.green == b.green) &&
                         (!(a.channels & LookColor::kBlue) || a.blue == b.blue);
       return same ? std::string() : std::string("other channels or fractions");
     }},
    {"a look that writes a tear, hum, RF, wire, dot-crawl, head-switch, warp, sync-chew or hum-bar strength above 0 "
     "also writes the glitch master above 0 (the reference looks 94, 129 and 136 stay as they are)",
     [](const BuiltinLook& look) {
       if (Among(look.number, {94, 129, 136})) return std::string();
       for (int p : {kParamBadWireStrength, kParamWireNoise, kParamWireLooseContact, kParamSyncTearStrength,
                     kParamSyncEdgeChewStrength, kParamPowerRippleStrength, kParamRFStrength,
                     kParamMainsHumBarsStrength, kParamDotCrawlStrength, kParamHeadSwitchNoise, kParamWarpStrength}) {
         const LookEntry* e = EntryOf(look, p);
         // An absent, zero or negative strength asks nothing of the master.
         if (!e || e->value <= 0) continue;
         const LookEntry* master = EntryOf(look, kParamGlitchIntensity);
         // Only the look's own entries count, so a master value coming from the base tables does
         // not satisfy the rule.
         if (!master || master->value <= 0) return "strength " + std::to_string(p) + " without the master";
       }
       return std::string();
     }},
    {"the tie-wire pair is written by presets 16, 17, 25, 78, 79, 90, 96, 100, 102, 105 and 106",
     [](const BuiltinLook& look) {
       const bool named = Among(look.number, {16, 17, 25, 78, 79, 90, 96, 100, 102, 105, 106});
       const bool count = EntryOf(look, kParamTieWireCount), darkness = EntryOf(look, kParamTieWireDarkness);
       // Compared before the list of looks, so from the next line on count speaks for both
       // parameters.
       if (count != darkness) return std::string("half of the pair");
       return named == count ? std::string() : std::string(named ? "missing" : "written");
     }},
};

TEST(LookConstraints, TheReferenceLooksWriteOneHundredTwentyParameters) { EXPECT_EQ(Universe().size(), 120u); }

TEST(LookConstraints, NumbersRunFrom2To151EachOnce) {
  std::set<int> numbers;
  for (const BuiltinLook& look : BuiltinLooks()) {
    EXPECT_GE(look.number, 2);
    EXPECT_LE(look.number, kPresetCount);
    EXPECT_TRUE(numbers.insert(look.number).second) << "look " << look.number << " twice";
    // Compares addresses: the lookup has to return the table's own element, not an equal copy.
    EXPECT_EQ(FindBuiltinLook(look.number), &look);
  }
  // Together with the bounds above, 150 different numbers leave no gap between 2 and 151.
  EXPECT_EQ(numbers.size(), 150u) << "every number 2..151 has its look";
}

// The parameter values a look leaves: the base values written before it (the
// extended ones from 16 up), then its own; a colour entry as its channels.
std::map<int, std::string> LeftValues(const BuiltinLook& look) {
  std::map<int, std::string> left;
  auto write = [&](std::span<const LookEntry> entries) {
    for (const LookEntry& e : entries) {
      if (e.param != kParamColor) {
        // Later writes replace earlier ones, so the three calls below must keep their order.
        // to_string keeps six decimals, so values that differ only beyond those count as the same.
        left[e.param] = std::to_string(e.value);
        continue;
      }
      std::string& c = left[e.param];
      // A question mark stands for a channel nothing has written yet; a first entry with only blue
      // at 0.2 leaves "? ? 0.200000", and a later entry replaces just the channels in its mask.
      if (c.empty()) c = "? ? ?";
      std::istringstream parts(c);
      std::string rgb[3];
      parts >> rgb[0] >> rgb[1] >> rgb[2];
      if (e.color.channels & LookColor::kRed) rgb[0] = std::to_string(e.color.red);
      if (e.color.channels & LookColor::kGreen) rgb[1] = std::to_string(e.color.green);
      if (e.color.channels & LookColor::kBlue) rgb[2] = std::to_string(e.color.blue);
      c = rgb[0] + " " + rgb[1] + " " + rgb[2];
    }
  };
  write(CommonResetEntries());
  if (look.number > 15) write(ExtendedResetEntries());
  write(look.entries);
  return left;
}

TEST(LookConstraints, NoTwoLooksLeaveTheSameValues) {
  std::map<std::map<int, std::string>, int> seen;
  for (const BuiltinLook& look : BuiltinLooks()) {
    // When the key is already there, emplace inserts nothing and returns the existing element, so
    // at->second is the earlier look.
    const auto [at, fresh] = seen.emplace(LeftValues(look), look.number);
    EXPECT_TRUE(fresh) << "looks " << at->second << " and " << look.number << " leave the same values";
  }
}

TEST(LookConstraints, EntriesPerLookAverageAboutEighteen) {
  // fewest starts at 47, the most entries the first rule allows, so any look that keeps that rule
  // can lower or equal it.
  size_t total = 0, fewest = 47, most = 0;
  for (const BuiltinLook& look : BuiltinLooks()) {
    total += look.entries.size();
    fewest = std::min(fewest, look.entries.size());
    most = std::max(most, look.entries.size());
  }
  const double average = double(total) / double(BuiltinLooks().size());
  std::printf("built-in looks: %zu, entries %zu, per look %.2f on average (fewest %zu, most %zu)\n",
              BuiltinLooks().size(), total, average, fewest, most);
  // Accepts averages from 16 to 20.
  EXPECT_NEAR(average, 18, 2);
}

TEST(LookConstraints, EveryLookKeepsEveryRule) {
  for (const BuiltinLook& look : BuiltinLooks())
    for (const Rule& rule : kRules) {
      // A rule stops at its first breach, so a look with two bad entries shows the second only
      // once the first is mended.
      const std::string broken = rule.check(look);
      EXPECT_EQ(broken, "") << "look " << look.number << " breaks: " << rule.words;
    }
}

}  // namespace
}  // namespace kova::test

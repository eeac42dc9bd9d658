/*
 * Sorts a preset name into one of the fixed categories by looking for keywords in it. The tables
 * hold the words, kRules sets their order, and ClassifyPresetCategory walks them and returns an
 * entry of kPresetCategories. The search is case-sensitive and matches inside words.
 */
#include "presets/PresetCategory.h"

#include <cstring>
#include <span>

namespace kova {
namespace {

// The values are indexes into kPresetCategories, so both must keep the same order.
enum Category { kCustom, kConsumer, kBroadcast, kArcade, kVintage, kGlitch };

const char* const kConsumerWords[] = {"Consumer", "Trinitron"};
const char* const kBroadcastWords[] = {"Broadcast", "PVM", "BVM", "Monitor", "Studio"};
const char* const kArcadeWords[] = {"Arcade", "Console", "SNES", "NES", "PS2"};
const char* const kVintageWords[] = {"Vintage",  "TV",       "VHS",      "LaserDisc",  "Betacam", "U-matic",
                                     "Cable",    "Antenna",  "Terminal", "Monochrome", "Security"};
const char* const kGlitchWords[] = {"RF",        "Glitch",       "Broken",    "Sync",        "Warp",
                                    "Degauss",   "Static",       "Signal Loss", "Tracking",  "Hold",
                                    "Tuner",     "Circuit Bend", "Failure",   "Surge",       "Capacitor",
                                    "Flyback",   "AGC",          "Horizontal", "Vertical",   "Color Killer",
                                    "Magnetic",  "Tape",         "Dropout",   "Analog Horror"};
// Short year fragments match whole years: "198" is found in "1985 Hotel", which becomes vintage.
// Being tried last, they give way to other words: "1985 Tape" is a glitch look.
const char* const kEraWords[] = {"197",       "198",      "199",        "200",          "Synthwave", "Lo-Fi",
                                 "Vaporwave", "Grindhouse", "Laserdisc", "PAL",         "NTSC",      "Surveillance",
                                 "Drive-In",  "Karaoke",  "Hotel",      "Airport",      "Hospital",  "School",
                                 "Gas Station", "Telecine", "Kinescope", "Off-Screen",  "Sci-Fi"};

struct CategoryRule {
  Category category;
  std::span<const char* const> keywords;
};

// Tried in order after the whole-name test for "Custom"; the first rule with a
// keyword inside the name decides, and a name that matches none is a glitch look.
const CategoryRule kRules[] = {
    {kConsumer, kConsumerWords}, {kBroadcast, kBroadcastWords}, {kArcade, kArcadeWords},
    {kVintage, kVintageWords},   {kGlitch, kGlitchWords},       {kVintage, kEraWords},
};

}  // namespace

const char* ClassifyPresetCategory(const char* name) {
  // A null name is treated as empty, matches no keyword and ends as a glitch look.
  if (!name) name = "";
  if (std::strcmp(name, "Custom") == 0) return kPresetCategories[kCustom];
  // Rule order outweighs word order: "Arcade Monitor" is a broadcast look, because "Monitor"
  // belongs to the earlier rule.
  for (const CategoryRule& rule : kRules)
    for (const char* keyword : rule.keywords)
      if (std::strstr(name, keyword)) return kPresetCategories[rule.category];
  return kPresetCategories[kGlitch];
}

}  // namespace kova

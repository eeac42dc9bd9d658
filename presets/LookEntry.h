// The one form of a look's values: a list of (parameter index, value) entries,
// used by the built-in looks and by the base values written before them.
#pragma once
#include <cstdint>
#include <span>

#include "shell/ParamIndex.h"

namespace kova {

// The channels of "Color" an entry sets, as fractions of full (1 gives 255);
// channels it does not set keep their value.
struct LookColor {
  enum : uint8_t { kRed = 1, kGreen = 2, kBlue = 4 };
  double red = 0, green = 0, blue = 0;
  uint8_t channels = 0;
};

constexpr LookColor Red(double r) { return {r, 0, 0, LookColor::kRed}; }
constexpr LookColor Green(double g) { return {0, g, 0, LookColor::kGreen}; }
constexpr LookColor Blue(double b) { return {0, 0, b, LookColor::kBlue}; }
constexpr LookColor Rgb(double r, double g, double b) {
  return {r, g, b, LookColor::kRed | LookColor::kGreen | LookColor::kBlue};
}

// One value of a look. `value` is a float slider's value, a popup's 1-based
// item number or a checkbox's 0/1; "Color" carries `color` instead. "Tie Wire
// Count" (an item number) is always directly followed by "Tie Wire Darkness":
// the pair is written in one step.
struct LookEntry {
  KOVAParamIndex param;
  double value;
  LookColor color;

  constexpr LookEntry(KOVAParamIndex p, double v) : param(p), value(v), color{} {}
  constexpr LookEntry(KOVAParamIndex p, LookColor c) : param(p), value(0), color(c) {}
};

// The entries are well formed: colour entries only on "Color" and with at least
// one channel, "Tie Wire Count" always directly followed by "Tie Wire Darkness"
// and the darkness never alone.
constexpr bool LookEntriesWellFormed(std::span<const LookEntry> entries) {
  for (size_t i = 0; i < entries.size(); ++i) {
    const LookEntry& e = entries[i];
    if ((e.param == kParamColor) != (e.color.channels != 0)) return false;
    if (e.param == kParamTieWireCount &&
        (i + 1 >= entries.size() || entries[i + 1].param != kParamTieWireDarkness))
      return false;
    if (e.param == kParamTieWireDarkness && (i == 0 || entries[i - 1].param != kParamTieWireCount)) return false;
  }
  return true;
}

}  // namespace kova

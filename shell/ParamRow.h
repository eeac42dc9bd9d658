// One row of the parameter table: everything the declaration of one parameter
// needs, and what the rest of the effect reads about a parameter (kind,
// default, range). The rows themselves are in shell/ParamTable.h.
#pragma once
#include <cstdint>

#include "platform/ae/EffectAPI.h"
#include "shell/ParamIndex.h"

namespace kova {

// The host's parameter type of each kind.
enum class ParamKind : int32_t {
  kLayer = PF_Param_LAYER,
  kCheckbox = PF_Param_CHECKBOX,
  kColor = PF_Param_COLOR,
  kPopup = PF_Param_POPUP,
  kFloat = PF_Param_FLOAT_SLIDER,
  kGroupStart = PF_Param_GROUP_START,
  kGroupEnd = PF_Param_GROUP_END,
  kButton = PF_Param_BUTTON,
};

// Declaration flags (`flags`) and the panel flag (`ui_flags`).
inline constexpr int32_t kSupervised = PF_ParamFlag_SUPERVISE;     // the host reports user changes
inline constexpr int32_t kCollapsed = PF_ParamFlag_START_COLLAPSED;  // a group starts folded
inline constexpr int32_t kNoKeyframes = PF_ParamFlag_CANNOT_TIME_VARY;
inline constexpr int32_t kHidden = PF_PUI_INVISIBLE;

// How a float slider's current value relates to its default.
enum FloatCurrentValue : uint8_t {
  kDecimalValue,  // the decimal default as a double
  kWidenedFloat,  // the single-precision default widened to a double
};

struct ParamRow {
  KOVAParamIndex index;
  int32_t disk_id;        // the number the host stores the value under
  ParamKind kind;
  const char* name;       // "" for a group end
  int32_t name_text;      // ParamTextTable id of the name; 0: the name is given literally
  double default_value;   // float: decimal default; popup: item number (1-based); checkbox: 0/1; else 0
  double min, max;        // float: valid range = slider range; popup: 1..items; else 0
  int16_t precision;      // float: decimals shown (0, 1, 2)
  int32_t flags;          // kSupervised | kCollapsed | kNoKeyframes
  int32_t ui_flags;       // kHidden
  int16_t items;          // popup: number of items
  const char* text;       // popup: the '|' item list; checkbox, button: the label; else null
  int32_t text_id;        // ParamTextTable id of `text`; 0: given literally
  PF_Pixel color;         // colour: default alpha, red, green, blue
  FloatCurrentValue current;

  // The value a fresh declaration carries (float: see `current`).
  constexpr double CurrentValue() const {
    if (kind == ParamKind::kFloat && current == kWidenedFloat)
      return static_cast<double>(static_cast<float>(default_value));
    return default_value;
  }
  constexpr bool IsHidden() const { return (ui_flags & kHidden) != 0; }
};

// Row builders, one per kind, in the column order of the table.
namespace param_row {

constexpr ParamRow GroupStart(KOVAParamIndex i, int32_t disk, const char* name, int32_t name_text, int32_t flags) {
  return {i, disk, ParamKind::kGroupStart, name, name_text, 0, 0, 0, 0, flags, 0, 0, nullptr, 0, {}, kDecimalValue};
}
constexpr ParamRow GroupEnd(KOVAParamIndex i, int32_t disk) {
  return {i, disk, ParamKind::kGroupEnd, "", 0, 0, 0, 0, 0, 0, 0, 0, nullptr, 0, {}, kDecimalValue};
}
constexpr ParamRow Float(KOVAParamIndex i, int32_t disk, const char* name, int32_t name_text, double dflt, double lo,
                         double hi, int16_t precision, FloatCurrentValue current = kDecimalValue) {
  return {i, disk, ParamKind::kFloat, name, name_text, dflt, lo, hi, precision, 0, 0, 0, nullptr, 0, {}, current};
}
constexpr ParamRow Popup(KOVAParamIndex i, int32_t disk, const char* name, int32_t name_text, int dflt, int items,
                         int32_t flags, int32_t ui_flags, const char* item_list, int32_t item_text) {
  const auto n = static_cast<int16_t>(items);
  return {i, disk, ParamKind::kPopup, name, name_text, static_cast<double>(dflt), 1, static_cast<double>(items), 0,
          flags, ui_flags, n, item_list, item_text, {}, kDecimalValue};
}
constexpr ParamRow Checkbox(KOVAParamIndex i, int32_t disk, const char* name, int32_t name_text, bool on,
                            int32_t flags, int32_t ui_flags, const char* label, int32_t label_text) {
  return {i, disk, ParamKind::kCheckbox, name, name_text, on ? 1.0 : 0.0, 0, 0, 0, flags, ui_flags, 0, label,
          label_text, {}, kDecimalValue};
}
constexpr ParamRow Button(KOVAParamIndex i, int32_t disk, const char* name, int32_t name_text, int32_t flags,
                          const char* label) {
  return {i, disk, ParamKind::kButton, name, name_text, 0, 0, 0, 0, flags, 0, 0, label, 0, {}, kDecimalValue};
}
constexpr ParamRow Color(KOVAParamIndex i, int32_t disk, const char* name, int32_t name_text, PF_Pixel argb) {
  return {i, disk, ParamKind::kColor, name, name_text, 0, 0, 0, 0, 0, 0, 0, nullptr, 0, argb, kDecimalValue};
}
constexpr ParamRow Layer(KOVAParamIndex i, int32_t disk, const char* name, int32_t name_text) {
  return {i, disk, ParamKind::kLayer, name, name_text, 0, 0, 0, 0, 0, 0, 0, nullptr, 0, {}, kDecimalValue};
}

}  // namespace param_row
}  // namespace kova

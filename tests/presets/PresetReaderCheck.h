// The invariant of the preset-file reader, for any bytes at all: it returns,
// and it changes nothing but what a file may change: the value of a parameter
// that files carry (of the parameter's own kind) and that parameter's change
// flag, plus the panel-update request. Shared by the random-mutation test and
// the fuzz target.
#pragma once
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "presets/PresetFile.h"
#include "shell/ParamTable.h"

namespace kova::test {

// A parameter array holding every declared parameter at its default, the
// change flags clear, as the host passes it with a command.
class DefaultParamArray {
 public:
  DefaultParamArray() {
    defs_[kParamInput].param_type = PF_Param_LAYER;
    for (int i = kParamFirstDeclared; i <= kParamLastDeclared; ++i) {
      const ParamRow& row = ParamRowAt(i);
      PF_ParamDef& d = defs_[i];
      d.param_type = static_cast<PF_ParamType>(row.kind);
      d.flags = row.flags;
      d.ui_flags = row.ui_flags;
      std::strncpy(d.name, row.name, sizeof d.name - 1);
      switch (row.kind) {
        case ParamKind::kFloat:
          d.u.fs_d.value = row.CurrentValue();
          d.u.fs_d.valid_min = d.u.fs_d.slider_min = static_cast<float>(row.min);
          d.u.fs_d.valid_max = d.u.fs_d.slider_max = static_cast<float>(row.max);
          break;
        case ParamKind::kPopup:
          d.u.pd.value = static_cast<A_long>(row.default_value);
          d.u.pd.num_choices = row.items;
          d.u.pd.namesptr = row.text;
          break;
        case ParamKind::kCheckbox:
          d.u.bd.value = row.default_value != 0;
          d.u.bd.nameptr = row.text;
          break;
        case ParamKind::kColor:
          d.u.cd.value = d.u.cd.dephault = row.color;
          break;
        default:
          break;
      }
    }
    for (int i = 0; i < kParamCount; ++i) ptrs_[i] = &defs_[i];
  }
  DefaultParamArray(const DefaultParamArray& other) : defs_(other.defs_) {
    for (int i = 0; i < kParamCount; ++i) ptrs_[i] = &defs_[i];
  }
  DefaultParamArray& operator=(const DefaultParamArray&) = delete;
  PF_ParamDef** params() { return ptrs_.data(); }
  const PF_ParamDef& operator[](int i) const { return defs_[i]; }

 private:
  std::array<PF_ParamDef, kParamCount> defs_{};
  std::array<PF_ParamDef*, kParamCount> ptrs_{};
};

// Reads `text` into a fresh default array and checks what changed. Returns an
// empty text when everything holds, else what went wrong.
inline std::string CheckPresetRead(std::string_view text) {
  static const DefaultParamArray before;
  DefaultParamArray after(before);
  PF_OutData out{};
  out.out_flags = 0x10;  // a flag set earlier stays set
  const bool accepted = ReadPresetText(text, after.params(), &out);
  const A_long expected_flags = accepted ? (0x10 | PF_OutFlag_SEND_UPDATE_PARAMS_UI) : 0x10;
  if (out.out_flags != expected_flags) return "out flags " + std::to_string(out.out_flags);
  PF_OutData blank{};
  blank.out_flags = out.out_flags;
  if (std::memcmp(&blank, &out, sizeof out) != 0) return "the output record changed beyond its flags";
  for (int i = 0; i < kParamCount; ++i) {
    const PF_ParamDef& b = before[i];
    const PF_ParamDef& a = after[i];
    if (std::memcmp(&a, &b, sizeof a) == 0) continue;
    const std::string where = "index " + std::to_string(i) + ": ";
    if (!accepted) return where + "changed by a refused file";
    if (!IsPresetFileIndex(i) || !IsPresetFileKind(b.param_type)) return where + "not a parameter files carry";
    if (a.uu.change_flags != PF_ChangeFlag_CHANGED_VALUE) return where + "changed without its change flag";
    // Everything but the value of the parameter's kind must be as it was.
    PF_ParamDef expect = b;
    expect.uu.change_flags = PF_ChangeFlag_CHANGED_VALUE;
    switch (b.param_type) {
      case PF_Param_FLOAT_SLIDER:
        if (!std::isfinite(a.u.fs_d.value)) return where + "a float that is not finite";
        expect.u.fs_d.value = a.u.fs_d.value;
        break;
      case PF_Param_CHECKBOX:
        if (a.u.bd.value != 0 && a.u.bd.value != 1) return where + "a checkbox neither 0 nor 1";
        expect.u.bd.value = a.u.bd.value;
        break;
      case PF_Param_POPUP:
        expect.u.pd.value = a.u.pd.value;
        break;
      case PF_Param_COLOR:
        expect.u.cd.value = a.u.cd.value;
        break;
      default:
        break;
    }
    if (std::memcmp(&a, &expect, sizeof a) != 0) return where + "changed beyond its value";
  }
  return {};
}

}  // namespace kova::test

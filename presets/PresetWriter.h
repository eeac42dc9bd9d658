// The writes a built-in look makes into a parameter array. Each write skips a
// missing record and sets the record's changed-value flag after writing.
#pragma once
#include "platform/ae/EffectAPI.h"

namespace kova {

class PresetWriter {
 public:
  // `params`: the 226 records by parameter index; any record may be null.
  explicit PresetWriter(PF_ParamDef* const params[]) : params_(params) {}

  // A float slider gets `value` as it stands (no range clamp); a record of
  // another type is left alone and unflagged.
  void SetFloatParam(int index, double value) const;
  // A checkbox gets 1 for any value but 0, else 0; a popup gets `value`; a
  // record of another type is left alone and unflagged.
  void SetChoiceParam(int index, int value) const;
  // "Tie Wire Count" gets item wires + 1 by the choice rule (2 wires: "Two"),
  // then "Tie Wire Darkness" gets `darkness` by the float rule.
  void SetTieWire(int wires, double darkness) const;
  // One channel of "Color" becomes x * 255 + 0.5 truncated, limited to 0..255;
  // the other channels and alpha stay. Only a missing record is skipped.
  void SetColorRed(double x) const;
  void SetColorGreen(double x) const;
  void SetColorBlue(double x) const;

 private:
  PF_ParamDef* Record(int index) const;

  PF_ParamDef* const* params_;
};

}  // namespace kova

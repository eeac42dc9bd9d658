/*
 * Stores a look's values in host parameter records. Every setter finds its record through Record,
 * writes the union member for that kind and then flags the change.
 */
#include "presets/PresetWriter.h"

#include "engine/base/FloatToInt.h"
#include "shell/ParamIndex.h"

namespace kova {
namespace {

// The host reads this flag to learn that the plug-in changed the value.
void MarkChanged(PF_ParamDef& p) { p.uu.change_flags = PF_ChangeFlag_CHANGED_VALUE; }

// Adding 0.5 before truncating rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
A_u_char ColorByte(double x) { return static_cast<A_u_char>(TruncClamped(x * 255.0 + 0.5, 255)); }

}  // namespace

// A null array or an index outside the table gives null, which the setters treat as nothing to
// write.
PF_ParamDef* PresetWriter::Record(int index) const {
  return params_ && index >= 0 && index < kParamCount ? params_[index] : nullptr;
}

void PresetWriter::SetFloatParam(int index, double value) const {
  PF_ParamDef* p = Record(index);
  if (!p || p->param_type != PF_Param_FLOAT_SLIDER) return;
  p->u.fs_d.value = value;
  MarkChanged(*p);
}

void PresetWriter::SetChoiceParam(int index, int value) const {
  PF_ParamDef* p = Record(index);
  if (!p) return;
  if (p->param_type == PF_Param_CHECKBOX) {
    p->u.bd.value = value != 0 ? 1 : 0;
  } else if (p->param_type == PF_Param_POPUP) {
    p->u.pd.value = value;
  } else {
    return;
  }
  MarkChanged(*p);
}

void PresetWriter::SetTieWire(int wires, double darkness) const {
  // Popup items count from 1, so item 1 means no wires.
  SetChoiceParam(kParamTieWireCount, wires + 1);
  SetFloatParam(kParamTieWireDarkness, darkness);
}

void PresetWriter::SetColorRed(double x) const {
  if (PF_ParamDef* p = Record(kParamColor)) {
    p->u.cd.value.red = ColorByte(x);
    MarkChanged(*p);
  }
}

void PresetWriter::SetColorGreen(double x) const {
  if (PF_ParamDef* p = Record(kParamColor)) {
    p->u.cd.value.green = ColorByte(x);
    MarkChanged(*p);
  }
}

void PresetWriter::SetColorBlue(double x) const {
  if (PF_ParamDef* p = Record(kParamColor)) {
    p->u.cd.value.blue = ColorByte(x);
    MarkChanged(*p);
  }
}

}  // namespace kova

/*
 * Turns one table row into the host's parameter definition: the record is zeroed, the fields
 * shared by the kinds are copied, then the row's kind selects which union member is filled. Texts
 * go through RowText, which prefers a text id over the literal. Fields left unset stay zero.
 */
#include "shell/ParamDeclare.h"

#include <cstring>

#include "engine/base/FloatToInt.h"
#include "shell/ParamText.h"

namespace kova {
namespace {

// A text the table gives by id comes from ParamTextTable, else the literal.
const char* RowText(int32_t id, const char* literal) { return id ? GetParamText(id) : literal; }

constexpr float kCurveTolerance = 0.05f;

}  // namespace

PF_ParamDef MakeParamDef(const ParamRow& row) {
  PF_ParamDef def;
  std::memset(&def, 0, sizeof(def));
  def.param_type = static_cast<PF_ParamType>(row.kind);
  def.uu.id = row.disk_id;
  def.flags = row.flags;
  def.ui_flags = row.ui_flags;
  // The copy stops one byte short of the field, so the zero from memset remains as terminator.
  if (row.kind != ParamKind::kGroupEnd)
    std::strncpy(def.name, RowText(row.name_text, row.name), sizeof(def.name) - 1);

  switch (row.kind) {
    case ParamKind::kFloat: {
      PF_FloatSliderDef& fs = def.u.fs_d;
      // With kWidenedFloat a default of 0.2 becomes about 0.200000003 here; with kDecimalValue it
      // stays the double 0.2. The default field below is single precision either way.
      fs.value = row.CurrentValue();
      fs.dephault = static_cast<float>(row.default_value);
      fs.valid_min = fs.slider_min = static_cast<float>(row.min);
      fs.valid_max = fs.slider_max = static_cast<float>(row.max);
      fs.precision = row.precision;
      fs.curve_tolerance = kCurveTolerance;
      break;
    }
    case ParamKind::kPopup:
      def.u.pd.value = TruncToInt32(row.default_value);
      def.u.pd.dephault = static_cast<A_short>(def.u.pd.value);
      def.u.pd.num_choices = row.items;
      def.u.pd.namesptr = RowText(row.text_id, row.text);
      break;
    case ParamKind::kCheckbox:
      def.u.bd.value = def.u.bd.dephault = TruncToInt32(row.default_value);
      def.u.bd.nameptr = RowText(row.text_id, row.text);
      break;
    case ParamKind::kButton:
      def.u.button_d.namesptr = RowText(row.text_id, row.text);
      break;
    case ParamKind::kColor:
      def.u.cd.value = def.u.cd.dephault = row.color;
      break;
    case ParamKind::kLayer:  // default: no layer
    case ParamKind::kGroupStart:
    case ParamKind::kGroupEnd:
      break;
  }
  return def;
}

}  // namespace kova

// Fills the host's parameter definition of one parameter from its row.
#pragma once
#include "platform/ae/EffectAPI.h"
#include "shell/ParamRow.h"

namespace kova {

// The definition ParamsSetup appends for `row`: an all-zero record filled with
// kind, disk id, name (at most 31 characters, terminated), flags and the
// kind's value fields. Text pointers point at constant texts.
PF_ParamDef MakeParamDef(const ParamRow& row);

}  // namespace kova

/*
 * Writes a built-in look into a parameter array in layers: shared base values first, then the
 * look's own entries, so a later write to the same parameter wins. Each entry goes to the writer
 * that matches its parameter's declared kind.
 */
#include "presets/ApplyBuiltinPreset.h"

#include "engine/base/FloatToInt.h"
#include "presets/BuiltinLooks.h"
#include "presets/PresetNameList.h"
#include "presets/PresetResets.h"
#include "presets/PresetWriter.h"
#include "shell/ParamTable.h"

namespace kova {
namespace {

constexpr int kLastClassicLook = 15;  // looks 2..15 keep the glitch groups as they are

void WriteColor(const PresetWriter& w, const LookColor& c) {
  if (c.channels & LookColor::kRed) w.SetColorRed(c.red);
  if (c.channels & LookColor::kGreen) w.SetColorGreen(c.green);
  if (c.channels & LookColor::kBlue) w.SetColorBlue(c.blue);
}

void WriteOwnValues(PF_ParamDef* const params[], int preset) {
  if (const BuiltinLook* look = FindBuiltinLook(preset)) WriteLookEntries(params, look->entries);
}

}  // namespace

void WriteLookEntries(PF_ParamDef* const params[], std::span<const LookEntry> entries) {
  const PresetWriter w(params);
  for (size_t i = 0; i < entries.size(); ++i) {
    const LookEntry& e = entries[i];
    // The count and the entry after it go out in one call, and the index moves past both: values 3
    // and 6 become SetTieWire(2, 6). The following entry is taken as the second half whatever its
    // id, so keep the two adjacent.
    if (e.param == kParamTieWireCount && i + 1 < entries.size()) {
      w.SetTieWire(TruncToInt32(e.value) - 1, entries[++i].value);
      continue;
    }
    const ParamRow* row = FindParamRow(e.param);
    // An id without a table row is skipped and the entries after it still go out.
    if (!row) continue;
    switch (row->kind) {
      case ParamKind::kFloat: w.SetFloatParam(e.param, e.value); break;
      case ParamKind::kPopup:
      case ParamKind::kCheckbox: w.SetChoiceParam(e.param, TruncToInt32(e.value)); break;
      case ParamKind::kColor: WriteColor(w, e.color); break;
      default: break;
    }
  }
}

void ApplyBuiltinPreset(PF_ParamDef* const params[], int preset) {
  if (!params || preset <= kPresetCustom) return;
  WriteLookEntries(params, CommonResetEntries());
  if (preset <= kLastClassicLook) {
    WriteOwnValues(params, preset);
    return;
  }
  WriteLookEntries(params, ExtendedResetEntries());
  if (preset <= kPresetCount) WriteOwnValues(params, preset);
}

}  // namespace kova

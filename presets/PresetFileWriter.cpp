/*
 * Turns a table of parameter definitions into preset text and puts it on disk. The text is built
 * whole in memory and handed over in one call, so a failure cannot come halfway through formatting
 * a file. Numbers go through std::to_chars, which ignores the locale, to match the reader's
 * std::from_chars.
 */
#include <charconv>

#include "platform/os/ReplaceFile.h"
#include "presets/PresetFile.h"

namespace kova {
namespace {

void AppendInt(std::string& out, long value) {
  // A signed 64-bit integer needs at most 20 characters, so the buffer cannot run short.
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, r.ptr);
}

// 17 significant digits in printf's %g form, independent of the locale.
void AppendDouble(std::string& out, double value) {
  // The longest result has 24 characters, such as -1.7976931348623157e+308.
  char buf[40];
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 17);
  out.append(buf, r.ptr);
}

void AppendValue(std::string& out, const PF_ParamDef& def) {
  switch (def.param_type) {
    case PF_Param_CHECKBOX:
      AppendInt(out, def.u.bd.value != 0 ? 1 : 0);
      break;
    case PF_Param_POPUP:
      AppendInt(out, def.u.pd.value);
      break;
    case PF_Param_FLOAT_SLIDER:
      AppendDouble(out, def.u.fs_d.value);
      break;
    case PF_Param_COLOR: {
      const PF_Pixel& c = def.u.cd.value;
      AppendInt(out, c.red);
      // The reader takes the channels by position, so this order is fixed: opaque red gives "255 0
      // 0 255".
      for (const int channel : {c.green, c.blue, c.alpha}) {
        out += ' ';
        AppendInt(out, channel);
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace

std::string FormatPresetFile(PF_ParamDef* const table[]) {
  std::string out;
  out.reserve(4096);
  out += kPresetFileMagic;
  out += "\r\nPARAM_COUNT ";
  // This is the size of the table, not the number of P lines, since the loop skips some indices.
  AppendInt(out, kPresetFileParamCount);
  out += "\r\n";
  for (int index = kParamFirstDeclared; index <= kParamLastDeclared; ++index) {
    const PF_ParamDef* def = table[index];
    if (!IsPresetFileIndex(index) || !def || !IsPresetFileKind(def->param_type)) continue;
    out += "P ";
    AppendInt(out, index);
    out += ' ';
    AppendInt(out, def->param_type);
    out += ' ';
    AppendValue(out, *def);
    out += "\r\n";
  }
  return out;
}

bool SavePresetFile(const char* path, PF_ParamDef* const table[]) {
  if (!path || !*path || !table) return false;
  const std::string text = FormatPresetFile(table);
  return ReplaceFileContents(path, text.data(), text.size());
}

}  // namespace kova

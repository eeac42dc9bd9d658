// Preset files (".kova"): the user's own looks as plain text.
//
//   KOVA_PRESET_V1
//   PARAM_COUNT 226
//   P <index> <kind> <value>        one line per parameter, in index order
//
// Kinds: 4 checkbox ("0"/"1"), 5 colour (red green blue alpha, 0..255),
// 7 popup (1-based item), 10 float slider (the C locale's %.17g text). Lines end
// in CR LF; the reader also takes LF alone. Files of the older 224-entry layout
// (PARAM_COUNT 224) have every index from 3 on two lower than today.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ae/EffectAPI.h"
#include "shell/ParamIndex.h"

namespace kova {

inline constexpr char kPresetFileMagic[] = "KOVA_PRESET_V1";
inline constexpr int kPresetFileParamCount = kParamCount;  // 226, the input layer included
inline constexpr int kOlderPresetFileParamCount = 224;
// The largest preset file read: a full one is about 2.2 KB.
inline constexpr uint64_t kPresetFileMaxBytes = uint64_t(1) << 20;

// True for the indices a preset file may carry: 1..225 except the library,
// export and load buttons and the Preset popup.
constexpr bool IsPresetFileIndex(int index) {
  return index >= kParamFirstDeclared && index <= kParamLastDeclared && index != kParamKOVALibrary &&
         index != kParamExportKOVA && index != kParamLoadKOVA && index != kParamPreset;
}

// True for the parameter kinds a preset file holds values of.
constexpr bool IsPresetFileKind(int kind) {
  return kind == PF_Param_CHECKBOX || kind == PF_Param_COLOR || kind == PF_Param_POPUP ||
         kind == PF_Param_FLOAT_SLIDER;
}

// The text of a preset file for a table of kParamCount definitions indexed by
// KOVAParamIndex (null where there is no value): the two header lines, then a
// line for each index IsPresetFileIndex allows whose definition is present and
// of a kind IsPresetFileKind allows.
std::string FormatPresetFile(PF_ParamDef* const table[]);

// Writes FormatPresetFile(table) to `path`, replacing an earlier file whole.
// False when the path or the table is missing or the file could not be
// written; an earlier file then stays as it was.
bool SavePresetFile(const char* path, PF_ParamDef* const table[]);

// Reads preset text into the live parameter array: every accepted line's value
// is stored and its parameter marked changed, then the panel update is asked
// for in out_data. False, with nothing changed, when an argument is missing or
// the first line is not exactly the magic line.
bool ReadPresetText(std::string_view text, PF_ParamDef* params[], PF_OutData* out_data);

// ReadPresetText over the contents of the file at `path`; false, with nothing
// changed, when it is no regular file (a pipe is refused without waiting on it),
// cannot be read or holds more than kPresetFileMaxBytes.
bool LoadPresetFile(const char* path, PF_ParamDef* params[], PF_OutData* out_data);

}  // namespace kova

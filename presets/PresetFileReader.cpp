#include <charconv>
#include <cmath>
#include <cstdint>

#include "platform/os/RegularFile.h"
#include "presets/PresetFile.h"

namespace kova {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// The blank-separated words of one line, taken one at a time.
class Words {
 public:
  explicit Words(std::string_view line) : rest_(line) {}
  // The next word, or an empty view when the line has no more.
  std::string_view Next() {
    size_t i = 0;
    while (i < rest_.size() && IsBlank(rest_[i])) ++i;
    size_t j = i;
    while (j < rest_.size() && !IsBlank(rest_[j])) ++j;
    const std::string_view word = rest_.substr(i, j - i);
    rest_.remove_prefix(j);
    return word;
  }

 private:
  std::string_view rest_;
};

// A leading '+' is allowed before a digit or a point; the number must fill the word.
std::string_view WithoutPlus(std::string_view word) {
  if (word.size() >= 2 && word[0] == '+' && word[1] != '+' && word[1] != '-') word.remove_prefix(1);
  return word;
}

// A decimal integer in the range of a 32-bit signed value. Out of range is unreadable.
bool ReadInt(std::string_view word, int32_t& out) {
  word = WithoutPlus(word);
  if (word.empty()) return false;
  int32_t v = 0;
  const auto r = std::from_chars(word.data(), word.data() + word.size(), v);
  if (r.ec != std::errc() || r.ptr != word.data() + word.size()) return false;
  out = v;
  return true;
}

// A finite decimal double; NaN, infinities and values beyond the double range are unreadable.
bool ReadFiniteDouble(std::string_view word, double& out) {
  word = WithoutPlus(word);
  if (word.empty()) return false;
  double v = 0;
  const auto r = std::from_chars(word.data(), word.data() + word.size(), v, std::chars_format::general);
  if (r.ec != std::errc() || r.ptr != word.data() + word.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

A_u_char Modulo256(int32_t v) { return static_cast<A_u_char>(static_cast<uint32_t>(v) & 0xFFu); }

// Red, green, blue, alpha in that order. The first must be readable; after
// that an unreadable number counts as 0 and the numbers after it, like
// missing ones, keep their defaults (0, 0, 0 and alpha 255).
bool ReadColour(Words& words, PF_Pixel& out) {
  int32_t first = 0;
  if (!ReadInt(words.Next(), first)) return false;
  PF_Pixel c{};
  c.alpha = 255;
  c.red = Modulo256(first);
  A_u_char* rest[] = {&c.green, &c.blue, &c.alpha};
  for (A_u_char* channel : rest) {
    const std::string_view word = words.Next();
    if (word.empty()) break;
    int32_t v = 0;
    if (!ReadInt(word, v)) {
      *channel = 0;
      break;
    }
    *channel = Modulo256(v);
  }
  out = c;
  return true;
}

// Reads the value of a parameter line into `def` (whose kind equals the line's).
// False when the value cannot be read; nothing is stored then.
bool ReadValue(Words& words, PF_ParamDef& def) {
  switch (def.param_type) {
    case PF_Param_CHECKBOX: {
      int32_t v = 0;
      if (!ReadInt(words.Next(), v)) return false;
      def.u.bd.value = v != 0 ? 1 : 0;
      return true;
    }
    case PF_Param_POPUP: {
      int32_t v = 0;
      if (!ReadInt(words.Next(), v)) return false;
      def.u.pd.value = v;
      return true;
    }
    case PF_Param_FLOAT_SLIDER: {
      double v = 0;
      if (!ReadFiniteDouble(words.Next(), v)) return false;
      def.u.fs_d.value = v;
      return true;
    }
    case PF_Param_COLOR:
      return ReadColour(words, def.u.cd.value);
    default:
      return false;
  }
}

// Applies the lines after the magic line, one at a time.
class PresetLines {
 public:
  explicit PresetLines(PF_ParamDef* params[]) : params_(params) {}

  void Apply(std::string_view line) {
    Words words(line);
    const std::string_view first = words.Next();
    if (first == "PARAM_COUNT") {
      const std::string_view number = words.Next();
      if (number.empty()) return;
      int32_t v = 0;
      count_ = ReadInt(number, v) ? v : 0;
    } else if (first == "P") {
      ApplyParam(words);
    }
  }

 private:
  void ApplyParam(Words& words) {
    int32_t index = 0, kind = 0;
    if (!ReadInt(words.Next(), index) || !ReadInt(words.Next(), kind)) return;
    if (index < kParamFirstDeclared || index > kParamLastDeclared) return;
    if (count_ == kOlderPresetFileParamCount && index > 2) index += 2;
    if (!IsPresetFileIndex(index) || !IsPresetFileKind(kind)) return;
    PF_ParamDef* def = params_[index];
    if (!def || def->param_type != kind) return;
    if (!ReadValue(words, *def)) return;
    def->uu.change_flags = PF_ChangeFlag_CHANGED_VALUE;
  }

  PF_ParamDef** params_;
  int32_t count_ = -1;
};

// One line without its line break: a carriage return before the line feed goes too.
std::string_view WithoutCR(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

}  // namespace

bool ReadPresetText(std::string_view text, PF_ParamDef* params[], PF_OutData* out_data) {
  if (!params || !out_data) return false;
  size_t end = text.find('\n');
  if (text.empty() || WithoutCR(text.substr(0, end)) != kPresetFileMagic) return false;
  PresetLines lines(params);
  while (end != std::string_view::npos) {
    const size_t start = end + 1;
    end = text.find('\n', start);
    const std::string_view line =
        WithoutCR(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (!line.empty()) lines.Apply(line);
  }
  out_data->out_flags |= PF_OutFlag_SEND_UPDATE_PARAMS_UI;
  return true;
}

bool LoadPresetFile(const char* path, PF_ParamDef* params[], PF_OutData* out_data) {
  if (!path || !params || !out_data) return false;
  std::string text;
  if (!ReadRegularFile(path, kPresetFileMaxBytes, &text)) return false;
  return ReadPresetText(text, params, out_data);
}

}  // namespace kova

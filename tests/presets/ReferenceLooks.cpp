/*
 * Turns the reference text into a table of expected values, lays those values over parameter
 * arrays and compares two arrays record by record. Read follows the section headings and hands
 * each line to the row or look parser; both pass the value text to ParseValue and check the name
 * against the parameter table. The table is built on the first call to Reference and shared from
 * then on, so parse failures are reported in the test that makes that call. Tests build an
 * expected array by calling WriteReference in layers, where a later layer overrides an earlier
 * one, and then pass it to ExpectSameParams.
 */
#include "ReferenceLooks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

namespace kova::test {
namespace {

// The leading number of `text` (e.g. `3 "Cool 9300K"` gives 3).
double LeadingNumber(const std::string& text) {
  // strtod leaves end at the start of the text when it finds no number; the failure is recorded
  // and 0 is returned. Text after the number is ignored.
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  EXPECT_NE(end, text.c_str()) << "no number in '" << text << "'";
  return v;
}

// A value text: on/off, a number with an optional item text or note, the
// colour forms, or the widened single-precision form of the base table.
void ParseValue(const std::string& text, ReferenceValue& v) {
  static const std::regex channel_re(R"re((red|green|blue) ([0-9.]+) \((\d+)\))re");
  // Captures the number in parentheses, the exact widened value, not the short decimal before it.
  static const std::regex widened_re(R"re(^single-precision [0-9.]+ widened to double \(([0-9.]+)\))re");
  std::smatch m;
  // The index decides this, not the text: only the colour record is read as channels.
  if (v.index == kParamColor) {
    if (text.rfind("red, green and blue 255 each", 0) == 0) {
      for (int c = 0; c < 3; ++c) v.fraction[c] = 1, v.byte[c] = 255;
      return;
    }
    const char* names[3] = {"red", "green", "blue"};
    // A text may name one, two or three channels. "blue 0.2 (51)" sets only the third, and the
    // others keep byte -1, which WriteReference takes as "leave alone".
    for (auto it = std::sregex_iterator(text.begin(), text.end(), channel_re); it != std::sregex_iterator(); ++it)
      for (int c = 0; c < 3; ++c)
        if ((*it)[1] == names[c]) v.fraction[c] = std::stod((*it)[2]), v.byte[c] = std::stoi((*it)[3]);
    EXPECT_TRUE(v.byte[0] >= 0 || v.byte[1] >= 0 || v.byte[2] >= 0) << text;
  } else if (text.rfind("on", 0) == 0 || text.rfind("off", 0) == 0) {
    // The second letter tells "on" from "off".
    v.value = text[1] == 'n' ? 1 : 0;
  } else if (std::regex_search(text, m, widened_re)) {
    // This form starts with a word, so it must be tried before LeadingNumber, which would find no
    // number there.
    v.value = std::strtod(m[1].str().c_str(), nullptr);
  } else {
    v.value = LeadingNumber(text);
  }
}

// ASSERT_NE needs a function returning void and leaves only this one; the parser that called it
// carries on.
void CheckName(const ReferenceValue& v) {
  const ParamRow* row = FindParamRow(v.index);
  ASSERT_NE(row, nullptr) << v.index;
  EXPECT_EQ(v.name, row->name) << "index " << v.index;
}

// "| 14 | "CRT Curvature" | 40 |"
ReferenceValue ParseTableRow(const std::string& line) {
  // The pattern contains a parenthesis followed by a quote, which would end a plain raw string,
  // hence the "re" delimiter.
  static const std::regex row_re(R"re(^\| (\d+) \| "([^"]+)"(?: \(checkbox\))? \| (.+) \|$)re");
  std::smatch m;
  ReferenceValue v;
  EXPECT_TRUE(std::regex_match(line, m, row_re)) << line;
  // A row that does not match still yields a value, with index 0 and no name, and Read adds it to
  // the table.
  if (m.empty()) return v;
  v.index = std::stoi(m[1]);
  v.name = m[2];
  ParseValue(m[3], v);
  CheckName(v);
  return v;
}

// "- 13 "Blue Gun Failure" (Glitch, classic; 1 values): 24 Color = blue 0.2 (51)."
ReferenceLook ParseLookLine(const std::string& line) {
  // The last group is lazy so that the closing full stop stays out of the final entry.
  static const std::regex look_re(R"re(^- (\d+) "(.+?)" \(\w+, \w+; (\d+) values\): (.+?)\.?$)re");
  static const std::regex entry_re(R"re(^(\d+) (.+?) = (.+)$)re");
  std::smatch m;
  ReferenceLook look;
  EXPECT_TRUE(std::regex_match(line, m, look_re)) << line;
  if (m.empty()) return look;
  look.number = std::stoi(m[1]);
  look.name = m[2];
  look.count = std::stoi(m[3]);
  std::stringstream entries(m[4].str());
  std::string entry;
  while (std::getline(entries, entry, ';')) {
    // Splitting "a; b" at the semicolon leaves a space before b, which the anchored entry pattern
    // would reject.
    if (!entry.empty() && entry[0] == ' ') entry.erase(0, 1);
    std::smatch e;
    EXPECT_TRUE(std::regex_match(entry, e, entry_re)) << entry;
    // A bad entry is dropped, so the list also ends up shorter than the count the line states.
    if (e.empty()) continue;
    ReferenceValue v;
    v.index = std::stoi(e[1]);
    v.name = e[2];
    ParseValue(e[3], v);
    CheckName(v);
    look.values.push_back(v);
  }
  return look;
}

ReferenceTable Read() {
  std::ifstream in(std::string(KOVA_TEST_DATA_DIR) + "/reference_looks.txt");
  EXPECT_TRUE(in.good()) << "tests/data/reference_looks.txt";
  ReferenceTable text;
  std::string section, line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    // Lines before the first heading, or under an unknown one, are passed over without a failure.
    if (line[0] == '[') {
      section = line;
    } else if (section == "[common reset]") {
      text.common_reset.push_back(ParseTableRow(line));
    } else if (section == "[extended reset]") {
      text.extended_reset.push_back(ParseTableRow(line));
    } else if (section == "[looks]") {
      text.looks.push_back(ParseLookLine(line));
    }
  }
  return text;
}

}  // namespace

const ReferenceTable& Reference() {
  static const ReferenceTable text = Read();
  return text;
}

// The pointer leads into the shared table, so it stays valid; null means the text has no look with
// that number.
const ReferenceLook* FindReference(int number) {
  for (const ReferenceLook& look : Reference().looks)
    if (look.number == number) return &look;
  return nullptr;
}

void WriteReference(PresetParams& params, const std::vector<ReferenceValue>& values) {
  for (const ReferenceValue& v : values) {
    PF_ParamDef& p = params[v.index];
    switch (ParamRowAt(v.index).kind) {
      case ParamKind::kFloat: p.u.fs_d.value = v.value; break;
      case ParamKind::kPopup: p.u.pd.value = static_cast<A_long>(v.value); break;
      case ParamKind::kCheckbox: p.u.bd.value = v.value != 0; break;
      case ParamKind::kColor: {
        A_u_char* channel[3] = {&p.u.cd.value.red, &p.u.cd.value.green, &p.u.cd.value.blue};
        // Alpha is not touched, and a channel at -1 keeps what an earlier layer wrote: after the
        // base table's white, look 13 changes only blue.
        for (int c = 0; c < 3; ++c)
          if (v.byte[c] >= 0) *channel[c] = static_cast<A_u_char>(v.byte[c]);
        break;
      }
      default: ADD_FAILURE() << "no value kind for index " << v.index; break;
    }
    // The flag is raised even when the value written equals the one already there.
    p.uu.change_flags = PF_ChangeFlag_CHANGED_VALUE;
  }
}

void ExpectSameParams(PresetParams& actual, PresetParams& expected, const std::string& what) {
  for (int i = 0; i < kParamCount; ++i) {
    const PF_ParamDef& a = actual[i];
    const PF_ParamDef& e = expected[i];
    // Stops at the first type mismatch, because the type chooses which union member is read below.
    ASSERT_EQ(a.param_type, e.param_type) << what << ", index " << i;
    EXPECT_EQ(a.uu.change_flags, e.uu.change_flags) << what << ", flag of index " << i;
    switch (a.param_type) {
      case PF_Param_FLOAT_SLIDER:
        EXPECT_EQ(Bits(a.u.fs_d.value), Bits(e.u.fs_d.value))
            << what << ", index " << i << ": " << a.u.fs_d.value << " against " << e.u.fs_d.value;
        break;
      case PF_Param_POPUP: EXPECT_EQ(a.u.pd.value, e.u.pd.value) << what << ", index " << i; break;
      case PF_Param_CHECKBOX: EXPECT_EQ(a.u.bd.value, e.u.bd.value) << what << ", index " << i; break;
      case PF_Param_COLOR: {
        const PF_Pixel x = a.u.cd.value, y = e.u.cd.value;
        EXPECT_EQ((std::vector<int>{x.alpha, x.red, x.green, x.blue}),
                  (std::vector<int>{y.alpha, y.red, y.green, y.blue}))
            << what << ", colour";
        break;
      }
      // Other kinds are compared by type and flag only.
      default: break;
    }
  }
}

}  // namespace kova::test

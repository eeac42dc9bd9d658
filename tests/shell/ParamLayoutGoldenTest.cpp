// Compares the parameter table and the definitions ParamsSetup declares with
// a reviewed dump of the stored layout (tests/data/param_table.tsv): index,
// disk id, kind, name and text id, default, current value, range, precision,
// flags, item count, item list or label. A change to any of them fails here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "shell/Handlers.h"
#include "shell/ParamTable.h"
#include "shell/RecordingHost.h"

namespace kova {
namespace {

// Splits each line into cells at tabs, passing over blank lines and those starting with '#'. A
// file that cannot be opened gives an empty list, which the caller's row count check turns into a
// failure.
std::vector<std::vector<std::string>> ReadTsv(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::vector<std::string>> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> cells;
    std::stringstream ss(line);
    std::string cell;
    while (std::getline(ss, cell, '\t')) cells.push_back(cell);
    // getline yields no cell after a final tab, so "a", tab, "b", tab would give two cells. The
    // empty third is added here, otherwise a row with an empty last column would fail the column
    // count.
    if (!line.empty() && line.back() == '\t') cells.emplace_back();
    lines.push_back(cells);
  }
  return lines;
}

// A value outside the enumerators falls through to "?", so the comparison fails with a readable
// text instead of undefined behaviour.
const char* KindName(ParamKind kind) {
  switch (kind) {
    case ParamKind::kLayer: return "layer";
    case ParamKind::kCheckbox: return "checkbox";
    case ParamKind::kColor: return "color";
    case ParamKind::kPopup: return "popup";
    case ParamKind::kFloat: return "float";
    case ParamKind::kGroupStart: return "group_start";
    case ParamKind::kGroupEnd: return "group_end";
    case ParamKind::kButton: return "button";
  }
  return "?";
}

// strtod rounds decimal text to a double, so the results can be compared exactly with the table's
// doubles. Text that is not a number reads as 0.
double Num(const std::string& s) { return std::strtod(s.c_str(), nullptr); }

// The order has to match the columns of the dump. kColumns comes last and so equals the number of
// cells expected in a row, 15.
enum Column { kIndex, kDisk, kKind, kName, kNameText, kDefault, kValue, kMin, kMax, kPrecision, kFlags, kUiFlags,
              kItems, kText, kTextId, kColumns };

TEST(ParamLayout, MatchesTheReviewedDump) {
  const auto golden = ReadTsv(std::string(KOVA_TEST_DATA_DIR "/param_table.tsv"));
  ASSERT_EQ(golden.size(), 225u);

  test::RecordingHost host;
  ASSERT_EQ(ParamsSetup(&host.in_data, &host.out_data), PF_Err_NONE);
  // An assertion rather than an expectation, because the loop below indexes this vector.
  ASSERT_EQ(host.defs.size(), 225u);

  for (const auto& g : golden) {
    ASSERT_EQ(g.size(), static_cast<size_t>(kColumns));
    const int index = std::atoi(g[kIndex].c_str());
    SCOPED_TRACE("index " + g[kIndex] + " " + g[kName]);
    // These bounds protect the lookups below. Index 0 is the input layer, which ParamsSetup does
    // not declare, so index 1 is found at defs[0] and index 225 at defs[224].
    ASSERT_GE(index, 1);
    ASSERT_LE(index, 225);
    const ParamRow& row = ParamRowAt(index);
    const PF_ParamDef& def = host.defs[index - 1];

    EXPECT_EQ(row.index, index);
    EXPECT_EQ(row.disk_id, std::atoi(g[kDisk].c_str()));
    EXPECT_EQ(def.uu.id, row.disk_id);
    EXPECT_STREQ(KindName(row.kind), g[kKind].c_str());
    // The cast works only while each ParamKind enumerator has the same value as the host's
    // parameter type.
    EXPECT_EQ(def.param_type, static_cast<PF_ParamType>(row.kind));
    EXPECT_STREQ(row.name, g[kName].c_str());
    EXPECT_STREQ(def.name, g[kName].c_str());
    EXPECT_EQ(row.name_text, std::atoi(g[kNameText].c_str()));
    EXPECT_EQ(row.flags, std::atoi(g[kFlags].c_str()));
    EXPECT_EQ(def.flags, row.flags);
    EXPECT_EQ(row.ui_flags, std::atoi(g[kUiFlags].c_str()));
    EXPECT_EQ(def.ui_flags, row.ui_flags);
    EXPECT_EQ(row.text_id, std::atoi(g[kTextId].c_str()));
    // A lone "-" stands for a null text pointer, while an empty cell stands for an empty string;
    // the two are kept apart.
    if (g[kText] == "-") {
      EXPECT_EQ(row.text, nullptr);
    } else {
      ASSERT_NE(row.text, nullptr);
      EXPECT_STREQ(row.text, g[kText].c_str());
    }

    switch (row.kind) {
      case ParamKind::kFloat: {
        const PF_FloatSliderDef& fs = def.u.fs_d;
        EXPECT_EQ(row.default_value, Num(g[kDefault]));
        EXPECT_EQ(row.min, Num(g[kMin]));
        EXPECT_EQ(row.max, Num(g[kMax]));
        // The current value has a column of its own because it can differ slightly from the
        // default, as it does where a float was widened to double.
        EXPECT_EQ(row.CurrentValue(), Num(g[kValue]));
        EXPECT_EQ(fs.value, Num(g[kValue]));
        // The definition keeps its default and limits as floats but its value as a double. The
        // golden number is narrowed first, since a decimal such as 0.2 is not equal to its float
        // form when both are compared as doubles.
        EXPECT_EQ(fs.dephault, static_cast<float>(Num(g[kDefault])));
        EXPECT_EQ(fs.valid_min, static_cast<float>(Num(g[kMin])));
        EXPECT_EQ(fs.valid_max, static_cast<float>(Num(g[kMax])));
        // The dump has one range per slider, so the slider's travel is checked against the valid
        // range instead of a column.
        EXPECT_EQ(fs.slider_min, fs.valid_min);
        EXPECT_EQ(fs.slider_max, fs.valid_max);
        EXPECT_EQ(row.precision, std::atoi(g[kPrecision].c_str()));
        EXPECT_EQ(fs.precision, row.precision);
        break;
      }
      case ParamKind::kPopup:
        EXPECT_EQ(row.default_value, Num(g[kDefault]));
        EXPECT_EQ(def.u.pd.value, std::atoi(g[kValue].c_str()));
        EXPECT_EQ(def.u.pd.dephault, std::atoi(g[kDefault].c_str()));
        EXPECT_EQ(row.min, Num(g[kMin]));
        EXPECT_EQ(row.max, Num(g[kMax]));
        EXPECT_EQ(row.items, std::atoi(g[kItems].c_str()));
        EXPECT_EQ(def.u.pd.num_choices, row.items);
        EXPECT_STREQ(def.u.pd.namesptr, g[kText].c_str());
        break;
      case ParamKind::kCheckbox:
        EXPECT_EQ(row.default_value, Num(g[kDefault]));
        EXPECT_EQ(def.u.bd.value, std::atoi(g[kValue].c_str()));
        EXPECT_EQ(def.u.bd.dephault, std::atoi(g[kDefault].c_str()));
        EXPECT_STREQ(def.u.bd.nameptr, g[kText].c_str());
        break;
      case ParamKind::kButton:
        EXPECT_STREQ(def.u.button_d.namesptr, g[kText].c_str());
        break;
      case ParamKind::kColor: {
        int a = 0, r = 0, gr = 0, b = 0;
        // The cell reads alpha, red, green, blue. Requiring four conversions keeps a malformed
        // cell from being compared as zeros.
        ASSERT_EQ(std::sscanf(g[kDefault].c_str(), "%d,%d,%d,%d", &a, &r, &gr, &b), 4);
        // The table row, the current value and the default must all hold the same colour.
        for (const PF_Pixel& px : {row.color, def.u.cd.value, def.u.cd.dephault}) {
          EXPECT_EQ(px.alpha, a);
          EXPECT_EQ(px.red, r);
          EXPECT_EQ(px.green, gr);
          EXPECT_EQ(px.blue, b);
        }
        break;
      }
      case ParamKind::kLayer:
      case ParamKind::kGroupStart:
      case ParamKind::kGroupEnd:
        // These kinds have no value, so the dump must mark their default as absent.
        EXPECT_EQ(g[kDefault], "-");
        break;
    }
  }
}

}  // namespace
}  // namespace kova

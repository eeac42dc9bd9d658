// The reference looks the built-in table is checked against and the two
// base-value tables, read from their text in
// tests/data/reference_looks.txt, and the parameter state a look should leave.
#pragma once
#include <string>
#include <vector>

#include "PresetParams.h"

namespace kova::test {

// One value as the text gives it. Float sliders, popups and checkboxes use
// `value`; "Color" lists its channel fractions and bytes (-1: not set).
struct ReferenceValue {
  int index = 0;
  std::string name;
  double value = 0;
  double fraction[3] = {0, 0, 0};
  int byte[3] = {-1, -1, -1};  // red, green, blue
};

struct ReferenceLook {
  int number = 0;
  std::string name;
  int count = 0;  // the number of values the text states
  std::vector<ReferenceValue> values;
};

struct ReferenceTable {
  std::vector<ReferenceValue> common_reset;
  std::vector<ReferenceValue> extended_reset;
  std::vector<ReferenceLook> looks;
};

// Parsed once; a line that does not parse, or a name that is not the name of
// its index, fails the calling test.
const ReferenceTable& Reference();
const ReferenceLook* FindReference(int number);

// What the array holds after `values` are written over it, by the declared
// kinds, each written record flagged.
void WriteReference(PresetParams& params, const std::vector<ReferenceValue>& values);

// Every record of `actual` against `expected`: type, value (floats bit for bit,
// colours all four bytes) and change flag. `what` names the case.
void ExpectSameParams(PresetParams& actual, PresetParams& expected, const std::string& what);

}  // namespace kova::test

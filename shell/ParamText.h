// The static table of texts by id: parameter and group names, popup item lists,
// checkbox labels and the about texts.
#pragma once
#include <cstdint>
#include <span>

namespace kova {

struct ParamTextEntry {
  int32_t id;
  char text[256];
};

// The table as it is laid out (ids unique, in no particular order).
std::span<const ParamTextEntry> ParamTextTable();

// The text of the first entry with this id; an empty text when there is none.
// Never null; valid for the life of the process.
const char* GetParamText(int32_t id);

}  // namespace kova

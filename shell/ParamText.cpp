#include "shell/ParamText.h"

#include <array>

#include "shell/ParamTable.h"

namespace kova {
namespace {

// Texts that belong to no parameter: the about texts.
struct FixedText {
  int32_t id;
  const char* text;
};
constexpr FixedText kAboutTexts[] = {
    {1, "Ombrel KOVA"},
    {2, "Authentic CRT television simulation with scanlines, phosphor glow, color bleed, curvature, analog noise, "
        "and motion artifacts. Optimized for real-time use."},
};

// Every text with an id: the about texts, then per parameter its name and its
// item list or label where the parameter table gives them an id.
constexpr int CountTexts() {
  int n = static_cast<int>(std::size(kAboutTexts));
  for (const ParamRow& row : ParamRows()) n += (row.name_text != 0) + (row.text_id != 0);
  return n;
}

constexpr bool PutText(ParamTextEntry& entry, int32_t id, const char* text) {
  entry.id = id;
  int n = 0;
  for (; text[n]; ++n) {
    if (n == static_cast<int>(sizeof(entry.text)) - 1) return false;
    entry.text[n] = text[n];
  }
  entry.text[n] = '\0';
  return true;
}

using TextArray = std::array<ParamTextEntry, CountTexts()>;

constexpr TextArray BuildTexts() {
  TextArray out{};
  int k = 0;
  bool fits = true;
  for (const FixedText& t : kAboutTexts) fits &= PutText(out[k++], t.id, t.text);
  for (const ParamRow& row : ParamRows()) {
    if (row.name_text) fits &= PutText(out[k++], row.name_text, row.name);
    if (row.text_id) fits &= PutText(out[k++], row.text_id, row.text);
  }
  if (!fits) out[0].id = 0;  // a text too long for its entry: fails the check below
  return out;
}

constexpr bool IdsAreUniqueAndSet(const TextArray& texts) {
  for (size_t a = 0; a < texts.size(); ++a) {
    if (texts[a].id <= 0) return false;
    for (size_t b = a + 1; b < texts.size(); ++b)
      if (texts[a].id == texts[b].id) return false;
  }
  return true;
}

constexpr TextArray kTexts = BuildTexts();
static_assert(IdsAreUniqueAndSet(kTexts), "text ids are unique and every text fits its 256-byte entry");

}  // namespace

std::span<const ParamTextEntry> ParamTextTable() { return kTexts; }

const char* GetParamText(int32_t id) {
  for (const ParamTextEntry& e : kTexts)
    if (e.id == id) return e.text;
  return "";
}

}  // namespace kova

// Digests of the look table: every built-in look's entries and the two base
// tables written before them, one digest each, held in
// tests/data/look_digests.tsv. An unintended change to any value of any look
// shows, named by the look. After a deliberate change to the looks, run this
// test with KOVA_UPDATE_LOOK_DIGESTS=1 to write the file anew, and commit it
// with the change.
#include <gtest/gtest.h>

#include <cstdio>
#include <span>
#include <string>

#include "DigestFile.h"
#include "Sha256.h"
#include "presets/BuiltinLooks.h"
#include "presets/LookEntry.h"
#include "presets/PresetResets.h"

namespace kova::test {
namespace {

// The entries as text, in order: "index=value" or "index=rgb(r,g,b/channels)",
// every double in its shortest exact form.
std::string DigestOf(std::span<const LookEntry> entries) {
  std::string text;
  char line[160];
  for (const LookEntry& e : entries) {
    if (e.color.channels)
      std::snprintf(line, sizeof line, "%d=rgb(%.17g,%.17g,%.17g/%d)\n", int(e.param), e.color.red, e.color.green,
                    e.color.blue, int(e.color.channels));
    else
      std::snprintf(line, sizeof line, "%d=%.17g\n", int(e.param), e.value);
    text += line;
  }
  Sha256 sha;
  sha.Add(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  return sha.HexDigest();
}

TEST(LookTableDigests, EveryLookAndBaseTableKeepsItsValues) {
  NamedDigests computed = {{"common-reset", DigestOf(CommonResetEntries())},
                           {"extended-reset", DigestOf(ExtendedResetEntries())}};
  for (const BuiltinLook& look : BuiltinLooks())
    computed.push_back({"look-" + std::to_string(look.number), DigestOf(look.entries)});
  EXPECT_EQ(computed.size(), 2u + 150u);
  CheckDigestFile(KOVA_TEST_DATA_DIR "/look_digests.tsv",
                  "SHA-256 of every built-in look's entries and of the base tables "
                  "(see tests/presets/LookTableDigestTest.cpp)",
                  computed, "KOVA_UPDATE_LOOK_DIGESTS");
}

}  // namespace
}  // namespace kova::test

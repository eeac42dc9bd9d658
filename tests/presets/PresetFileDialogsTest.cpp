#include <gtest/gtest.h>

#include "platform/os/FileDialog.h"
#include "presets/PresetFileDialogs.h"

namespace kova {
namespace {

TEST(PresetFileDialogs, SaveAndOpenRequests) {
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  const Pairs filters{{"KOVA Preset (*.kova)", "*.kova"}, {"All Files (*.*)", "*.*"}};
  // Save: overwrite prompt 0x2 | no folder change 0x8 | path must exist 0x800.
  EXPECT_EQ(kPresetSaveDialog.kind, KOVA_FileDialog_SAVE);
  EXPECT_EQ(kPresetSaveDialog.flags, 0x80Au);
  EXPECT_STREQ(kPresetSaveDialog.default_extension, "kova");
  EXPECT_EQ(FileDialogFilterPairs(kPresetSaveDialog.filters), filters);
  EXPECT_EQ(kPresetSaveDialog.filter_index, 1);
  // Open: no folder change 0x8 | path must exist 0x800 | file must exist 0x1000.
  EXPECT_EQ(kPresetOpenDialog.kind, KOVA_FileDialog_OPEN);
  EXPECT_EQ(kPresetOpenDialog.flags, 0x1808u);
  EXPECT_EQ(kPresetOpenDialog.default_extension, nullptr);
  EXPECT_EQ(FileDialogFilterPairs(kPresetOpenDialog.filters), filters);
  EXPECT_EQ(kPresetOpenDialog.filter_index, 1);
  // The list ends with an empty text: two zero bytes after the last pattern.
  EXPECT_EQ(sizeof kPresetFileFilters, 21u + 7u + 16u + 4u + 1u);
  EXPECT_EQ(kPresetFileFilters[sizeof kPresetFileFilters - 2], '\0');
}

}  // namespace
}  // namespace kova

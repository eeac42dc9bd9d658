// "KOVA File Dialog Suite": how the effect asks its host for a file. A host
// that can show the system's open and save dialogs offers this suite through
// its suite broker; the effect hands it the dialog's description and a path
// buffer, and the host fills the buffer with the file the user chose.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/ae/EffectAPI.h"

extern "C" {

#define kKOVAFileDialogSuite "KOVA File Dialog Suite"
#define kKOVAFileDialogSuiteVersion1 1

enum : A_long { KOVA_FileDialog_SAVE = 1, KOVA_FileDialog_OPEN = 2 };

// The system dialog's flags that the effect uses.
enum : A_u_long {
  KOVA_FileDialogFlag_OVERWRITE_PROMPT = 0x2,
  KOVA_FileDialogFlag_NO_CHANGE_DIR = 0x8,
  KOVA_FileDialogFlag_PATH_MUST_EXIST = 0x800,
  KOVA_FileDialogFlag_FILE_MUST_EXIST = 0x1000,
};

struct KOVA_FileDialogRequest {
  A_long kind;                    // KOVA_FileDialog_SAVE or _OPEN
  A_u_long flags;                 // KOVA_FileDialogFlag_*
  const char* default_extension;  // without the point ("kova"); null: none
  // Filter list: description and pattern texts in pairs, each ended by a zero
  // byte, the list ended by an empty text ("Text (*.txt)\0*.txt\0\0").
  const char* filters;
  A_long filter_index;  // the filter selected at first, 1-based
};

struct KOVA_FileDialogSuite1 {
  // Shows the dialog. The path buffer holds path_size bytes and starts as an
  // empty text. Returns 1 with the chosen path in it (terminated), or 0 when
  // the user cancelled.
  A_long (*RunFileDialog)(const KOVA_FileDialogRequest* request, char* path, A_long path_size);
};

}  // extern "C"

namespace kova {

// The (description, pattern) pairs of a filter list, up to its empty text.
inline std::vector<std::pair<std::string, std::string>> FileDialogFilterPairs(const char* filters) {
  std::vector<std::pair<std::string, std::string>> pairs;
  if (!filters) return pairs;
  const char* p = filters;
  while (*p) {
    std::string description = p;
    p += description.size() + 1;
    std::string pattern = p;
    p += pattern.size() + 1;
    const bool last = pattern.empty();  // a description without a pattern ends the list
    pairs.emplace_back(std::move(description), std::move(pattern));
    if (last) break;
  }
  return pairs;
}

}  // namespace kova

/*
 * Asks the host's dialog suite for a path and turns a missing suite, a cancelled dialog and an
 * empty answer alike into false with an empty path.
 */
#include "platform/os/FileDialog.h"

#include <cstring>

#include "platform/ae/SuiteHandler.h"

namespace kova {

bool RunFileDialog(SPBasicSuite* broker, const KOVA_FileDialogRequest& request, FileDialogPath& path) {
  std::memset(path, 0, sizeof path);
  ScopedSuite<KOVA_FileDialogSuite1> dialogs(broker, kKOVAFileDialogSuite, kKOVAFileDialogSuiteVersion1);
  if (!dialogs || !dialogs->RunFileDialog) return false;
  const bool chosen = dialogs->RunFileDialog(&request, path, A_long(sizeof path)) != 0;
  // Ends the text inside the buffer whatever the host wrote.
  path[sizeof path - 1] = '\0';
  if (!chosen || path[0] == '\0') {
    path[0] = '\0';
    return false;
  }
  return true;
}

}  // namespace kova
